/*
 * Draws one icon in two forms, pixels and SVG text. Both take their colours, corner radius and bar
 * rectangles from the same unit-square description, so a change there reaches both; only the
 * scaling differs, by the painter's transform or by multiplying each coordinate.
 */
#include "AppIconPicture.h"

#include <array>
#include <cmath>

#include <QPainter>
#include <QRectF>
#include <QString>

namespace {

const QColor kTile(70, 140, 130);
const QColor kBar(0, 255, 255);
constexpr double kCorner = 0.18;   // corner radius, in tile widths
constexpr int kBars = 6;
constexpr double kSvgSide = 256.0;

// The bars on the unit square: evenly spaced between margins of 0.14, gaps
// half a bar wide, standing on a line at 0.86, heights 0.3..0.8 from a sine
// so that they look like levels of sound.
std::array<QRectF, kBars> Bars()
{
    std::array<QRectF, kBars> bars;
    constexpr double kMargin = 0.14;
    // Six bars and five half-width gaps make 8.5 bar widths, so each bar is 0.72 / 8.5, about
    // 0.085 wide.
    const double width = (1.0 - 2 * kMargin) / (kBars * 1.5 - 0.5);
    for (int i = 0; i < kBars; ++i) {
        // The first bar has sin(0.4), about 0.39, giving a height near 0.49 and a top near 0.37,
        // as y grows downwards.
        const double height = 0.3 + 0.5 * std::fabs(std::sin(i * 1.3 + 0.4));
        bars[i] = QRectF(kMargin + i * width * 1.5, 0.86 - height, width, height);
    }
    return bars;
}

} // namespace

QImage CAppIconPicture::Image(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // From here on, one unit is the whole image side, so the unit-square numbers apply unchanged.
    p.scale(side, side);
    p.setBrush(kTile);
    p.drawRoundedRect(QRectF(0, 0, 1, 1), kCorner, kCorner);
    for (const QRectF& bar : Bars())
        p.fillRect(bar, kBar);
    p.end();
    return image;
}

QByteArray CAppIconPicture::Svg()
{
    // Fixed three decimals with a dot in any locale, as SVG needs: 0.18 becomes "46.080".
    auto n = [](double unit) { return QString::number(unit * kSvgSide, 'f', 3); };
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                 "viewBox=\"0 0 %1 %1\">\n")
                      .arg(kSvgSide);
    svg += QStringLiteral("  <rect width=\"%1\" height=\"%1\" rx=\"%2\" fill=\"%3\"/>\n")
               .arg(n(1), n(kCorner), kTile.name());
    for (const QRectF& bar : Bars())
        svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(n(bar.x()), n(bar.y()), n(bar.width()), n(bar.height()), kBar.name());
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}
