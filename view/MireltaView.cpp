// The view's life cycle, its geometry (zoom and scrolling), the commands it
// carries out on its selection and the notifications from its document.
#include "MireltaView.h"

#include <algorithm>

#include <QApplication>
#include <QMetaObject>
#include <QResizeEvent>
#include <QThread>
#include <QWheelEvent>

#include "Clipboard.h"
#include "LevelScale.h"
#include "MireltaDoc.h"
#include "UserServices.h"
#include "ViewHost.h"
#include "WaveDetail.h"

CMireltaView* g_activeView = nullptr;

namespace {

// Frame limits are worked out in 64 bits: with fewer frames than fit, the
// last first frame would be negative, which never reaches the scroll bar.
int64_t Signed(uint32_t v)
{
    return static_cast<int64_t>(v);
}

uint32_t ClampFrame(int64_t v)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX));
}

} // namespace

CMireltaView::CMireltaView(CMireltaDoc& doc, CViewHost& host, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_host(host), m_notices([this](const CPlayNotices::Notice& n) { OnNotice(n); })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // For the resize pointer over the selection's edges.
    setMouseTracking(true);
    m_doc.AddView(this);
}

CMireltaView::~CMireltaView()
{
    // The document plays for its first view: stopping waits for a refill
    // under way, after which no notification for this view comes.
    if (IsFirstViewOfDocument())
        m_doc.StopPlay();
    m_doc.RemoveView(this);
    delete m_levelScale;
    delete m_detail;
    // A view that is gone must not stay the one that pushes into the bars.
    if (g_activeView == this)
        g_activeView = nullptr;
}

void CMireltaView::OnInitialUpdate()
{
    m_levelScale = new CLevelScale(this);
    RebuildBrushes();
    m_fit = false;
    m_zoomNum = m_zoomDen = 1;
    m_pixelsPerFrame = 1.0;
    m_firstFrame = m_selStart = m_selEnd = m_playHead = m_playStart = m_playEnd = m_lastFrame = 0;

    m_waveHeight = height() - kScrollBarHeight;
    m_waveWidth = width() - kLeftMargin;
    m_visibleFrames = static_cast<uint32_t>(std::max(0, m_waveWidth));
    m_waveRect = QRect(QPoint(kLeftMargin, 0), QPoint(width() - 1, m_waveHeight - 1));
    ResizeCanvas();

    m_scrollBar.Create(this, QRect(0, m_waveHeight, width(), height() - m_waveHeight));
    connect(&m_scrollBar, &CFrameScrollBar::Scrolled, this, &CMireltaView::OnHScroll);
    SetScrollRange(0, 0);
    m_scrollBar.Enable(false);

    m_dragMode = 1;
    m_zoomInDisabled = m_zoomOutDisabled = 0;
    m_playState = PLAY_STOPPED;
    m_loopMode = false;
    m_levelLow = 130;
    m_levelHigh = 220;
    m_levelScale->Create(kLeftMargin, m_waveHeight, -1, 255);
    PlaceLevelHandles();
    m_levelScale->setVisible(!m_waveform);

    g_activeView = this;
    m_initialised = 1;
    OnUpdate();

    {
        CWaitCursor wait(m_doc.Services());
        m_doc.Scan();
        if (m_doc.HasFrames()) {
            m_lastFrame = m_doc.GetFrameCount() - 1;
            m_playEnd = m_lastFrame;
        }
    }
    UpdatePeakPolling();
}

void CMireltaView::OnActivateView(bool activate, CMireltaView* activated, CMireltaView*)
{
    if (activate && activated == this) {
        g_activeView = this;
        ShowSelStart();
        ShowSelLength();
    }
    ShowAllBarValues();
}

