// The play commands of the view and how its play head follows playback:
// each command turns the selection or the play head into a range of
// document frames and asks the document to play it; the document reports
// every played frame, every jump and the end, and the view moves its play
// head, pages on, and returns to stopped.
#include <algorithm>

#include <QThread>

#include "MireltaDoc.h"
#include "MireltaView.h"

namespace {

int64_t Signed(uint32_t v)
{
    return static_cast<int64_t>(v);
}

bool IsPlaying(int32_t state)
{
    return state >= PLAY_TO_SELECTION && state <= PLAY_ALL;
}

} // namespace

bool CMireltaView::IsFirstViewOfDocument() const
{
    return m_doc.GetFirstView() == this;
}

void CMireltaView::UpdatePlayRange()
{
    switch (m_playState) {
    case PLAY_TO_SELECTION:
        m_playStart = 0;
        m_playEnd = m_selStart;
        break;
    case PLAY_AROUND_SELECTION:
        m_playStart = m_selStart > m_preRollFrames ? m_selStart - m_preRollFrames : 0;
        m_playEnd = m_selStart;
        break;
    case PLAY_BEHIND_SELECTION:
        m_playStart = m_selEnd;
        m_playEnd = m_lastFrame;
        break;
    case PLAY_SELECTION:
        m_playStart = m_selStart;
        m_playEnd = m_selEnd;
        break;
    case PLAY_FROM_HEAD:
        m_playStart = m_playHead;
        m_playEnd = m_lastFrame;
        break;
    case PLAY_ALL:
        m_playStart = 0;
        m_playEnd = m_lastFrame;
        break;
    default:
        break;  // stopped or paused: the range stays
    }
}

bool CMireltaView::StartPlayMode(int32_t mode)
{
    // Also when stopped: a play may still be draining its last buffers.
    // The document keeps the sound device for the play that follows.
    StopPlaying(true);
    BringInsideFrames();
    m_playState = m_lastPlayMode = mode;
    UpdatePlayRange();
    DrawNow([this](CViewDC& dc) { DrawPlayHead(dc, m_playStart); });
    bool started = false;
    if (mode == PLAY_AROUND_SELECTION) {
        const uint32_t postEnd = static_cast<uint32_t>(
            std::min<int64_t>(Signed(m_selEnd) + m_postRollFrames, Signed(m_lastFrame)));
        started = m_doc.PlayAround(m_playStart, m_selStart, m_selEnd, postEnd);
    } else {
        started = m_doc.PlayRange(m_playStart, m_playEnd);
    }
    // A play that could not start, or that ended while it started (its end
    // then came with the device message), leaves the view stopped.
    if (!started)
        m_playState = PLAY_STOPPED;
    StateChanged();
    return started;
}

bool CMireltaView::PlayToSelection()
{
    return StartPlayMode(PLAY_TO_SELECTION);
}

bool CMireltaView::PlayAroundSelection()
{
    return StartPlayMode(PLAY_AROUND_SELECTION);
}

bool CMireltaView::PlayBehindSelection()
{
    return StartPlayMode(PLAY_BEHIND_SELECTION);
}

bool CMireltaView::PlaySelection()
{
    return StartPlayMode(PLAY_SELECTION);
}

bool CMireltaView::PlayFromHead()
{
    return StartPlayMode(PLAY_FROM_HEAD);
}

bool CMireltaView::PlayAll()
{
    return StartPlayMode(PLAY_ALL);
}

void CMireltaView::Stop()
{
    StopPlaying(false);
}

void CMireltaView::StopPlaying(bool another)
{
    m_doc.StopPlay(another);
    // After the stop no notification of that play comes; those still
    // queued are dropped.
    ++m_playGeneration;
    m_playState = m_lastPlayMode = PLAY_STOPPED;
    StateChanged();
}

void CMireltaView::PauseResume()
{
    if (m_playState == PLAY_STOPPED)
        return;
    if (m_playState == PLAY_PAUSED) {
        m_doc.Resume();
        m_playState = m_lastPlayMode = m_stateBeforePause;
    } else {
        m_doc.Pause();
        m_stateBeforePause = m_lastPlayMode = m_playState;
        m_playState = PLAY_PAUSED;
    }
    StateChanged();
}

