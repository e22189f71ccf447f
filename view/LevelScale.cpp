#include "LevelScale.h"

#include <algorithm>

#include <QMouseEvent>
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

QRect CLevelScale::HandleRect(int y)
{
    return QRect(kHandleX, y - 6, kHandleWidth, kHandleHeight);
}

QImage CLevelScale::HandleImage(bool upper)
{
    QImage image(kHandleWidth, kHandleHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QColor grey(192, 192, 192);
    const QColor tip = upper ? QColor(0, 255, 0) : QColor(255, 0, 0);
    // Drawn as the upper handle; the lower one is the same rows upside down.
    auto row = [&](int y) { return upper ? y : kHandleHeight - 1 - y; };
    for (int y = 0; y < 2; ++y)
        for (int x = 1; x <= 7; ++x)
            image.setPixelColor(x, row(y), grey);
    // The arrowhead: columns 1..7 at row 4, narrowing by one column on
    // each side every two rows, to the tip in column 4 at row 10.
    for (int y = 4; y <= 10; ++y) {
        const int inset = (y - 4) / 2;
        for (int x = 1 + inset; x <= 7 - inset; ++x)
            image.setPixelColor(x, row(y), tip);
    }
    return image;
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
    static const QImage upper = HandleImage(true);
    static const QImage lower = HandleImage(false);
    painter.drawImage(UpperHandleRect().topLeft(), upper);
    painter.drawImage(LowerHandleRect().topLeft(), lower);
}

void CLevelScale::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragState != 0)
        return;
    const QPoint p = event->position().toPoint();
    // The lower handle lies above the upper one where they overlap.
    if (LowerHandleRect().contains(p)) {
        m_dragState = 2;
        m_dragOffset = p.y() - LowerHandleRect().top() - 6;
    } else if (UpperHandleRect().contains(p)) {
        m_dragState = 1;
        m_dragOffset = p.y() - UpperHandleRect().top() - 6;
    }
}

void CLevelScale::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_owner->FitLevels();
}

void CLevelScale::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Outside the strip nothing moves, so a handle stops at the ends.
    if (m_dragState == 0 || !rect().contains(p))
        return;
    if (m_dragState == 1)
        m_owner->SetUpperLevel(p.y() - m_dragOffset);
    else
        m_owner->SetLowerLevel(p.y() - m_dragOffset);
}

void CLevelScale::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragState = 0;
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
        // A label wider than its 24-pixel box is narrowed to fit, so that
        // it never runs under the handles left of the box.
        const QString text = QString::asprintf("%+5d", label).trimmed();
        const int wide = std::max(24, painter.fontMetrics().horizontalAdvance(text));
        painter.save();
        painter.translate(r - 6, y - 4);
        painter.scale(24.0 / wide, 1.0);
        painter.drawText(QRectF(-wide, 0, wide, 20), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
        painter.restore();
    }
}
