/*
 * Draws the whole document as one narrow picture and turns mouse drags on it into scrolling and
 * zooming of the view. The wave picture is costly, so it is cached and rebuilt only after the
 * document, its peaks or the strip's size change. Each paint copies it and lays shade, selection,
 * markers, play head and range frame on top from the view's current state. The mouse handlers
 * change nothing in the strip's picture themselves: they call the view, whose signals lead back to
 * a repaint.
 */
#include "OverviewStrip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "MarkerLook.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "ViewColors.h"

namespace {

// Pixels either side of a frame edge that grab the edge instead of the frame.
constexpr int kEdgeGrab = 3;
// The play head is looked at this often while the strip shows.
constexpr int kHeadPollMs = 100;
constexpr QRgb kDamagedColor = 0xFFC02020;
constexpr QRgb kRangeFrameColor = 0xFF000000;
// Black at alpha 0x78, about 47 percent. It has to go through QColor::fromRgba, because fromRgb
// ignores the alpha and would paint solid black.
constexpr QRgb kOutsideShade = 0x78000000;
// The levels the bars of undecoded frames span (the view's default window).
constexpr int kBarLevelLow = 130;
constexpr int kBarLevelHigh = 220;
// 20 log10(2) / 8 and the dB of code 1: see PeakStore.h.
constexpr double kDbPerCode = 0.75257498915995;
constexpr double kDbOfCodeOne = -90.30899869919435;
constexpr double kLogFloorDb = -60.0;

// Maps a peak code to a share of the half height, 0 to 1. Codes are logarithmic: code 121 comes
// out at 0 dB and anything higher is capped at 1. Code 81 is about -30.1 dB, which gives 0.03 on
// the linear scale and 0.5 on the logarithmic one, where -60 dB and below give 0.
double Reach(int magnitude, bool logScale)
{
    if (magnitude == 0)
        return 0.0;
    const double db = kDbOfCodeOne + kDbPerCode * (magnitude - 1);
    if (logScale)
        return std::clamp((db - kLogFloorDb) / -kLogFloorDb, 0.0, 1.0);
    return std::min(1.0, std::pow(10.0, db / 20.0));
}

} // namespace

