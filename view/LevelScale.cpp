#include "LevelScale.h"

#include <algorithm>

#include <QPainter>

#include "MireltaView.h"

CLevelScale::CLevelScale(CMireltaView* owner) : QWidget(owner), m_owner(owner)
{
    // 12 pixels high whatever the screen's resolution, like the bars beside it.
    m_labelFont.setPixelSize(12);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CLevelScale::Create(int width, int height, int32_t bottomValue, int32_t topValue)
{
    m_width = width;
    m_height = height;
    m_bottomValue = bottomValue;
    m_topValue = topValue;
    setGeometry(0, 0, width, std::max(height, 0));
    show();
    return true;
}

int32_t CLevelScale::LevelAt(int y) const
{
    const int h = height();
    if (h <= 0)
        return 0;
    return m_bottomValue + static_cast<int32_t>(static_cast<double>(h - y) / h * (m_topValue - m_bottomValue));
}

void CLevelScale::SetUpperHandle(int y)
{
    m_upperY = y;
    m_upperValue = LevelAt(y);
    update();
}

void CLevelScale::SetLowerHandle(int y)
{
    m_lowerY = y;
    m_lowerValue = LevelAt(y);
    update();
}

void CLevelScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    DrawScale(painter);
}

void CLevelScale::DrawScale(QPainter& painter)
{
    const int r = width();
    const int b = height();
    if (b <= 0)
        return;
    painter.setPen(QPen(Qt::white, 1));
    painter.setFont(m_labelFont);
    for (int y = 0; y < b; y += 20) {
        // A tick of the last five columns: from the right edge, which itself
        // lies outside, to five pixels left of it, that end excluded.
        painter.drawLine(r - 4, y, r - 1, y);
        const double share = static_cast<double>(y) / b;
        const auto label = static_cast<int32_t>(m_upperValue - share * (m_upperValue - m_lowerValue));
        // Not clipped to the box: a label wider than it shows in full.
        painter.drawText(QRect(r - 30, y - 4, 24, 20),
                         Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         QString::asprintf("%+5d", label));
    }
}
