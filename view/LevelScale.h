// The 50-pixel strip on the left of every view: the scale of the level axis,
// labelled from the level at the upper handle (top) to the level at the
// lower handle (bottom), and the two handles with which the user chooses
// the view's level window. The handles sit on the fixed full scale (-1 at
// the bottom edge, 255 at the top); dragging one asks the owner view to set
// its level, which moves the handle back here when the view accepts it.
#pragma once

#include <cstdint>

#include <QFont>
#include <QImage>
#include <QWidget>

class CMireltaView;

class CLevelScale : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHandleWidth = 8;
    static constexpr int kHandleHeight = 11;
    static constexpr int kHandleX = 10;

    explicit CLevelScale(CMireltaView* owner);

    // Places the strip at {0, 0, width, height} of the owner; the full scale
    // runs from bottomValue at the bottom edge to topValue at the top.
    bool Create(int width, int height, int32_t bottomValue, int32_t topValue);
    // Centres a handle on row y and takes the level of that row.
    void SetUpperHandle(int y);
    void SetLowerHandle(int y);

    int32_t UpperValue() const { return m_upperValue; }
    int32_t LowerValue() const { return m_lowerValue; }
    int UpperHandleY() const { return m_upperY; }
    int LowerHandleY() const { return m_lowerY; }
    // Where a handle's picture lies: 8 x 11 pixels at x 10, from y - 6.
    QRect UpperHandleRect() const { return HandleRect(m_upperY); }
    QRect LowerHandleRect() const { return HandleRect(m_lowerY); }
    // The level a handle centred at y stands for.
    int32_t LevelAt(int y) const;

    // The handles' pictures on black: a light grey bar over a green
    // arrowhead pointing down (upper), its upside-down image in red (lower).
    static QImage HandleImage(bool upper);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Fits the level window to the document's levels.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static QRect HandleRect(int y);
    void DrawScale(QPainter& painter);

    int32_t m_dragState = 0;  // 0 none, 1 upper handle, 2 lower handle
    CMireltaView* m_owner;
    int m_width = 0;
    int m_height = 0;
    int32_t m_topValue = 255;
    int32_t m_bottomValue = -1;
    int32_t m_dragOffset = 0;  // the grab point's distance from the handle's centre row
    QFont m_labelFont;
    int32_t m_upperValue = 0;
    int32_t m_lowerValue = 0;
    int m_upperY = 0;
    int m_lowerY = 0;
};
