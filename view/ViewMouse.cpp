// The mouse in the view: the left button selects (from an anchor, or by
// grabbing an edge of the selection after a press inside it), the right
// button places and drags the play head; moves count only while the view
// holds the mouse.
#include <algorithm>

#include <QMouseEvent>

#include "MireltaDoc.h"
#include "MireltaView.h"

unsigned CMireltaView::KeyStateOf(const QMouseEvent& event)
{
    unsigned flags = 0;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        flags |= KEY_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= KEY_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= KEY_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= KEY_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= KEY_CONTROL;
    return flags;
}

void CMireltaView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(KeyStateOf(*event), p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(KeyStateOf(*event), p.x(), p.y());
    event->accept();
}

void CMireltaView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_captured)
        OnMouseMove(KeyStateOf(*event), p.x(), p.y());
    else if (OverSelectionEdge(p.x(), p.y()))
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
    event->accept();
}

void CMireltaView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(KeyStateOf(*event), p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(KeyStateOf(*event), p.x(), p.y());
    event->accept();
}

void CMireltaView::OnLButtonDown(unsigned, int x, int y)
{
    if (y > m_waveHeight || !m_initialised)
        return;
    m_captured = true;
    const uint32_t f = FrameAtX(x);
    if (m_selStart <= f && f <= m_selEnd) {
        m_dragMode = 2;
        return;
    }
    m_dragMode = 1;
    m_selStart = m_selEnd = m_anchor = f;
    UpdatePlayRange();
    Invalidate(m_waveRect);
    if (g_activeView == this) {
        ShowSelStart();
        ShowSelLength();
    }
    StateChanged();
}

void CMireltaView::OnMouseMove(unsigned flags, int x, int)
{
    if (!m_captured)
        return;
    // No automatic scrolling: beyond the right edge the selection keeps
    // the last frame reached inside the wave area.
    if (x > m_waveWidth + kLeftMargin)
        return;
    x = std::max(x, static_cast<int>(kLeftMargin));
    if (flags == KEY_RBUTTON) {
        PlaceHeadAt(x);
        return;
    }
    const uint32_t f = FrameAtX(x);
    if (m_dragMode == 2) {
        if (f <= m_selStart) {
            m_selStart = f;
            m_anchor = m_selEnd;
        } else if (f < m_selEnd) {
            return;
        } else {
            m_selEnd = f;
            m_anchor = m_selStart;
        }
        m_dragMode = 1;
        UpdatePlayRange();
        return;
    }
    if (m_anchor < f) {
        m_selStart = m_anchor;
        m_selEnd = f;
    } else {
        m_selStart = f;
        m_selEnd = m_anchor;
    }
    UpdatePlayRange();
    if (g_activeView == this) {
        ShowSelStart();
        ShowSelLength();
    }
    DrawSelection();
}

void CMireltaView::OnLButtonUp(unsigned flags, int x, int y)
{
    if (!m_captured)
        return;
    OnMouseMove(flags, x, y);
    m_captured = false;
    FollowNewSelection();
    DrawNow([this](CViewDC& dc) { DrawPlayHead(dc, m_playHead); });
    StateChanged();
}

void CMireltaView::OnRButtonDown(unsigned, int x, int)
{
    if (g_activeView != this || x < kLeftMargin || !m_initialised)
        return;
    // While playing the right button seeks: playback goes on from there.
    if (IsPlayingNow()) {
        GoToFrame(FrameAtX(x));
        return;
    }
    if (m_playState != PLAY_STOPPED)
        return;
    m_captured = true;
    PlaceHeadAt(x);
}

void CMireltaView::OnRButtonUp(unsigned, int x, int y)
{
    OnMouseMove(KEY_RBUTTON, x, y);
    m_captured = false;
}

void CMireltaView::PlaceHeadAt(int x)
{
    if (g_activeView != this || m_playState != PLAY_STOPPED)
        return;
    const uint32_t f = FrameAtX(x);
    DrawNow([this, f](CViewDC& dc) { DrawPlayHead(dc, f); });
    StateChanged();
}

void CMireltaView::DrawSelection()
{
    DrawNow([this](CViewDC& dc) {
        DrawFrames(dc, m_firstFrame, m_firstFrame + m_visibleFrames, true);
        DrawPlayHead(dc, m_playHead);
    });
}

bool CMireltaView::OverSelectionEdge(int x, int y) const
{
    // Within 3 pixels inside an edge: a press there lies in the selection,
    // and the drag that follows grabs the nearer edge.
    constexpr int kReach = 3;
    if (!m_initialised || m_selStart == m_selEnd || y > m_waveHeight || x < kLeftMargin ||
        x > m_waveWidth + kLeftMargin)
        return false;
    const uint32_t f = FrameAtX(x);
    if (f < m_selStart || f > m_selEnd)
        return false;
    return x - XOfFrame(m_selStart) < kReach || XOfFrame(m_selEnd) + ColumnsOfFrame(m_selEnd) - 1 - x < kReach;
}
