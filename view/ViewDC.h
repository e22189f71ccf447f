// The surface a view draws on: the view's own picture of its client area
// while it paints or draws at once, or a printer. It remembers the area it
// touched, so that drawing done outside a paint event reaches the screen by
// repainting exactly those pixels.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QRect>

class CViewDC {
public:
    CViewDC(QPainter& painter, bool printing) : m_painter(painter), m_printing(printing) {}

    bool IsPrinting() const { return m_printing; }
    QPainter& Painter() { return m_painter; }
    // Fills {left, top, right, bottom}, right and bottom excluded; an empty
    // or inverted rectangle fills nothing.
    void FillRect(int left, int top, int right, int bottom, const QBrush& brush);
    const QRect& Touched() const { return m_touched; }

private:
    QPainter& m_painter;
    bool m_printing;
    QRect m_touched;
};
