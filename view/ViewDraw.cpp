// Drawing of the level overview: one bar per frame (or per group of frames
// when zoomed out), the selection in its own colours, cut edges and the play
// head; and the values the view pushes into the information bars.
//
// Everything is drawn onto the view's picture of its client area. A paint
// event runs OnDraw over the area to paint and copies the picture to the
// screen; drawing "at once" (play-head moves, selection drags) draws onto the
// picture and repaints exactly the pixels it touched, without OnDraw.
#include <algorithm>
#include <vector>

#include <QPaintEvent>
#include <QPainter>

#include "AudioBarSink.h"
#include "InfoBarSink.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "TimeRuler.h"
#include "ViewColors.h"
#include "ViewDC.h"
#include "ViewHost.h"

namespace {

// Frames that do not decode, in the waveform and the overview.
constexpr QRgb kDamagedColor = 0xFFC02020;

// Widened to 64 bits so that a frame number plus m_visibleFrames cannot wrap: 4294967290 + 100
// would be 94 in 32 bits.
int64_t Signed(uint32_t v)
{
    return static_cast<int64_t>(v);
}

} // namespace

// Redraws the cells of a frame range, cut to m_firstFrame below and m_lastFrame above. Level bars
// cover their columns from top to bottom, which also wipes a play head drawn there. fillRest
// clears what lies right of the last cell as well, or the whole wave area if there are no cells.
void CMireltaView::DrawFrames(CViewDC& dc, uint32_t from, uint32_t to, bool fillRest)
{
    const int scale = dc.IsPrinting() ? 2 : 1;
    const int h = m_waveHeight * scale;
    int restX = kLeftMargin;
    if (m_lastFrame != 0) {
        const uint32_t a = std::max(from, m_firstFrame);
        const uint32_t b = std::min(to, m_lastFrame);
        const std::vector<Cell> cells = CellsOf(a, b, scale);
        const float levelScale = static_cast<float>(h) / static_cast<float>(m_levelHigh - m_levelLow);
        if (m_waveform) {
            DrawWaveColumns(dc, cells, h);
        } else {
            for (const Cell& c : cells) {
                const uint16_t v = m_doc.GetDisplayLevel(c.frame);
                // Bit 15 marks a cut edge and is masked off before scaling. With h = 200,
                // m_levelLow = 1000 and m_levelHigh = 5000, levelScale is 0.05; v = 0x87D0 is
                // level 2000, so y = 50, top = 150 and the bar takes rows 150 to 199. A level
                // above m_levelHigh makes top negative, and the background fill then does nothing.
                const float y = std::max(0.0f, static_cast<float>(static_cast<int>(v & 0x7FFF) - m_levelLow) * levelScale);
                const int top = static_cast<int>(static_cast<float>(h) - y);
                const bool selected = m_selStart <= c.frame && c.frame <= m_selEnd;
                // A cut edge keeps its own colour inside the selection; only the background above
                // it shows that it is selected.
                const QBrush& bar =
                    (v & 0x8000) ? m_brCutEdge : selected ? m_brSelectionAmplitude : m_brStreamAmplitude;
                dc.FillRect(c.x, top, c.x + c.width, h, bar);
                dc.FillRect(c.x, 0, c.x + c.width, top, selected ? m_brSelectionBackground : m_brStreamBackground);
            }
        }
        // Drawn with every range, so restoring the column under an old play head brings back a
        // marker there too.
        DrawMarkerLines(dc, cells, h);
        if (!cells.empty())
            restX = cells.back().x + cells.back().width;
    }
    if (fillRest && restX < m_waveWidth + kLeftMargin)
        dc.FillRect(restX, 0, m_waveWidth + kLeftMargin, h, m_brStreamBackground);
}