void CMireltaView::OnUpdate()
{
    if (m_detail)
        m_detail->Clear();
    if (m_doc.HasFrames()) {
        m_lastFrame = m_doc.GetFrameCount() - 1;
    } else {
        m_lastFrame = 0;
        m_firstFrame = 0;
    }
    // Fit keeps showing the whole document as its length changes.
    if (m_fit)
        ApplyFit();
    UpdateZoomFlags();
    FitScrollBar();
    // Only the active view speaks to the bars: another window of the same
    // document would otherwise overwrite them with its own selection.
    if (g_activeView == this) {
        ShowSelStart();
        ShowSelLength();
        ShowAllBarValues();
    }
    InvalidateAll();
    emit DocumentChanged();
    StateChanged();
}

// ---------------------------------------------------------------- geometry

uint32_t CMireltaView::FrameAtX(int x) const
{
    const int64_t column = ColumnOf(m_firstFrame) + (std::max(x, static_cast<int>(kLeftMargin)) - kLeftMargin);
    return static_cast<uint32_t>(std::min<int64_t>(FrameOfColumn(column), m_lastFrame));
}

int CMireltaView::XOfFrame(uint32_t frame) const
{
    const int64_t x = ColumnOf(frame) - ColumnOf(m_firstFrame) + kLeftMargin;
    return static_cast<int>(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
}

int CMireltaView::ColumnsOfFrame(uint32_t frame) const
{
    return static_cast<int>(std::max<int64_t>(1, ColumnOf(int64_t{frame} + 1) - ColumnOf(frame)));
}

int64_t CMireltaView::FrameOfColumn(int64_t column) const
{
    int64_t f = (column * m_zoomDen + m_zoomNum - 1) / m_zoomNum;
    if (f > 0 && ColumnOf(f) > column)
        --f;  // no frame starts here: the one before reaches into it
    return f;
}

uint32_t CMireltaView::AlignToColumn(uint32_t frame) const
{
    return static_cast<uint32_t>(FrameOfColumn(ColumnOf(frame)));
}

std::vector<CMireltaView::Cell> CMireltaView::CellsOf(uint32_t a, uint32_t b, int scale) const
{
    std::vector<Cell> cells;
    const int64_t base = ColumnOf(m_firstFrame);
    for (int64_t f = AlignToColumn(a); f <= b;) {
        const int64_t c = ColumnOf(f);
        const int64_t next = std::max(f + 1, FrameOfColumn(c + 1));
        const int64_t end = std::min<int64_t>(next, int64_t{m_lastFrame} + 1);
        cells.push_back({static_cast<uint32_t>(f), static_cast<uint32_t>(std::max<int64_t>(1, end - f)),
                         kLeftMargin + static_cast<int>((c - base) * scale),
                         static_cast<int>((ColumnOf(next) - c) * scale)});
        f = next;
    }
    return cells;
}

void CMireltaView::SetScale(int64_t num, int64_t den)
{
    m_zoomNum = std::max<int64_t>(1, num);
    m_zoomDen = std::max<int64_t>(1, den);
    m_pixelsPerFrame = static_cast<double>(m_zoomNum) / static_cast<double>(m_zoomDen);
    m_visibleFrames = static_cast<uint32_t>(std::max(0, m_waveWidth) * m_zoomDen / m_zoomNum);
}

void CMireltaView::UpdateZoomFlags()
{
    m_zoomInDisabled = m_visibleFrames < 20;
    m_zoomOutDisabled = m_visibleFrames >= m_lastFrame;
}

void CMireltaView::SetScrollRange(int32_t min, int32_t max)
{
    m_scrollBar.SetRange(min, max);
    m_scrollBar.SetVisibleSpan(m_visibleFrames);
}

void CMireltaView::FitScrollBar()
{
    const uint32_t v = m_visibleFrames;
    const uint32_t l = m_lastFrame;
    if (Signed(l) >= Signed(m_firstFrame) + v) {
        SetScrollRange(0, static_cast<int32_t>(l - v + 1));
        m_scrollBar.SetPos(static_cast<int32_t>(m_firstFrame));
        m_scrollBar.Enable(true);
    } else if (l > v) {
        m_firstFrame = l - v;
        SetScrollRange(0, static_cast<int32_t>(l - v + 1));
        m_scrollBar.SetPos(static_cast<int32_t>(m_firstFrame));
        m_scrollBar.Enable(true);
    } else {
        m_firstFrame = 0;
        SetScrollRange(0, 0);
        m_scrollBar.Enable(false);
    }
}

void CMireltaView::ZoomIn()
{
    if (m_zoomInDisabled)
        return;
    if (m_fit) {
        // From Fit to the first of the steps that is closer.
        m_fit = false;
        const int64_t frames = int64_t{m_lastFrame} + 1, width = std::max(1, m_waveWidth);
        int64_t num = 1, den = 1;
        if (frames > width)
            while (frames > width * den * 2)
                den *= 2;
        else
            while (num * frames <= width)
                num *= 2;
        SetScale(num, den);
    } else {
        m_zoomDen > 1 ? SetScale(m_zoomNum, m_zoomDen / 2) : SetScale(m_zoomNum * 2, m_zoomDen);
    }
    UpdateZoomFlags();
    if (m_visibleFrames >= m_lastFrame) {
        m_scrollBar.Enable(false);
    } else {
        uint32_t f = m_firstFrame;
        if (m_playState != PLAY_STOPPED) {
            if (Signed(m_playHead) + m_visibleFrames < m_lastFrame)
                f = m_playHead;
        } else if (m_selStart <= 10) {
            f = m_selStart;
        } else if (Signed(m_selStart) - 10 + m_visibleFrames < m_lastFrame) {
            f = m_selStart - 10;
        }
        SetScrollRange(0, static_cast<int32_t>(m_lastFrame - m_visibleFrames + 1));
        m_scrollBar.Enable(true);
        m_scrollBar.SetPos(static_cast<int32_t>(f));
        m_firstFrame = f;
    }
    Invalidate(m_waveRect);
    StateChanged();
}

void CMireltaView::ZoomOut()
{
    if (m_zoomOutDisabled)
        return;
    m_fit = false;
    m_zoomNum > 1 ? SetScale(m_zoomNum / 2, m_zoomDen) : SetScale(m_zoomNum, m_zoomDen * 2);
    m_zoomInDisabled = 0;
    const uint32_t v = m_visibleFrames;
    const uint32_t l = m_lastFrame;
    if (Signed(m_firstFrame) + v < l) {
        SetScrollRange(0, static_cast<int32_t>(l - v + 1));
        m_scrollBar.Enable(true);
        m_scrollBar.SetPos(static_cast<int32_t>(m_firstFrame));
    } else {
        m_firstFrame = m_firstFrame > v ? ClampFrame(Signed(l) - v) : 0;
        if (Signed(m_firstFrame) + v > l) {
            m_zoomOutDisabled = 1;
            SetScrollRange(0, 0);
            m_scrollBar.Enable(false);
        } else {
            SetScrollRange(0, static_cast<int32_t>(l - v + 1));
            m_scrollBar.Enable(true);
            m_scrollBar.SetPos(static_cast<int32_t>(m_firstFrame));
        }
    }
    Invalidate(m_waveRect);
    StateChanged();
}

void CMireltaView::ZoomNormal()
{
    m_fit = false;
    SetScale(1, 1);
    UpdateZoomFlags();
    if (m_visibleFrames >= m_lastFrame) {
        SetScrollRange(0, 0);
        m_scrollBar.Enable(false);
        m_firstFrame = 0;
    } else {
        // Coming back from a closer zoom the first frame may lie beyond the
        // last one the bar can reach at this zoom; it is kept in reach so
        // that the thumb and the picture agree.
        const uint32_t maxFirst = m_lastFrame - m_visibleFrames + 1;
        m_firstFrame = std::min(m_firstFrame, maxFirst);
        SetScrollRange(0, static_cast<int32_t>(maxFirst));
        m_scrollBar.SetPos(static_cast<int32_t>(m_firstFrame));
        m_scrollBar.Enable(true);
    }
    Invalidate(m_waveRect);
    StateChanged();
}

void CMireltaView::ZoomFit()
{
    if (!m_initialised || !m_doc.HasFrames() || m_waveWidth <= 0)
        return;
    m_fit = true;
    ApplyFit();
    UpdateZoomFlags();
    FitScrollBar();
    Invalidate(m_waveRect);
    StateChanged();
}

void CMireltaView::ApplyFit()
{
    const int64_t frames = m_doc.HasFrames() ? m_doc.GetFrameCount() : 1;
    SetScale(std::max(1, m_waveWidth), frames);
    m_firstFrame = 0;
}

void CMireltaView::OnHScroll(ScrollCode code, int nativePos)
{
    const int64_t v = m_visibleFrames;
    const int64_t l = m_lastFrame;
    const int64_t f = m_firstFrame;
    const int64_t lineMax = std::max<int64_t>(0, l - v + 1);
    const int64_t pageMax = std::max<int64_t>(0, l - v);
    // A line is a column: the frames drawn in the first one.
    const int64_t group = std::max<int64_t>(1, FrameOfColumn(ColumnOf(f) + 1) - f);
    int64_t nf = f;
    switch (code) {
    case ScrollCode::LineLeft:
        if (f == 0)
            return;
        nf = f < group ? 0 : f - group;
        break;
    case ScrollCode::LineRight:
        if (f >= l - v + 1)
            return;
        nf = f + group;
        break;
    case ScrollCode::PageLeft:
        if (f == 0)
            return;
        nf = f > v ? f - v : 0;
        break;
    case ScrollCode::PageRight:
        if (f == pageMax)
            return;
        nf = std::min(f + v, pageMax);
        break;
    case ScrollCode::ThumbTrack:
    case ScrollCode::ThumbPosition:
        // The thumb has fewer places than there are frames: at the place
        // that stands for the present first frame, the view stays, instead
        // of jumping to the first frame of that place.
        if (m_scrollBar.Scale() > 0 && nativePos == static_cast<int>(f / m_scrollBar.Scale()))
            return;
        nf = std::min<int64_t>(m_scrollBar.ToLogical(nativePos), lineMax);
        break;
    case ScrollCode::Left:
        if (f == 0)
            return;
        nf = 0;
        break;
    case ScrollCode::Right:
        if (f == pageMax)
            return;
        nf = pageMax;
        break;
    default:
        return;
    }
    ScrollTo(nf);
}

// Zoomed out, the first frame is the first of a group of frames drawn as
// one column.
void CMireltaView::ScrollTo(int64_t first)
{
    first = std::max<int64_t>(first, 0);
    first = AlignToColumn(static_cast<uint32_t>(std::min<int64_t>(first, UINT32_MAX)));
    m_scrollBar.SetPos(static_cast<int32_t>(first));
    m_firstFrame = static_cast<uint32_t>(first);
    Invalidate(m_waveRect);
    StateChanged();
}

void CMireltaView::OnSize()
{
    if (!m_initialised)
        return;
    m_waveWidth = width() - kLeftMargin;
    m_waveHeight = height() - kScrollBarHeight;
    if (m_fit)
        ApplyFit();
    else
        SetScale(m_zoomNum, m_zoomDen);
    m_waveRect = QRect(QPoint(kLeftMargin, 0), QPoint(width() - 1, m_waveHeight - 1));
    FitScrollBar();
    m_scrollBar.setGeometry(0, m_waveHeight, m_waveWidth + kLeftMargin, kScrollBarHeight);
    UpdateZoomFlags();
    m_levelScale->setGeometry(0, 0, kLeftMargin, std::max(0, m_waveHeight));
    PlaceLevelHandles();
    InvalidateAll();
    StateChanged();
}

void CMireltaView::PlaceLevelHandles()
{
    const int h = m_waveHeight;
    const float k = static_cast<float>(h) * 0.00390625f;
    m_levelScale->SetUpperHandle(h - static_cast<int>(static_cast<float>(m_levelHigh + 1) * k));
    m_levelScale->SetLowerHandle(h - static_cast<int>(static_cast<float>(m_levelLow + 1) * k));
}

int32_t CMireltaView::LevelOfRow(int y) const
{
    if (m_waveHeight <= 0)
        return 0;
    return static_cast<int32_t>(256.0 * (m_waveHeight - y) / m_waveHeight) - 1;
}

void CMireltaView::SetUpperLevel(int y)
{
    const int32_t level = LevelOfRow(y);
    if (level <= m_levelLow + 2)
        return;
    m_levelHigh = level;
    m_levelScale->SetUpperHandle(y);
    RedrawLevels();
}

void CMireltaView::SetLowerLevel(int y)
{
    const int32_t level = LevelOfRow(y);
    if (level >= m_levelHigh - 2)
        return;
    m_levelLow = level;
    m_levelScale->SetLowerHandle(y);
    RedrawLevels();
}

void CMireltaView::FitLevels()
{
    constexpr int32_t kMargin = 3;  // levels kept clear of either end
    if (!m_doc.HasFrames())
        return;
    int32_t low = 255, high = 0;
    for (uint32_t i = 0; i < m_doc.GetFrameCount(); ++i) {
        const int32_t level = m_doc.GetDisplayLevel(i) & 0x7FFF;
        low = std::min(low, level);
        high = std::max(high, level);
    }
    // The handles keep more than 2 levels apart.
    m_levelLow = std::max<int32_t>(-1, low - kMargin);
    m_levelHigh = std::min<int32_t>(255, std::max(high + kMargin, m_levelLow + 3));
    PlaceLevelHandles();
    RedrawLevels();
}

void CMireltaView::RedrawLevels()
{
    DrawNow([this](CViewDC& dc) {
        DrawFrames(dc, m_firstFrame, m_firstFrame + m_visibleFrames, false);
        DrawPlayHead(dc, m_playHead);
    });
}

void CMireltaView::resizeEvent(QResizeEvent*)
{
    ResizeCanvas();
    OnSize();
}

void CMireltaView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl + wheel zooms, one step per notch (120 units; finer wheels
        // add up), away from the user zooming in.
        // The frame under the pointer stays under it.
        m_wheelZoom += event->angleDelta().y();
        const int steps = m_wheelZoom / 120;
        m_wheelZoom -= steps * 120;
        const int x = std::max(static_cast<int>(event->position().x()), static_cast<int>(kLeftMargin));
        if (steps != 0)
            ZoomKeepingFrame(steps, FrameAtX(x), x);
        return;
    }
    // The wheel over the bars scrolls them as it would over the scroll bar.
    if (m_scrollBar.isEnabled())
        QApplication::sendEvent(&m_scrollBar, event);
}

