#include "BarRow.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace {

int WidestText(const QFontMetrics& metrics, const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

} // namespace

void CBarRow::Place(QLabel* control, int x, int y, int width, int height, const QStringList& widest)
{
    const int text = WidestText(control->fontMetrics(), widest.isEmpty() ? QStringList{control->text()} : widest);
    // The frame on both sides and a pixel of air each side of the text.
    Fit(control, m_du.Rect(x, y, width, height), text + 2 * control->frameWidth() + 2);
}

void CBarRow::Place(QLineEdit* control, int x, int y, int width, int height, const QStringList& widest)
{
    // The frame and the field's own margin of 2 pixels on both sides, and
    // a pixel of air each side of the text.
    const int frame = control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
    Fit(control, m_du.Rect(x, y, width, height),
        WidestText(control->fontMetrics(), widest) + 2 * (frame + 2) + 2);
}

void CBarRow::Fit(QWidget* control, QRect place, int need)
{
    place.translate(m_shift, 0);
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