// New peaks or content invalidate the cached picture, while display and marker changes only
// repaint the overlays. Mouse tracking is on so that the cursor can change over an edge with no
// button held.
COverviewStrip::COverviewStrip(CMireltaView& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_headTimer(new QTimer(this))
{
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setToolTip(tr("The whole file: click to go there, drag the frame to scroll, drag its edges to zoom"));
    connect(&view, &CMireltaView::PeaksArrived, this, &COverviewStrip::Invalidate);
    connect(&view, &CMireltaView::DocumentChanged, this, &COverviewStrip::Invalidate);
    connect(&view, &CMireltaView::DisplayChanged, this, qOverload<>(&QWidget::update));
    connect(&view, &CMireltaView::MarkersChanged, this, qOverload<>(&QWidget::update));
    connect(m_headTimer, &QTimer::timeout, this, &COverviewStrip::FollowPlayHead);
}

// Never returns 0: the fallback of 1.0 for an empty document or a strip without width keeps the
// division in XOfFrame valid.
double COverviewStrip::FramesPerPixel() const
{
    const uint32_t frames = m_view.GetDocument().GetFrameCount();
    return width() > 0 && frames > 0 ? static_cast<double>(frames) / width() : 1.0;
}

// Columns left of the strip count as 0 and those past its end give the last frame, so a drag may
// leave the widget.
uint32_t COverviewStrip::FrameAtX(int x) const
{
    const uint32_t frames = m_view.GetDocument().GetFrameCount();
    if (frames == 0)
        return 0;
    const double f = std::max(0, x) * FramesPerPixel();
    return static_cast<uint32_t>(std::min<double>(f, frames - 1));
}

int COverviewStrip::XOfFrame(uint32_t frame) const
{
    return static_cast<int>(frame / FramesPerPixel());
}

void COverviewStrip::Invalidate()
{
    m_pictureValid = false;
    update();
}

void COverviewStrip::MakePicture()
{
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_picture.size() != size)
        m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(ViewColors::ToQColor(g_viewColors.streamBackground));
    // Set before the return for an empty document, so that the blank picture counts as finished
    // too.
    m_pictureValid = true;
    const CMireltaDoc& doc = m_view.GetDocument();
    const uint32_t frames = doc.GetFrameCount();
    if (frames == 0)
        return;
    // Whole frames per column; the picture is as wide as they need.
    const auto perColumn = static_cast<uint32_t>(std::ceil(FramesPerPixel()));
    // Rounded up so that the last, partly filled column is kept. With 10000 frames on 800 pixels,
    // 12.5 frames per pixel become 13 per column and 770 columns.
    const uint32_t columns = (frames + perColumn - 1) / perColumn;
    std::vector<PeakColumn> peaks(columns);
    doc.GetPeakColumns(0, perColumn, columns, peaks.data());
    QPainter painter(&m_picture);
    const QColor wave = ViewColors::ToQColor(g_viewColors.streamAmplitude);
    const int h = height(), center = h / 2, half = std::max(1, h / 2 - 1);
    const bool logScale = m_view.IsLogScale();
    const double framesPerPixel = FramesPerPixel();
    for (uint32_t k = 0; k < columns; ++k) {
        const PeakColumn& c = peaks[k];
        const int x = static_cast<int>(k * perColumn / framesPerPixel);
        // Each column ends where the next begins, so rounding leaves no gaps. In the example above
        // column 24 covers pixels 24 and 25, as 325 / 12.5 is 26.
        const int x2 = std::max(x + 1, static_cast<int>((k + 1) * perColumn / framesPerPixel));
        if (c.flags & COLUMN_DAMAGED) {
            painter.fillRect(x, 0, x2 - x, h, QColor::fromRgb(kDamagedColor));
        } else if (c.flags & COLUMN_PENDING) {
            const int level = doc.GetDisplayLevel(k * perColumn) & 0x7FFF;
            // Level 175 lies halfway between 130 and 220 and fills half the height; levels outside
            // that window are clamped.
            const int top = h - std::clamp((level - kBarLevelLow) * h / (kBarLevelHigh - kBarLevelLow), 0, h);
            painter.fillRect(x, top, x2 - x, h - top, wave);
        } else {
            const int loudest = std::max({std::abs(c.lo[0]), std::abs(c.hi[0]), std::abs(c.lo[1]), std::abs(c.hi[1])});
            if (loudest == 0)
                continue;  // digital silence
            // A sound below the log floor gives r = 0 and still leaves a line one pixel high,
            // unlike digital silence.
            const int r = static_cast<int>(std::lround(Reach(loudest, logScale) * half));
            painter.fillRect(x, center - r, x2 - x, 2 * r + 1, wave);
        }
    }
}