void CMireltaView::StateChanged()
{
    m_host.OnViewStateChanged(this);
    emit DisplayChanged();
}

// ------------------------------------------------------ edits on the selection

// After an edit the play head and the selection stay where it happened;
// the view keeps its place.
void CMireltaView::ShowEditAt(uint32_t head, uint32_t selStart, uint32_t selEnd)
{
    m_playHead = head;
    m_anchor = m_selStart = selStart;
    m_selEnd = selEnd;
    BringInsideFrames();
    m_doc.UpdateAllViews();
}

// Frames put back are selected; where frames were taken away the play head
// stands; levels changed are selected.
void CMireltaView::ShowApplied()
{
    const CMireltaDoc::AppliedStep& a = m_doc.GetLastApplied();
    const uint32_t end = a.count > 0 ? a.start + a.count - 1 : a.start;
    switch (a.kind) {
    case UNDO_REMOVED:
    case UNDO_LEVELS: ShowEditAt(a.start, a.start, end); break;
    case UNDO_INSERTED: ShowEditAt(a.start, a.start, a.start); break;
    default: ShowEditAt(m_playHead, m_selStart, m_selEnd); break;
    }
}

void CMireltaView::OnEditCopy()
{
    BringInsideFrames();
    CopyToClipboard(m_doc, m_host.GetClipboard(), m_selStart, m_selEnd);
    StateChanged();
}

