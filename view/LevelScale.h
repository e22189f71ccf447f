// The 50-pixel strip on the left of every view: the scale of the level axis,
// labelled from the level at the upper handle (top) to the level at the
// lower handle (bottom). The handles themselves, and dragging them to change
// the view's level window, are not built yet; their positions and values
// are kept already, so the labels follow the view's level window.
#pragma once

#include <cstdint>

#include <QFont>
#include <QWidget>

class CMireltaView;

class CLevelScale : public QWidget {
    Q_OBJECT
public:
    explicit CLevelScale(CMireltaView* owner);

    // Places the strip at {0, 0, width, height} of the owner; the full scale
    // runs from bottomValue at the bottom edge to topValue at the top.
    bool Create(int width, int height, int32_t bottomValue, int32_t topValue);
    void SetUpperHandle(int y);
    void SetLowerHandle(int y);

    int32_t UpperValue() const { return m_upperValue; }
    int32_t LowerValue() const { return m_lowerValue; }
    int UpperHandleY() const { return m_upperY; }
    int LowerHandleY() const { return m_lowerY; }
    // The level a handle centred at y stands for.
    int32_t LevelAt(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawScale(QPainter& painter);

    int32_t m_dragState = 0;
    CMireltaView* m_owner;
    int m_width = 0;
    int m_height = 0;
    int32_t m_topValue = 255;
    int32_t m_bottomValue = -1;
    int32_t m_dragOffset = 0;
    QFont m_labelFont;
    int32_t m_upperValue = 0;
    int32_t m_lowerValue = 0;
    int m_upperY = 0;
    int m_lowerY = 0;
};
