// The strip above a view that always shows the whole document: its
// waveform from the decoded peaks (level bars where they are not known
// yet), the view's visible range as a frame, the selection, the play head
// and the markers. A click centres the view there; dragging the frame
// scrolls the view; dragging one of its edges zooms the view so that the
// frame's other edge stays.
#pragma once

#include <cstdint>

#include <QImage>
#include <QWidget>

class CMireltaView;
class QTimer;

class COverviewStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 36;

    COverviewStrip(CMireltaView& view, QWidget* parent = nullptr);

    // Document frame under column x (x inside the strip's width).
    uint32_t FrameAtX(int x) const;
    int XOfFrame(uint32_t frame) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Drag { None, Frame, LeftEdge, RightEdge };
    // The waveform picture, made again when the document or its peaks change.
    void Invalidate();
    void MakePicture();
    double FramesPerPixel() const;
    Drag GrabAt(int x) const;
    void FollowPlayHead();

    CMireltaView& m_view;
    QImage m_picture;
    bool m_pictureValid = false;
    Drag m_drag = Drag::None;
    int m_grabOffset = 0;       // pointer x less the frame's left edge while the frame is dragged
    uint32_t m_fixedEdge = 0;   // the frame edge that stays while the other is dragged
    uint32_t m_drawnHead = 0;
    QTimer* m_headTimer;
};
