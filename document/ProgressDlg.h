// The progress arithmetic shared by every progress display: a 32-bit range,
// updates at most once per second, elapsed time and the remaining time
// extrapolated from the share done.
#pragma once

#include <cstdint>
#include <string>

#include "UserServices.h"

class CProgressDlg {
public:
    explicit CProgressDlg(CUserServices& services) : m_services(services) {}

    void Start(int32_t low, int32_t high, const std::string& title);
    void Step(int32_t position);
    void Hide();

    const std::string& ElapsedText() const { return m_elapsedText; }
    const std::string& RemainingText() const { return m_remainingText; }

    // "%H:%M:%S" of a time span in seconds.
    static std::string FormatSpan(int64_t seconds);

private:
    CUserServices& m_services;
    std::string m_remainingText;
    std::string m_elapsedText;
    int64_t m_startTime = 0;
    int64_t m_lastUpdate = 0;
    int32_t m_low = 0;
    int32_t m_high = 0;
};