void CMireltaView::Replay()
{
    switch (m_lastPlayMode) {
    case PLAY_TO_SELECTION:
    case PLAY_AROUND_SELECTION:
    case PLAY_BEHIND_SELECTION:
    case PLAY_SELECTION:
    case PLAY_FROM_HEAD:
    case PLAY_ALL:
        StartPlayMode(m_lastPlayMode);
        break;
    default:
        break;
    }
}

void CMireltaView::PlayOrStop()
{
    if (m_playState == PLAY_STOPPED)
        PlayFromHead();
    else
        Stop();
}

void CMireltaView::ToggleLoopMode()
{
    m_loopMode = !m_loopMode;
    StateChanged();
}

// ------------------------------------------------------------ notifications

bool CMireltaView::OnViewThread() const
{
    return QThread::currentThread() == thread();
}

void CMireltaView::SetPlayHead(uint32_t frame)
{
    if (OnViewThread())
        DoSetPlayHead(frame);
    else
        m_notices.Post({CPlayNotices::Kind::Jump, frame, m_playGeneration});
}

void CMireltaView::EnsurePlayHeadVisible()
{
    // Sent only with a jump to a marker, on the view's thread.
    if (OnViewThread())
        DoEnsurePlayHeadVisible();
}

void CMireltaView::AdvancePlayHead(uint32_t frames)
{
    if (OnViewThread())
        DoAdvancePlayHead(frames);
    else
        m_notices.Post({CPlayNotices::Kind::Advance, frames, m_playGeneration});
}

void CMireltaView::PlaybackFinished()
{
    if (OnViewThread())
        DoPlaybackFinished();
    else
        m_notices.Post({CPlayNotices::Kind::Finished, 0, m_playGeneration});
}

void CMireltaView::OnNotice(const CPlayNotices::Notice& notice)
{
    if (notice.generation != m_playGeneration)
        return;
    switch (notice.kind) {
    case CPlayNotices::Kind::Advance: DoAdvancePlayHead(notice.frame); break;
    case CPlayNotices::Kind::Jump: DoSetPlayHead(notice.frame); break;
    case CPlayNotices::Kind::Finished: DoPlaybackFinished(); break;
    }
}

void CMireltaView::DoSetPlayHead(uint32_t frame)
{
    DrawNow([this, frame](CViewDC& dc) { DrawPlayHead(dc, frame); });
}

void CMireltaView::DoEnsurePlayHeadVisible()
{
    const int64_t v = m_visibleFrames;
    const int64_t l = m_lastFrame;
    const int64_t head = m_playHead;
    int64_t f = m_firstFrame;
    if (head < f) {
        f = head > 10 ? head - 10 : 0;
    } else if (head > f + v) {
        f = head + v > l ? std::max<int64_t>(0, l - v) : head;
        f = f > 10 ? f - 10 : 0;
    }
    m_scrollBar.SetPos(static_cast<int32_t>(f));
    m_firstFrame = static_cast<uint32_t>(f);
    // Playback goes on from the new place.
    if (IsPlaying(m_playState))
        PlayFromHead();
    Invalidate(m_waveRect);
    StateChanged();
}

void CMireltaView::DoAdvancePlayHead(uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        DrawNow([this](CViewDC& dc) { DrawPlayHead(dc, m_playHead + 1); });
        // Pages when the head has run up to 5 frames past the right edge;
        // a head left of the view (scrolled away from, or sent back by a
        // loop) is brought in at the left edge, on the same beat.
        if (m_playHead % 5 != 0)
            continue;
        if (Signed(m_playHead) > Signed(m_firstFrame) + m_visibleFrames)
            OnHScroll(ScrollCode::PageRight, 0);
        else if (m_playHead < m_firstFrame)
            ScrollTo(std::min<int64_t>(m_playHead, std::max<int64_t>(0, Signed(m_lastFrame) - m_visibleFrames)));
    }
}

void CMireltaView::DoPlaybackFinished()
{
    m_playState = m_lastPlayMode = PLAY_STOPPED;
    DrawNow([this](CViewDC& dc) { DrawPlayHead(dc, m_playHead); });
    StateChanged();
}
