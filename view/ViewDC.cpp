/*
 * Fills rectangles and grows the touched area to the bounding rectangle of them all.
 */
#include "ViewDC.h"

void CViewDC::FillRect(int left, int top, int right, int bottom, const QBrush& brush)
{
    if (right <= left || bottom <= top)
        return;
    const QRect r(left, top, right - left, bottom - top);
    m_painter.fillRect(r, brush);
    m_touched |= r;
}
