/*
 * Times a task by the services' clock: Start fixes the range and the starting second, and Step
 * turns a position into elapsed and remaining texts for the display.
 */
#include "ProgressDlg.h"

#include <cstdio>

std::string CProgressDlg::FormatSpan(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

void CProgressDlg::Start(int32_t low, int32_t high, const std::string& title)
{
    m_low = low;
    m_high = high;
    m_startTime = m_lastUpdate = m_services.NowSeconds();
    m_elapsedText.clear();
    m_remainingText.clear();
    CProgressDisplay& display = m_services.Progress();
    display.ShowProgress(title, low, high);
    display.SetProgress(low, m_elapsedText, m_remainingText);
}

void CProgressDlg::Step(int32_t position)
{
    const int64_t now = m_services.NowSeconds();
    if (now == m_lastUpdate)
        return;
    m_lastUpdate = now;
    const int64_t elapsed = now - m_startTime;
    m_elapsedText = FormatSpan(elapsed);
    // At the low end the divisor below would be zero, so the remaining text stays as it was.
    if (position != m_low) {
        // Elapsed time scaled up to the whole range, less the time already spent: range 0 to 200
        // at position 50 after 10 seconds gives 200 * 10 / 50 - 10 = 30.
        const int64_t remaining =
            (static_cast<int64_t>(m_high) - m_low) * elapsed / (static_cast<int64_t>(position) - m_low) - elapsed;
        m_remainingText = FormatSpan(remaining);
    }
    m_services.Progress().SetProgress(position, m_elapsedText, m_remainingText);
}

void CProgressDlg::Hide()
{
    m_services.Progress().HideProgress();
}