void CMireltaView::OnEditCut()
{
    OnEditCopy();
    // While playing the copy is made and the erase refused: nothing moves.
    const uint32_t frames = m_doc.GetFrameCount();
    m_doc.EraseRange(m_selStart, m_selEnd);
    if (m_doc.GetFrameCount() != frames)
        ShowEditAt(m_selStart, m_selStart, m_selStart);
}

void CMireltaView::OnEditErase()
{
    BringInsideFrames();
    if (m_playState != PLAY_STOPPED)
        return;
    m_doc.EraseRange(m_selStart, m_selEnd);
    ShowEditAt(m_selStart, m_selStart, m_selStart);
}

void CMireltaView::OnEditEraseOutside()
{
    BringInsideFrames();
    if (m_playState != PLAY_STOPPED)
        return;
    m_doc.EraseOutside(m_selStart, m_selEnd);
    // What was kept is the whole document now.
    ShowEditAt(0, 0, m_selEnd - m_selStart);
}

void CMireltaView::OnEditUndo()
{
    if (m_playState != PLAY_STOPPED)
        return;
    if (m_doc.Undo())
        ShowApplied();
}

void CMireltaView::OnEditRedo()
{
    if (m_playState != PLAY_STOPPED)
        return;
    if (m_doc.Redo())
        ShowApplied();
}