// Moves the head as well as drawing it: m_playHead is set here, after the old column has been
// redrawn without the line. Called with the present head it restores nothing and just draws the
// line again, as OnDraw does.
void CMireltaView::DrawPlayHead(CViewDC& dc, uint32_t frame)
{
    uint32_t old = m_playHead;
    const int64_t lastVisible = Signed(m_firstFrame) + m_visibleFrames;
    if (m_firstFrame <= old && Signed(old) <= lastVisible && frame != old) {
        // Lowered to the first frame of its column: that column is the one
        // the line was drawn over.
        old = AlignToColumn(old);
        m_playHead = old;
        DrawFrames(dc, old, old + 1, false);
    }
    m_playHead = std::min(frame, m_lastFrame);
    if (m_firstFrame <= frame && Signed(frame) <= lastVisible) {
        const int x = XOfFrame(m_playHead);
        // Zoomed in, the head covers the whole bar of its frame; otherwise it is one column wide.
        const int w = m_zoomNum > m_zoomDen ? ColumnsOfFrame(m_playHead) : 1;
        dc.FillRect(x, 0, x + w, m_waveHeight, m_brPlayHead);
    }
    if (m_playHead < m_lastFrame && g_activeView == this) {
        if (CAudioBarSink* audio = m_host.GetAudioBar()) {
            audio->SetMode(m_doc.GetFrameMode(m_playHead));
            audio->SetBitrate(static_cast<int16_t>(m_doc.GetFrameBitrate(m_playHead)));
            audio->SetSampleRate(static_cast<int32_t>(m_doc.GetFrameSampleRate(m_playHead)));
            audio->SetLayer(static_cast<int16_t>(m_doc.GetLayer()));
        }
        if (CInfoBarSink* info = m_host.GetInfoBar())
            info->SetPosition(static_cast<int32_t>(m_doc.GetTimeAt(m_playHead)));
    }
}

void CMireltaView::OnDraw(CViewDC& dc)
{
    // Set first, because the selection values and DrawFrames below read it. The test for frames
    // keeps 0 - 1 from wrapping to 4294967295.
    m_lastFrame = m_doc.HasFrames() ? m_doc.GetFrameCount() - 1 : 0;
    if (g_activeView == this) {
        ShowSelStart();
        ShowSelLength();
    }
    const int64_t last = std::min(Signed(m_firstFrame) + m_visibleFrames, Signed(m_lastFrame));
    DrawFrames(dc, m_firstFrame, static_cast<uint32_t>(last), true);
    if (m_waveform)
        DrawDbScale(dc, dc.IsPrinting() ? m_waveHeight * 2 : m_waveHeight);
    DrawPlayHead(dc, m_playHead);
}

void CMireltaView::OnPrint(QPainter& painter)
{
    CViewDC dc(painter, true);
    OnDraw(dc);
    // The time ruler under the bars, drawn as they are: twice as large.
    QFont font = painter.font();
    // pixelSize() is -1 for a font set in points, so the size is doubled in the unit the font
    // uses.
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * 2);
    else
        font.setPointSizeF(font.pointSizeF() * 2);
    // The title further down needs the painter's own font back, not the doubled one.
    painter.save();
    painter.setFont(font);
    CTimeRuler::Draw(painter, *this, QRect(kLeftMargin, m_waveHeight * 2, m_waveWidth * 2, CTimeRuler::kHeight * 2), 2);
    painter.restore();
    const QString title = QString::fromStdString(m_doc.GetTitle()) + " (" +
                          QString::fromStdString(m_doc.GetPathName()) + ")";
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 100000, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
}

void CMireltaView::ShowSelStart()
{
    if (CInfoBarSink* info = m_host.GetInfoBar())
        info->SetSelStart(m_lastFrame > 0 ? static_cast<int32_t>(m_doc.GetTimeAt(m_selStart)) : -1);
}

// Measures to the start of the frame after the selection. With frames starting at 0, 26, 52 and 78
// ms, selecting frames 1 to 2 gives 78 - 26 = 52 ms.
void CMireltaView::ShowSelLength()
{
    if (CInfoBarSink* info = m_host.GetInfoBar())
        info->SetSelLength(m_lastFrame > 0 ? static_cast<int32_t>(m_doc.GetTimeAt(m_selEnd + 1) -
                                                                  m_doc.GetTimeAt(m_selStart))
                                           : -1);
}

