// Play ranges: the document's side of playback. A range of document frames
// becomes pieces, one per run it touches, handed to the player one after
// another, each read from a pre-roll point before its first frame so that
// the player can rebuild the bit reservoir at every cut exactly as saving
// does. The player asks for each frame's level and reports every played
// buffer, which moves the first view's play head.
#include "MireltaDoc.h"

// A play still draining its last buffers reads the state set by the play
// that follows, so it is stopped first; the sound device stays open for the
// new play (a seek plays on without opening it again) and is closed when
// none starts.
bool CMireltaDoc::PlayRange(uint32_t first, uint32_t last)
{
    StopPlay(true);
    const bool started = ClampRange(first, last) && StartRangePlay(first, last);
    if (!started)
        StopPlay();
    return started;
}

bool CMireltaDoc::PlayAround(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    StopPlay(true);
    const bool started = !m_frames.IsEmpty() && StartAroundPlay(a, b, c, std::min(d, m_frames.LastIndex()));
    if (!started)
        StopPlay();
    return started;
}

bool CMireltaDoc::StartRangePlay(uint32_t first, uint32_t last)
{
    m_b = first;
    m_c = last;
    return StartFirstPhase(PLAY_RANGE, first, last);
}

bool CMireltaDoc::StartAroundPlay(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    if (a > b || b > m_frames.LastIndex() || c > d)
        return false;
    m_a = a;
    m_b = b;
    m_c = c;
    m_d = d;
    return StartFirstPhase(PLAY_PRE_ROLL, a, b);
}

// The play head's first phase covers frames first..last, and feeding starts
// with them.
bool CMireltaDoc::StartFirstPhase(int32_t phase, uint32_t first, uint32_t last)
{
    m_phase = phase;
    m_headPhaseStart = first;
    m_headCountdown = m_headPhaseLength = static_cast<int32_t>(last - first + 1);
    m_headPhaseFirst = m_headPhaseCount = 0;
    PlayPiece piece;
    if (!BeginRangeFeed(first, last, piece))
        return false;
    return StartPlay(piece, first);
}

void CMireltaDoc::StopPlay(bool another)
{
    m_playRequestStatus = 0;
    StopPlayback(true, another);
}

bool CMireltaDoc::StartPlay(const PlayPiece& piece, uint32_t first)
{
    m_playRequestStatus = 2;
    if (!Play(piece, first)) {
        m_playRequestStatus = 0;
        return false;
    }
    // A short range may already have been read to its end inside Play (and
    // the status gone back to 0), but it still plays.
    return true;
}

void CMireltaDoc::FeedFromRun(const FrameRun& run, uint32_t firstSource, PlayPiece& piece)
{
    const CFrameTable& t = *run.table;
    piece.SetPath(t.GetPath());
    piece.source = t.GetSource();
    piece.table = run.table;
    piece.firstSource = firstSource;
    piece.from = t.GetPosition(firstSource);
    piece.readStart = PreRollStart(t, firstSource) * 8;
    if (run.count >= m_remaining) {
        piece.to = t.GetPosition(run.firstSource + m_remaining - 1);
        m_remaining = 0;
    } else {
        piece.to = t.GetPosition(run.lastSource);
        m_remaining -= run.count;
    }
}

bool CMireltaDoc::BeginRangeFeed(uint32_t first, uint32_t last, PlayPiece& piece)
{
    if (m_frames.IsEmpty() || m_runs.empty())
        return false;
    m_pieceRun = 0;
    m_remaining = last - first + 1;
    while (m_pieceRun < m_runs.size() && m_runs[m_pieceRun].lastIndex < first)
        ++m_pieceRun;
    if (m_pieceRun == m_runs.size())
        return false;
    const FrameRun& run = m_runs[m_pieceRun++];
    const uint32_t k = first - run.firstIndex;
    // The count runs from the run's first frame, like the run's own count.
    m_remaining += k;
    FeedFromRun(run, run.firstSource + k, piece);
    return true;
}

bool CMireltaDoc::ContinueRangeFeed(PlayPiece& piece)
{
    if (m_pieceRun >= m_runs.size())
        return false;
    const FrameRun& run = m_runs[m_pieceRun++];
    FeedFromRun(run, run.firstSource, piece);
    return true;
}

void CMireltaDoc::QueueHeadPhase(uint32_t start, int32_t length)
{
    if (m_headPhaseCount == kHeadPhases)
        return;  // cannot happen: the player reads only a few dozen frames ahead
    m_headPhases[(m_headPhaseFirst + m_headPhaseCount) % kHeadPhases] = {start, length};
    ++m_headPhaseCount;
}

int16_t CMireltaDoc::GetFrameGain(uint32_t index, uint16_t* sourceLevel)
{
    if (index >= m_frames.Count())
        return static_cast<int16_t>(0xFFFF);
    const FrameEntry& e = m_frames.Get(index);
    if (sourceLevel)
        *sourceLevel = e.SourceLevel();
    return e.Level();
}

bool CMireltaDoc::GetNextRange(PlayPiece& piece)
{
    piece.nextFrameNumber = -1;
    if (m_remaining > 0 && ContinueRangeFeed(piece))
        return true;
    if (m_phase == PLAY_PRE_ROLL && BeginRangeFeed(m_c, m_d, piece)) {
        m_phase = PLAY_POST_ROLL;
        QueueHeadPhase(m_c, static_cast<int32_t>(m_d - m_c + 1));
        piece.nextFrameNumber = static_cast<int32_t>(m_c);
        return true;
    }
    // The range is used up.
    const CDocView* view = GetFirstView();
    if (!view || !view->GetLoopMode()) {
        m_playRequestStatus = 0;
        return false;
    }
    const bool around = m_phase == PLAY_POST_ROLL;
    const uint32_t first = around ? m_a : m_b;
    const uint32_t last = around ? m_b : m_c;
    if (!BeginRangeFeed(first, last, piece)) {
        m_playRequestStatus = 0;
        return false;
    }
    if (around)
        m_phase = PLAY_PRE_ROLL;
    QueueHeadPhase(first, static_cast<int32_t>(last - first + 1));
    piece.nextFrameNumber = static_cast<int32_t>(first);
    return true;
}

void CMireltaDoc::OnBufferDone()
{
    CDocView* view = GetFirstView();
    if (--m_headCountdown != 0) {
        if (view)
            view->AdvancePlayHead(1);
        return;
    }
    // The phase's last buffer has played: the head goes to where the next
    // phase starts or, at the end, back to where the last one started.
    if (m_headPhaseCount > 0) {
        const HeadPhase& next = m_headPhases[m_headPhaseFirst];
        m_headPhaseStart = next.start;
        m_headPhaseLength = next.length;
        m_headPhaseFirst = (m_headPhaseFirst + 1) % kHeadPhases;
        --m_headPhaseCount;
    }
    if (view)
        view->SetPlayHead(m_headPhaseStart);
    m_headCountdown = m_headPhaseLength;
}

void CMireltaDoc::OnPlayEnd()
{
    m_playRequestStatus = 0;
    if (CDocView* view = GetFirstView())
        view->PlaybackFinished();
}
