/*
 * A fixed-size band that paints its logo from code, centred with a margin of four pixels.
 */
#include "LogoBar.h"

#include <QLinearGradient>
#include <QPainter>

#include "BarColors.h"

CLogoBar::CLogoBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LogoBar"));
    setFixedSize(kLogoWidth + 8, kLogoHeight + 8);
}

void CLogoBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), BarColors::Background());
    const QRect logo((width() - kLogoWidth) / 2, (height() - kLogoHeight) / 2, kLogoWidth, kLogoHeight);
    p.setRenderHint(QPainter::Antialiasing);
    // A row of level bars fading out to the right, and the name over them.
    for (int i = 0; i < 48; ++i) {
        // Heights run from 4 to 16 and repeat every 13 bars: 4, 11, 5, 12 and so on.
        const int h = 4 + ((i * 7) % 13);
        const QColor c = QColor::fromHsv(180, 140, 200 - i * 2);
        // bottom() is the last row inside the rectangle, so the + 1 makes each bar end exactly
        // there.
        p.fillRect(QRect(logo.left() + i * 4, logo.bottom() - h + 1, 3, h), c);
    }
    QFont f = font();
    f.setPixelSize(kLogoHeight - 3);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(QColor(250, 250, 240));
    p.drawText(logo, Qt::AlignCenter, QStringLiteral("Mirelta"));
}
