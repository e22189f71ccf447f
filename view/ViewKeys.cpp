// Moving the play head by keyboard and by typed times, seeking while
// playing, and zooming around a frame that stays in its place on screen.
#include <algorithm>
#include <cmath>

#include "MireltaDoc.h"
#include "MireltaView.h"
#include "TimeParse.h"

namespace {

constexpr uint32_t kSecondMs = 1000;

} // namespace

uint32_t CMireltaView::FrameForMove(HeadMove move) const
{
    const uint32_t head = std::min(m_playHead, m_lastFrame);
    const uint32_t page = std::max<uint32_t>(1, m_visibleFrames);
    switch (move) {
    case HeadMove::First: return 0;
    case HeadMove::Last: return m_lastFrame;
    case HeadMove::FrameBack: return head > 0 ? head - 1 : 0;
    case HeadMove::FrameForward: return std::min(head + 1, m_lastFrame);
    case HeadMove::PageBack: return head > page ? head - page : 0;
    case HeadMove::PageForward: return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{head} + page, m_lastFrame));
    case HeadMove::SecondBack:
    case HeadMove::SecondForward: break;
    }
    if (!m_doc.HasFrames())
        return 0;
    // From the start of the head's frame, a second of playing time away.
    const uint64_t now = m_doc.GetTimeAt(head);
    const uint64_t end = m_doc.GetTimeAt(m_doc.GetFrameCount());
    if (move == HeadMove::SecondBack)
        return now > kSecondMs ? FrameAtTime(m_doc, now - kSecondMs) : 0;
    return now + kSecondMs < end ? FrameAtTime(m_doc, now + kSecondMs) : m_lastFrame;
}

void CMireltaView::MoveHead(HeadMove move, bool extend)
{
    if (!m_initialised || !m_doc.HasFrames())
        return;
    BringInsideFrames();
    const uint32_t f = FrameForMove(move);
    if (extend) {
        // As Shift with the right button: from the anchor to the head.
        m_selStart = std::min(m_anchor, f);
        m_selEnd = std::max(m_anchor, f);
        UpdatePlayRange();
    } else {
        m_anchor = f;
    }
    GoToFrame(f);
}

void CMireltaView::GoToFrame(uint32_t frame)
{
    if (!m_initialised || !m_doc.HasFrames())
        return;
    BringInsideFrames();
    DoSetPlayHead(std::min(frame, m_lastFrame));
    ScrollToShow(m_playHead);
    // Playback goes on from the new place.
    if (IsPlayingNow())
        PlayFromHead();
    if (g_activeView == this) {
        ShowSelStart();
        ShowSelLength();
    }
    InvalidateAll();
    StateChanged();
}

bool CMireltaView::GoToTime(const std::string& text)
{
    const auto ms = ParseTimeMs(text, true);
    if (!ms || !m_doc.HasFrames() || *ms >= m_doc.GetTimeAt(m_doc.GetFrameCount()))
        return false;
    GoToFrame(FrameAtTime(m_doc, *ms));
    return true;
}

bool CMireltaView::IsPlayingNow() const
{
    return m_playState >= PLAY_TO_SELECTION && m_playState <= PLAY_ALL;
}

void CMireltaView::ScrollToShow(uint32_t frame)
{
    const int64_t v = m_visibleFrames;
    const int64_t maxFirst = std::max<int64_t>(0, int64_t{m_lastFrame} - v + 1);
    int64_t f = m_firstFrame;
    // A frame outside comes in with a little room before it.
    if (frame < f || frame >= f + v)
        f = std::clamp<int64_t>(int64_t{frame} - std::min<int64_t>(10, v / 10), 0, maxFirst);
    SetFirstFrame(f);
}

void CMireltaView::SetFirstFrame(int64_t first)
{
    const int64_t maxFirst = std::max<int64_t>(0, int64_t{m_lastFrame} - int64_t{m_visibleFrames} + 1);
    first = std::clamp<int64_t>(first, 0, maxFirst);
    // Zoomed out, a column shows a group of frames from a multiple of the
    // group on, as scrolling keeps it.
    first = AlignToColumn(static_cast<uint32_t>(first));
    m_firstFrame = static_cast<uint32_t>(first);
    if (m_scrollBar.isEnabled())
        m_scrollBar.SetPos(static_cast<int32_t>(first));
    Invalidate(m_waveRect);
}

void CMireltaView::SelectAll()
{
    if (!m_doc.HasFrames())
        return;
    m_anchor = m_selStart = 0;
    m_selEnd = m_lastFrame;
    UpdatePlayRange();
    m_doc.UpdateAllViews();
}

// ------------------------------------------------------------------- zoom

void CMireltaView::ZoomKeepingFrame(int steps, uint32_t frame, int x)
{
    for (; steps > 0 && !m_zoomInDisabled; --steps)
        ZoomIn();
    for (; steps < 0 && !m_zoomOutDisabled; ++steps)
        ZoomOut();
    if (m_scrollBar.isEnabled()) {
        // The first frame that starts at or right of the column that puts
        // `frame` at x: its bar then begins at x or left of it.
        const int64_t column = ColumnOf(frame) - (x - kLeftMargin);
        SetFirstFrame(column > 0 ? (column * m_zoomDen + m_zoomNum - 1) / m_zoomNum : 0);
    }
    StateChanged();
}

void CMireltaView::ZoomAtHead(int steps)
{
    BringInsideFrames();
    // The play head stays in its column; out of sight, the middle of the
    // view stays.
    const int headX = XOfFrame(m_playHead);
    if (m_playHead >= m_firstFrame && headX < kLeftMargin + m_waveWidth) {
        ZoomKeepingFrame(steps, m_playHead, headX);
        return;
    }
    const int middle = kLeftMargin + m_waveWidth / 2;
    ZoomKeepingFrame(steps, FrameAtX(middle), middle);
}
