/*
 * Maps frames to strip pixels through the view's own mapping, paints the document's markers from
 * that, and hands mouse gestures back to the view. The marker list is read afresh at each paint
 * and hit test; only the held marker and the picked one are kept here as copies. A left-button
 * gesture spans two handlers that share m_takenIndex and m_taken: the press opens an undo step and
 * takes the marker, the release puts it back or adds one and closes the step. The view is held by
 * a QPointer, which turns null when the view is destroyed, so the handlers test it first.
 */
#include "MarkerBar.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "MarkerLook.h"
#include "MarkerText.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "ViewColors.h"

namespace {

constexpr int kNameGap = 2;  // pixels between a picture and its name

} // namespace

CMarkerBar::CMarkerBar(CMireltaView* view, std::function<int16_t()> kind, QWidget* parent)
    : QWidget(parent), m_view(view), m_kind(std::move(kind))
{
    setObjectName(QStringLiteral("MarkerStrip"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt no longer clears the background before a paint, so paintEvent must fill the whole strip
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    connect(view, &CMireltaView::MarkersChanged, this, &CMarkerBar::OnMarkersChanged);
    connect(view, &CMireltaView::DisplayChanged, this, qOverload<>(&QWidget::update));
    connect(view, &CMireltaView::DocumentChanged, this, qOverload<>(&QWidget::update));
}

uint32_t CMarkerBar::FrameAtX(int x) const
{
    if (!m_view)
        return 0;
    // The frame whose start is nearest: half a bar to the right.
    const auto half = static_cast<int>(m_view->GetPixelsPerFrame() / 2);
    // With 8 pixels per frame half is 4: a point 3 pixels into a column still gives that frame,
    // one 4 pixels in gives the next. An x left of the strip counts as 0.
    return m_view->FrameAtX(CMireltaView::kLeftMargin + std::max(x, 0) + half);
}

int64_t CMarkerBar::ColumnOfFrame(uint32_t frame) const
{
    return m_view->XOfFrame(frame) - CMireltaView::kLeftMargin;
}

QRect CMarkerBar::PictureRect(int16_t type, int64_t column) const
{
    const int top = height() - kPictureHeight - 1;
    // Far-off columns are clamped before narrowing to int; 100 pixels exceeds any picture's width,
    // so a clamped picture still lies wholly outside the strip. At column 50 a cue in covers 41 to
    // 50, a cue out 50 to 59 and a plain marker 43 to 57.
    const int c = static_cast<int>(std::clamp<int64_t>(column, -100, width() + 100));
    switch (type) {
    case MARKER_CUE_IN: return QRect(c - 9, top, 10, kPictureHeight);
    case MARKER_CUE_OUT: return QRect(c, top, 10, kPictureHeight);
    default: return QRect(c - 7, top, 15, kPictureHeight);
    }
}

void CMarkerBar::PaintPicture(QPainter& painter, int16_t type, const QRect& r)
{
    // Corners on pixel edges: the straight edge covers its column whole.
    const double left = r.left(), right = r.right() + 1.0, top = r.top(), bottom = r.bottom() + 1.0;
    QPolygonF shape;
    switch (type) {
    case MARKER_CUE_IN: shape << QPointF(left, bottom) << QPointF(right, top) << QPointF(right, bottom); break;
    case MARKER_CUE_OUT: shape << QPointF(left, top) << QPointF(left, bottom) << QPointF(right, bottom); break;
    default: shape << QPointF((left + right) / 2, top) << QPointF(left, bottom) << QPointF(right, bottom); break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(MarkerColor(type));
    painter.drawPolygon(shape);
}

void CMarkerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_view)
        return;
    const CMireltaDoc& doc = m_view->GetDocument();
    struct Shown {
        int index;
        QRect picture;
    };
    std::vector<Shown> shown;
    for (int i = 0; i < doc.GetMarkerCount(); ++i) {
        const QRect r = PictureRect(doc.GetMarkerType(i), ColumnOfFrame(doc.GetMarkerPosition(i)));
        // A marker whose picture is entirely off the strip is skipped along with its name.
        if (r.right() >= 0 && r.left() < width())
            shown.push_back({i, r});
    }
    // Left to right, so that the next entry is the neighbour that limits a name's room. Pictures
    // with the same left edge keep their list order, the later one painted on top.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.picture.left() < b.picture.left(); });
    const QFontMetrics metrics(font());
    for (size_t k = 0; k < shown.size(); ++k) {
        const Shown& s = shown[k];
        const QString name = MarkerNameText(doc.GetMarkerName(s.index));
        // The name only where it ends before the next picture and the strip's end.
        const int room = (k + 1 < shown.size() ? shown[k + 1].picture.left() : width()) - s.picture.right() -
                         2 * kNameGap;
        const int nameWidth = metrics.horizontalAdvance(name);
        const QRect nameRect(s.picture.right() + 1 + kNameGap, 0, nameWidth, height());
        // The ground goes down before picture and name, and takes in the name only when it will be
        // drawn.
        if (s.index == m_picked)
            painter.fillRect(nameWidth <= room ? s.picture.united(nameRect) : s.picture,
                             ViewColors::ToQColor(g_viewColors.markerBackground));
        PaintPicture(painter, doc.GetMarkerType(s.index), s.picture);
        if (nameWidth <= room) {
            painter.setPen(Qt::black);
            painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        }
    }
}

int CMarkerBar::MarkerAt(const QPoint& point) const
{
    if (!m_view)
        return -1;
    const CMireltaDoc& doc = m_view->GetDocument();
    int found = -1;
    int64_t nearest = 0;
    for (int i = 0; i < doc.GetMarkerCount(); ++i) {
        const int64_t column = ColumnOfFrame(doc.GetMarkerPosition(i));
        const QRect r = PictureRect(doc.GetMarkerType(i), column);
        const int64_t distance = std::abs(column - point.x());
        // Two pixels of slack surround each picture. With plain markers at columns 50 and 54, both
        // contain x = 53, and the second wins at distance 1 against 3; on a tie the lower index
        // stays.
        if (r.adjusted(-2, -2, 2, 2).contains(point) && (found < 0 || distance < nearest)) {
            found = i;
            nearest = distance;
        }
    }
    return found;
}

bool CMarkerBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = MarkerAt(help->pos());
        // MarkerAt gives -1 without a view, so m_view can be dereferenced in this branch.
        if (i >= 0)
            QToolTip::showText(help->globalPos(), MarkerNameText(m_view->GetDocument().GetMarkerName(i)), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CMarkerBar::mousePressEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    const int x = static_cast<int>(event->position().x());
    if (event->button() == Qt::LeftButton) {
        // Taken away on the press and put down on the release: a move is one
        // step to undo.
        m_view->GetDocument().BeginMarkerStep();
        m_takenIndex = m_view->TakeMarkerAt(FrameAtX(x), m_taken);
    } else if (event->button() == Qt::RightButton) {
        m_picked = m_view->SelectMarkerAt(FrameAtX(x));
        // A copy, since the index alone can't identify the marker once the list changes;
        // OnMarkersChanged searches for this record.
        if (m_picked >= 0)
            m_pickedRecord = m_view->GetDocument().GetMarkers()[static_cast<size_t>(m_picked)];
        update();
        emit MarkerPicked(m_picked);
    }
}

void CMarkerBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release over the strip sets a marker: one pressed on and
    // dragged off the strip is gone.
    const QPoint at = event->position().toPoint();
    if (!m_view || event->button() != Qt::LeftButton)
        return;
    // Cleared whatever follows, so a held marker is put down at most once.
    const int taken = std::exchange(m_takenIndex, -1);
    if (rect().contains(at) && taken >= 0)
        m_view->PutMarkerAt(taken, m_taken, FrameAtX(at.x()));
    else if (rect().contains(at))
        m_view->AddMarkerAt(FrameAtX(at.x()), m_kind());
    // Also reached when the marker was dropped off the strip, so that its removal is closed as a
    // step too.
    m_view->GetDocument().EndMarkerStep();
}

void CMarkerBar::OnMarkersChanged()
{
    // The picked marker keeps its pick while it stays in the list, wherever
    // its index moves; it is known by its place, kind and number.
    if (m_picked >= 0) {
        const auto& markers = m_view->GetDocument().GetMarkers();
        // The name isn't compared, so a rename keeps the pick. Of several equal records the first
        // is taken; none gives -1.
        const auto it = std::find_if(markers.begin(), markers.end(), [this](const MarkerRecord& m) {
            return m.position == m_pickedRecord.position && m.type == m_pickedRecord.type &&
                   m.number == m_pickedRecord.number;
        });
        m_picked = it == markers.end() ? -1 : static_cast<int>(it - markers.begin());
    }
    update();
}