void COverviewStrip::paintEvent(QPaintEvent*)
{
    if (!m_pictureValid || m_picture.size() != size())
        MakePicture();
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    const CMireltaDoc& doc = m_view.GetDocument();
    if (doc.GetFrameCount() == 0)
        return;
    const int h = height();
    const int left = XOfFrame(m_view.GetFirstFrame());
    const int right = std::max(left + 2, XOfFrame(m_view.GetFirstFrame() + m_view.GetVisibleFrames()));
    // What the view does not show is dimmed, so the visible range stands out
    // also when the frame around it runs along the strip's own edges.
    painter.fillRect(0, 0, left, h, QColor::fromRgba(kOutsideShade));
    painter.fillRect(right, 0, width() - right, h, QColor::fromRgba(kOutsideShade));
    if (m_view.HasSelectionRange()) {
        QColor selection = ViewColors::ToQColor(g_viewColors.markerAmplitude);
        selection.setAlpha(90);
        const int x1 = XOfFrame(m_view.GetSelStart()), x2 = XOfFrame(m_view.GetSelEnd());
        painter.fillRect(x1, 0, std::max(1, x2 - x1 + 1), h, selection);
    }
    for (const MarkerRecord& m : doc.GetMarkers())
        painter.fillRect(XOfFrame(m.position), 0, 1, h, MarkerColor(m.type));
    // Remembered so that FollowPlayHead repaints only once the head has moved.
    m_drawnHead = m_view.GetPlayHead();
    painter.fillRect(XOfFrame(m_drawnHead), 0, 1, h, ViewColors::ToQColor(g_viewColors.playHead));
    painter.setPen(QPen(QColor::fromRgb(kRangeFrameColor), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel because the pen is two wide and centred on the outline.
    painter.drawRect(QRect(left + 1, 1, std::min(right, width()) - left - 2, h - 2));
}

void COverviewStrip::resizeEvent(QResizeEvent*)
{
    m_pictureValid = false;
}

// The left edge is tested first and wins when both are in reach. An edge lying at the strip's own
// end cannot be grabbed.
COverviewStrip::Drag COverviewStrip::GrabAt(int x) const
{
    const int left = XOfFrame(m_view.GetFirstFrame());
    const int right = XOfFrame(m_view.GetFirstFrame() + m_view.GetVisibleFrames());
    if (std::abs(x - left) <= kEdgeGrab && left > 0)
        return Drag::LeftEdge;
    if (std::abs(x - right) <= kEdgeGrab && right < width())
        return Drag::RightEdge;
    return x > left && x < right ? Drag::Frame : Drag::None;
}

void COverviewStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_view.GetDocument().GetFrameCount() == 0)
        return;
    const int x = event->position().toPoint().x();
    m_drag = GrabAt(x);
    const uint32_t first = m_view.GetFirstFrame(), visible = m_view.GetVisibleFrames();
    switch (m_drag) {
    case Drag::None: {
        // Centre the view on the frame clicked.
        const uint32_t frame = FrameAtX(x);
        // The comparison keeps the unsigned subtraction from wrapping: with 400 frames visible, a
        // click on frame 1000 scrolls to 800 and one on frame 150 to 0.
        m_view.ScrollTo(frame > visible / 2 ? frame - visible / 2 : 0);
        m_drag = Drag::Frame;
        // Measured after scrolling, from where the view really ended up, so that a drag continuing
        // from this click does not jump.
        m_grabOffset = x - XOfFrame(m_view.GetFirstFrame());
        break;
    }
    case Drag::Frame:
        m_grabOffset = x - XOfFrame(first);
        break;
    case Drag::LeftEdge:
        // The opposite edge is stored once per drag. ShowRange only gets near the requested span,
        // so reading the edge back from the view on every move would let it drift.
        m_fixedEdge = first + visible;
        break;
    case Drag::RightEdge:
        m_fixedEdge = first;
        break;
    }
}

void COverviewStrip::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (m_drag == Drag::None) {
        const Drag over = GrabAt(x);
        setCursor(over == Drag::LeftEdge || over == Drag::RightEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    const uint32_t frame = FrameAtX(x);
    if (m_drag == Drag::Frame) {
        m_view.ScrollTo(FrameAtX(std::max(0, x - m_grabOffset)));
    } else if (m_drag == Drag::RightEdge) {
        // An edge dragged onto or past the fixed one is ignored, which keeps the unsigned length
        // above zero.
        if (frame > m_fixedEdge)
            m_view.ShowRange(m_fixedEdge, frame - m_fixedEdge);
    } else if (frame < m_fixedEdge) {
        m_view.ShowRange(frame, m_fixedEdge - frame);
    }
}

void COverviewStrip::mouseReleaseEvent(QMouseEvent*)
{
    m_drag = Drag::None;
}

void COverviewStrip::showEvent(QShowEvent*)
{
    m_view.SetOverviewShown(true);
    m_headTimer->start(kHeadPollMs);
}

void COverviewStrip::hideEvent(QHideEvent*)
{
    m_view.SetOverviewShown(false);
    m_headTimer->stop();
}

// Polled by the timer, which runs only while the strip is shown.
void COverviewStrip::FollowPlayHead()
{
    if (m_view.GetPlayHead() != m_drawnHead)
        update();
}
