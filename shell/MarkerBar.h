// The marker strip of a document window: a white strip directly above the
// wave area, exactly as wide, that lines up with it frame for frame at every
// zoom and scroll position. Each marker of the document stands on it as its
// picture at the left edge of its frame's column (cue in blue, ending at the
// column; cue out blue, starting at it; plain marker a red triangle centred
// on it), with its name beside it where there is room and as a tool tip.
//
// Mouse: the left button pressed on a marker (near the frame under the
// pointer) takes it up, and released over the strip puts it down there with
// its kind, number and name: a press on a marker and a release elsewhere
// moves it, and a marker dragged off the strip is removed. Pressed and
// released where no marker is, it sets a new one of the current kind. The
// right button picks the marker near the frame, which the strip shows on a
// grey ground.
#pragma once

#include <cstdint>
#include <functional>

#include <QPointer>
#include <QWidget>

#include "FrameEntry.h"

class CMireltaView;
class QPainter;

class CMarkerBar : public QWidget {
    Q_OBJECT
public:
    // Pictures: 10 x 15 pixels for cue in and cue out, 15 x 15 for markers.
    static constexpr int kPictureHeight = 15;
    static constexpr int kHeight = kPictureHeight + 4;

    // `kind` gives the marker type the mouse sets: 0 cue in, 1 cue out, 2 marker.
    CMarkerBar(CMireltaView* view, std::function<int16_t()> kind, QWidget* parent = nullptr);

    // The frame whose left edge lies nearest to x, pixels from the strip's
    // left edge (at exactly half a frame the later one), at most the view's
    // last frame.
    uint32_t FrameAtX(int x) const;
    // The strip column of a frame's left edge; negative left of the strip.
    int64_t ColumnOfFrame(uint32_t frame) const;
    // Where the picture of a marker of this type at this column stands.
    QRect PictureRect(int16_t type, int64_t column) const;
    static void PaintPicture(QPainter& painter, int16_t type, const QRect& rect);
    // The marker last picked with the right button, or -1.
    int PickedIndex() const { return m_picked; }

    QSize sizeHint() const override { return QSize(100, kHeight); }

signals:
    // The right button picked marker index (-1: none near).
    void MarkerPicked(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnMarkersChanged();
    // The marker whose picture is under the point (of overlapping ones, the
    // one whose frame's column is nearest), or -1.
    int MarkerAt(const QPoint& point) const;

    QPointer<CMireltaView> m_view;
    std::function<int16_t()> m_kind;
    int m_picked = -1;
    MarkerRecord m_pickedRecord{};
    int m_takenIndex = -1;       // list index of the marker the left button holds, or -1
    MarkerRecord m_taken{};
};
