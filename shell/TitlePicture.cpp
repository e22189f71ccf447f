/*
 * Paints the title picture at fixed pixel positions: the gradient first, then the level bars with
 * the play head, then three blocks of text. Each text block starts from the font the one before it
 * left set, so their order matters.
 */
#include "TitlePicture.h"

#include <cmath>

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

void CTitlePicture::Paint(QPainter& p)
{
    // Gives the caller its pen, font and render hints back at the restore below.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF all(0, 0, kWidth, kHeight);
    QLinearGradient ground(all.topLeft(), all.bottomLeft());
    ground.setColorAt(0.0, QColor(22, 58, 62));
    ground.setColorAt(1.0, QColor(10, 26, 30));
    p.fillRect(all, ground);

    // One bar per frame, as the editor shows a file, with a selection in
    // the middle and a play head.
    const double barsTop = 112, barsBottom = 180;
    // The bars stand 4 pixels apart from x = 16 to 479. The sine product lies between -1 and 1, so
    // a bar is 14.6 to 56 pixels high.
    for (int i = 0; i < 116; ++i) {
        const double x = 16 + i * 4;
        const double h = 10 + 46 * (0.55 + 0.45 * std::sin(i * 0.37) * std::cos(i * 0.11));
        const bool selected = i >= 44 && i < 72;
        p.fillRect(QRectF(x, barsBottom - h, 3, h), selected ? QColor(0, 230, 230) : QColor(0, 140, 140));
    }
    // 16 + 58 * 4 = 248 is half the picture's width.
    p.fillRect(QRectF(16 + 58 * 4, barsTop - 4, 2, barsBottom - barsTop + 4), QColor(255, 60, 40));

    QFont name = p.font();
    name.setPixelSize(54);
    name.setBold(true);
    name.setItalic(true);
    p.setFont(name);
    p.setPen(QColor(250, 250, 240));
    p.drawText(QRectF(0, 14, kWidth, 64), Qt::AlignCenter, QStringLiteral("Mirelta"));

    QFont line = p.font();
    line.setPixelSize(14);
    line.setBold(false);
    line.setItalic(false);
    p.setFont(line);
    p.setPen(QColor(200, 225, 222));
    p.drawText(QRectF(8, 78, kWidth - 16, 22), Qt::AlignCenter,
               QCoreApplication::translate("CTitlePicture", "Edits MP3 files frame by frame, without re-encoding"));

    QFont small = p.font();
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(170, 195, 192));
    const QString credits =
        QCoreApplication::translate("CTitlePicture", "Brimvale") + QStringLiteral("\n") +
        QCoreApplication::translate("CTitlePicture",
                                    "Decoding by libmpg123, sound through SDL2, window by Qt 6");
    // Starting at 228 keeps clear of the version band, which ends at 192 + 20 = 212.
    p.drawText(QRectF(8, 228, kWidth - 16, 56), Qt::AlignHCenter | Qt::AlignTop, credits);
    p.restore();
}