void CMireltaView::OnEditPaste()
{
    // Another view may have shortened the document under this play head;
    // an empty document takes the block at its start.
    BringInsideFrames();
    const uint32_t at = std::min(m_playHead, m_doc.GetFrameCount());
    const uint32_t inserted = PasteFromClipboard(m_doc, m_host.GetClipboard(), at);
    if (inserted == 0)
        return;
    m_selStart = at;
    m_selEnd = at + inserted - 1;
    m_doc.UpdateAllViews();
}

void CMireltaView::OnUnselect()
{
    BringInsideFrames();
    m_selEnd = m_selStart;
    m_doc.UpdateAllViews();
}

void CMireltaView::OnFadeIn()
{
    BringInsideFrames();
    m_doc.FadeIn(m_selStart, m_selEnd);
}

void CMireltaView::OnFadeOut()
{
    BringInsideFrames();
    m_doc.FadeOut(m_selStart, m_selEnd);
}

void CMireltaView::OnAutoFade()
{
    BringInsideFrames();
    m_doc.AutoFade(m_selStart, m_selEnd);
}

void CMireltaView::OnClearFade()
{
    BringInsideFrames();
    m_doc.ClearFade(m_selStart, m_selEnd);
}

void CMireltaView::OnFadeLevelDown()
{
    BringInsideFrames();
    m_doc.FadeLevelDown(m_selStart, m_selEnd);
}

