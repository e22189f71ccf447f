// The selection set from typed times (the information bar's fields).
#include <algorithm>

#include "MireltaDoc.h"
#include "MireltaView.h"
#include "TimeParse.h"

bool CMireltaView::SelectTimes(uint64_t startMs, uint64_t lengthMs)
{
    if (!m_initialised || !m_doc.HasFrames())
        return false;
    const uint64_t total = m_doc.GetTimeAt(m_doc.GetFrameCount());
    if (startMs >= total)
        return false;
    // Whole frames, as a drag across the span selects them: from the frame
    // that plays at its start to the one that plays in its last millisecond.
    const uint32_t first = FrameAtTime(m_doc, startMs);
    const uint64_t end = std::min(startMs + lengthMs, total);
    m_selStart = m_anchor = first;
    m_selEnd = end > startMs ? std::max(first, FrameAtTime(m_doc, end - 1)) : first;
    UpdatePlayRange();
    BringSelectionIntoView();
    Invalidate(m_waveRect);
    if (g_activeView == this) {
        ShowSelStart();
        ShowSelLength();
    }
    FollowNewSelection();
    StateChanged();
    return true;
}

void CMireltaView::BringSelectionIntoView()
{
    const int64_t v = m_visibleFrames;
    const int64_t start = m_selStart;
    if (start >= m_firstFrame && start < m_firstFrame + v)
        return;
    // The start ten frames right of the left edge, or the end of the
    // document at the right edge.
    ScrollTo(std::min(std::max<int64_t>(0, start - 10), std::max<int64_t>(0, int64_t{m_lastFrame} - v)));
}

void CMireltaView::FollowNewSelection()
{
    switch (m_playState) {
    case PLAY_TO_SELECTION:
    case PLAY_AROUND_SELECTION:
    case PLAY_BEHIND_SELECTION:
    case PLAY_SELECTION:
        // The play follows the new selection.
        if (m_loopMode)
            Replay();
        break;
    default:
        break;
    }
}
