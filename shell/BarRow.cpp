#include "BarRow.h"

#include <algorithm>

#include <QLabel>

void CBarRow::Place(QLabel* control, int x, int y, int width, int height, const QStringList& widest)
{
    QRect place = m_du.Rect(x, y, width, height).translated(m_shift, 0);
    int need = 0;
    for (const QString& text : widest.isEmpty() ? QStringList{control->text()} : widest)
        need = std::max(need, control->fontMetrics().horizontalAdvance(text));
    // The frame on both sides and a pixel of air each side of the text.
    need += 2 * control->frameWidth() + 2;
    if (need > place.width()) {
        m_shift += need - place.width();
        place.setWidth(need);
    }
    control->setGeometry(place);
}

void CBarRow::AddLabel(QWidget* bar, const QString& text, int x, int y, int width, int height)
{
    auto* label = new QLabel(text, bar);
    label->setAlignment(Qt::AlignCenter);
    Place(label, x, y, width, height);
}
