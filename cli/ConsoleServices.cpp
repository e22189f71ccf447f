/*
 * Answers a document's messages, clock and progress calls without waiting for input. The progress
 * calls create, feed and drop one bar, which a printed message finishes first.
 */
#include "ConsoleServices.h"

#include <chrono>
#include <cstdio>

CConsoleServices::CConsoleServices() = default;
CConsoleServices::~CConsoleServices() = default;

MessageAnswer CConsoleServices::MessageBox(const std::string& text, MessageIcon, MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        break;
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    }
    // Only Ok boxes get here; the question cases have already returned.
    if (m_holding) {
        m_held.push_back(text);
    } else {
        // The progress bar shares the line; a message must start a clean one.
        if (m_bar)
            m_bar->Finish();
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    return MessageAnswer::Ok;
}

std::vector<std::string> CConsoleServices::TakeHeldMessages()
{
    std::vector<std::string> out;
    // The swap leaves the list empty, so no message is handed out twice.
    out.swap(m_held);
    return out;
}

int64_t CConsoleServices::NowSeconds()
{
    // A steady clock has an arbitrary start: only differences between two readings mean anything.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CConsoleServices::ShowProgress(const std::string& title, int32_t low, int32_t high)
{
    m_bar = std::make_unique<CProgress>(title);
    m_low = low;
    m_high = high;
}

void CConsoleServices::SetProgress(int32_t position, const std::string&, const std::string&)
{
    if (!m_bar || m_high <= m_low)
        return;
    // Widened to 64 bits so that no range overflows. With low 10 and high 60, position 35 gives 25
    // of 50; a position below low counts as 0.
    const int64_t done = static_cast<int64_t>(position) - m_low;
    m_bar->Update(done > 0 ? static_cast<uint64_t>(done) : 0, static_cast<uint64_t>(int64_t{m_high} - m_low));
}

void CConsoleServices::HideProgress()
{
    m_bar.reset();
}
