// A one-line progress bar on stderr for work that takes long enough to be
// worth watching. It stays silent when stderr is not a terminal, so scripts
// and logs never see it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class CProgress {
public:
    // Nothing is drawn before the work has run this long: short scans
    // would only make the line flicker.
    static constexpr std::chrono::milliseconds kDelay{500};

    explicit CProgress(std::string label);
    ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    // Reads the clock, so callers on a hot path call it only now and then.
    void Update(uint64_t done, uint64_t total);
    // Erases the bar if it was drawn; Update draws nothing afterwards.
    void Finish();

private:
    void Draw(unsigned percent);

    std::string m_label;
    bool m_enabled;
    bool m_shown = false;
    int m_lastPercent = -1;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDraw;
};