void CMireltaView::OnFadeLevelUp()
{
    BringInsideFrames();
    m_doc.FadeLevelUp(m_selStart, m_selEnd);
}

void CMireltaView::BringInsideFrames()
{
    const uint32_t last = m_doc.HasFrames() ? m_doc.GetFrameCount() - 1 : 0;
    m_selStart = std::min(m_selStart, last);
    m_selEnd = std::min(m_selEnd, last);
    m_anchor = std::min(m_anchor, last);
    m_playHead = std::min(m_playHead, last);
}

// ---------------------------------------------------------------- markers

void CMireltaView::AddMarkerAt(uint32_t frame, int16_t kind)
{
    m_doc.AddMarker(frame, kind);
}

int CMireltaView::TakeMarkerAt(uint32_t frame, MarkerRecord& taken)
{
    return m_doc.TakeMarkerNear(frame, taken);
}

void CMireltaView::PutMarkerAt(int index, const MarkerRecord& marker, uint32_t frame)
{
    m_doc.PutMarker(index, marker, frame);
}

int CMireltaView::SelectMarkerAt(uint32_t frame)
{
    return m_doc.FindMarkerNear(frame);
}

void CMireltaView::GotoMarkerIndex(int index)
{
    m_doc.GotoMarker(index);
}

void CMireltaView::RenameMarkerIndex(int index, const std::string& text)
{
    m_doc.RenameMarker(index, text);
}

