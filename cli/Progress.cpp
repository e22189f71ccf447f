/*
 * Draws and erases the progress line with raw writes to stderr. An update passes through a chain
 * of checks (terminal, start delay, changed percentage, redraw interval) before anything is drawn.
 * Whether a bar is on screen is remembered, so finishing erases only what was drawn, and finishing
 * twice does no harm.
 */
#include "Progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr const char* kErase = "\r\033[K";

unsigned TerminalColumns()
{
    winsize size{};
    // A terminal may report zero columns; 80 stands in then, as it does when the call fails.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// One write per redraw, so the line never shows half drawn.
void WriteAll(const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped.
        const ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n <= 0)
            return;   // a progress bar is not worth reporting an error for
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace

CProgress::CProgress(std::string label)
    : m_label(std::move(label)),
      m_enabled(isatty(STDERR_FILENO) == 1),
      m_start(std::chrono::steady_clock::now())
{
}

CProgress::~CProgress()
{
    Finish();
}

void CProgress::Update(uint64_t done, uint64_t total)
{
    if (!m_enabled || total == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < kDelay)
        return;
    // Clamped so that `done` beyond `total` still gives 100, the widest number Draw leaves room
    // for.
    const unsigned percent = static_cast<unsigned>(std::min<uint64_t>(done, total) * 100 / total);
    if (m_shown && static_cast<int>(percent) == m_lastPercent)
        return;
    if (m_shown && now - m_lastDraw < kRedrawInterval)
        return;
    m_lastDraw = now;
    m_lastPercent = static_cast<int>(percent);
    Draw(percent);
}

void CProgress::Draw(unsigned percent)
{
    // "label [#####     ]  42%", kept one column short of the terminal's
    // width: a wrapped line could not be erased with a carriage return.
    const unsigned columns = TerminalColumns();
    const unsigned room = columns > 1 ? columns - 1 : 0;
    const unsigned fixed = 8;   // " [", "] " and "100%"
    unsigned barWidth = 30;
    std::string label = m_label;
    // Below 38 columns of room the label goes first and the bar shrinks: 30 leave a bar of 22, and
    // 12 or fewer only the percentage.
    if (room < fixed + barWidth) {
        label.clear();
        barWidth = room > fixed + 4 ? room - fixed : 0;
    } else if (label.size() + fixed + barWidth > room) {
        label.resize(room - fixed - barWidth);
        // Never leave half a UTF-8 character behind.
        while (!label.empty() && (static_cast<unsigned char>(label.back()) & 0xC0) == 0x80)
            label.pop_back();
        // The loop took the continuation bytes; their lead byte has to go too.
        if (!label.empty() && static_cast<unsigned char>(label.back()) >= 0xC0)
            label.pop_back();
    }
    std::string line = "\r";
    line += label;
    if (barWidth > 0) {
        const unsigned filled = barWidth * percent / 100;
        line += label.empty() ? "[" : " [";
        line.append(filled, '#');
        line.append(barWidth - filled, ' ');
        line += "] ";
    }
    const std::string number = std::to_string(percent);
    // Padded to three places so the percent sign stays put: "  7%", " 42%", "100%".
    line.append(3 - std::min<size_t>(3, number.size()), ' ');
    line += number;
    line += "%\033[K";
    WriteAll(line);
    m_shown = true;
}

void CProgress::Finish()
{
    if (m_shown)
        WriteAll(kErase);
    m_shown = false;
    // Switches Update off for good.
    m_enabled = false;
}