// Sets every value of both bars, including the total, which DrawPlayHead leaves alone; -1 stands
// for no value. Nothing is written unless both bars exist.
void CMireltaView::ShowAllBarValues()
{
    CAudioBarSink* audio = m_host.GetAudioBar();
    CInfoBarSink* info = m_host.GetInfoBar();
    if (!audio || !info)
        return;
    if (!m_host.HasActiveChild() || m_lastFrame == 0) {
        audio->SetMode(-1);
        audio->SetBitrate(-1);
        audio->SetSampleRate(-1);
        audio->SetLayer(-1);
        info->SetTotal(-1);
        info->SetPosition(-1);
        info->SetSelStart(-1);
        info->SetSelLength(-1);
        return;
    }
    audio->SetMode(m_doc.GetFrameMode(m_playHead));
    audio->SetBitrate(static_cast<int16_t>(m_doc.GetFrameBitrate(m_playHead)));
    audio->SetSampleRate(static_cast<int32_t>(m_doc.GetFrameSampleRate(m_playHead)));
    audio->SetLayer(static_cast<int16_t>(m_doc.GetLayer()));
    info->SetTotal(static_cast<int32_t>(m_doc.GetTimeAt(m_lastFrame + 1)));
    info->SetPosition(static_cast<int32_t>(m_doc.GetTimeAt(m_playHead)));
    ShowSelStart();
    ShowSelLength();
}

// The brushes are copies, so a change to g_viewColors shows only after this has run; the picture
// is then drawn anew.
void CMireltaView::RebuildBrushes()
{
    m_brStreamBackground = QBrush(ViewColors::ToQColor(g_viewColors.streamBackground));
    m_brStreamAmplitude = QBrush(ViewColors::ToQColor(g_viewColors.streamAmplitude));
    m_brSelectionAmplitude = QBrush(ViewColors::ToQColor(g_viewColors.markerAmplitude));
    m_brSelectionBackground = QBrush(ViewColors::ToQColor(g_viewColors.markerBackground));
    m_brPlayHead = QBrush(ViewColors::ToQColor(g_viewColors.playHead));
    m_brCutEdge = QBrush(ViewColors::ToQColor(g_viewColors.cutEdge));
    m_brDamaged = QBrush(QColor(kDamagedColor));
    InvalidateAll();
}

// ------------------------------------------------------------ the picture

void CMireltaView::ResizeCanvas()
{
    if (m_canvas.size() == size())
        return;
    // At least 1 x 1, since QPainter cannot paint on a null image. The new picture holds only
    // background, hence m_drawPending.
    QImage canvas(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas.fill(ViewColors::ToQColor(g_viewColors.streamBackground));
    m_canvas = std::move(canvas);
    m_drawPending = true;
}

void CMireltaView::Invalidate(const QRect& rect)
{
    m_drawPending = true;
    update(rect);
}

void CMireltaView::InvalidateAll()
{
    m_drawPending = true;
    update();
}

// Draws on the picture at once, then brings the touched pixels to the screen before returning. The
// inner block ends the painter first: paintEvent may open its own on m_canvas, and an image takes
// only one at a time.
void CMireltaView::DrawNow(const std::function<void(CViewDC&)>& draw)
{
    QRect touched;
    {
        QPainter painter(&m_canvas);
        CViewDC dc(painter, false);
        draw(dc);
        touched = dc.Touched();
    }
    if (touched.isEmpty() || !isVisible())
        return;
    // repaint() runs paintEvent synchronously, so the flag is set for exactly that paint.
    m_flushing = true;
    repaint(touched);
    m_flushing = false;
}

void CMireltaView::paintEvent(QPaintEvent* event)
{
    // Comes before the test below, because a new picture sets m_drawPending.
    ResizeCanvas();
    // A paint that only brings at-once drawing to the screen copies the
    // picture; every other paint (invalidation, exposure) draws it anew.
    if (m_initialised && (m_drawPending || !m_flushing)) {
        QPainter painter(&m_canvas);
        // OnDraw draws the whole view; the clip keeps the rest of the picture as it was.
        painter.setClipRegion(event->region());
        CViewDC dc(painter, false);
        OnDraw(dc);
        m_drawPending = false;
    }
    QPainter painter(this);
    for (const QRect& r : event->region())
        painter.drawImage(r, m_canvas, r);
    if (m_paintObserver)
        m_paintObserver(m_playHead);
}
