// The user-visible services of a document, on a console: message boxes go
// to stderr, the progress display is the stderr progress bar, and there is
// no wait cursor and no user interface to let run.
//
// The command line never asks the user anything. Whatever a question would
// decide (replace a file, drop markers) the command decides from its options
// before it calls the document, and calls only when the answer is yes; so a
// question the document asks is answered Ok/Yes and not printed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Progress.h"
#include "UserServices.h"

class CConsoleServices final : public CUserServices, public CProgressDisplay {
public:
    CConsoleServices();
    ~CConsoleServices() override;

    MessageAnswer MessageBox(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    CProgressDisplay& Progress() override { return *this; }
    int64_t NowSeconds() override;
    void LetUserInterfaceRun(uint32_t) override {}
    void AddToRecentFiles(const std::string&) override {}

    void ShowProgress(const std::string& title, int32_t low, int32_t high) override;
    void SetProgress(int32_t position, const std::string& elapsed, const std::string& remaining) override;
    void HideProgress() override;

    // While held, messages are kept instead of printed: the command reports
    // some failures in its own words and must not show them twice.
    void HoldMessages(bool hold) { m_holding = hold; }
    std::vector<std::string> TakeHeldMessages();

private:
    std::unique_ptr<CProgress> m_bar;
    int32_t m_low = 0;
    int32_t m_high = 0;
    bool m_holding = false;
    std::vector<std::string> m_held;
};

// Holds the services' messages for as long as it lives.
class CHeldMessages {
public:
    explicit CHeldMessages(CConsoleServices& services) : m_services(services) { m_services.HoldMessages(true); }
    ~CHeldMessages()
    {
        m_services.HoldMessages(false);
        m_services.TakeHeldMessages();
    }
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;

private:
    CConsoleServices& m_services;
};
