/*
 * Draws the tool button pictures from vector shapes and turns each into a QIcon with three states.
 * Icon has Paint draw the normal picture; Paint picks the drawing by command id and leaves
 * repeated motifs to the helpers above it. Hot and Greyed derive the other two states from the
 * finished picture, so a command needs just one drawing. The helpers do not restore the pen, brush
 * or font, so code that draws after them has to set its own.
 */
#include "ToolIcons.h"

#include <cmath>
#include <functional>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "AppIconPicture.h"
#include "CommandIds.h"
#include "MireltaDoc.h"

namespace {

const QColor kInk(40, 44, 52);          // outlines: dark, never black
const QColor kPaper(250, 250, 246);
const QColor kTeal(20, 134, 128);  // near, not equal to, the bars' default colour
const QColor kCyan(0, 220, 220);
const QColor kGreen(30, 170, 60);
const QColor kRed(220, 40, 30);
const QColor kBlue(30, 70, 220);
const QColor kYellow(240, 200, 70);
const QColor kGrey(150, 158, 166);

QPen Ink(double width = 1.0)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The outline cuts off the top right corner by fold, and two lines then draw the flap. A page 10
// wide starting at x = 0 has a fold of 3.5, so its top edge ends at 6.5.
void Page(QPainter& p, const QRectF& r)
{
    const double fold = r.width() * 0.35;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Ink());
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// The play bar's pictures: the document as a strip with the selection in
// the middle, and in green the part that the command plays.
void PlayStrip(QPainter& p, const QSize& s, double from, double to, double from2 = -1, double to2 = -1)
{
    // Parts are given as fractions of the strip, with the selection at 0.38 to 0.62. For w = 34
    // the strip runs from 2 to 32 and the selection from 13.4 to 20.6. A negative from2 means
    // there is no second part.
    const double w = s.width();
    const double h = s.height();
    const QRectF strip(2, h * 0.30, w - 4, h * 0.40);
    const QRectF sel(strip.left() + strip.width() * 0.38, strip.top(), strip.width() * 0.24, strip.height());
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawRect(strip);
    p.setBrush(kCyan);
    p.drawRect(sel);
    // Relies on the NoPen set above. Half the strip's height leaves the ground colour visible
    // above and below the green.
    auto part = [&](double a, double b) {
        p.setBrush(kGreen);
        p.drawRect(QRectF(strip.left() + strip.width() * a, strip.top() + strip.height() * 0.25,
                          strip.width() * (b - a), strip.height() * 0.5));
        // An arrowhead at the end of the part that plays.
        const double x = strip.left() + strip.width() * b;
        // The tip lies one pixel past the part's end. For an end of 1.0 that is w - 1, still
        // inside the picture.
        QPolygonF head;
        head << QPointF(x - 4, strip.top() - 2) << QPointF(x + 1, strip.center().y())
             << QPointF(x - 4, strip.bottom() + 2);
        p.drawPolygon(head);
    };
    part(from, to);
    if (from2 >= 0)
        part(from2, to2);
    p.setPen(Ink());
    p.setBrush(Qt::NoBrush);
    p.drawRect(strip);
}

// A sign above zero draws a plus, below zero a minus, and zero the text 1:1.
void Magnifier(QPainter& p, const QSize& s, int sign)
{
    const double h = s.height();
    const QPointF c(s.width() * 0.42, h * 0.42);
    const double r = h * 0.30;
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    // 0.7 r both ways is about 0.99 r from the centre, so the handle starts at the rim. The lens
    // is drawn afterwards and covers the handle's round inner end.
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
    p.setPen(Ink(1.5));
    p.setBrush(QColor(220, 240, 250));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kInk, 2));
    if (sign == 0) {
        QFont f = p.font();
        f.setPixelSize(static_cast<int>(r * 1.1));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("1:1"));
        return;
    }
    p.drawLine(c - QPointF(r * 0.55, 0), c + QPointF(r * 0.55, 0));
    if (sign > 0)
        p.drawLine(c - QPointF(0, r * 0.55), c + QPointF(0, r * 0.55));
}

// The fade bar's pictures: level bars under a gain curve.
void FadeShape(QPainter& p, const QSize& s, const std::function<double(double)>& gain, const QColor& curve)
{
    const double w = s.width();
    const double h = s.height();
    const QRectF area(3, 3, w - 6, h - 6);
    // Each bar takes 3 pixels, 2 filled and 1 free. Positions are i / (bars - 1), so at least two
    // bars are needed, which takes a width of 12. For w = 30 there are 8 bars, at 0, 1/7 and so on
    // up to 1.
    const int bars = static_cast<int>(area.width() / 3);
    for (int i = 0; i < bars; ++i) {
        const double x = static_cast<double>(i) / (bars - 1);
        // Varies between 0.55 and 1 in a fixed pattern, so no bar is higher than the gain at its
        // position.
        const double level = 0.55 + 0.45 * std::fabs(std::sin(i * 1.7));
        const double bh = area.height() * level * gain(x);
        p.fillRect(QRectF(area.left() + i * 3, area.bottom() - bh, 2, bh), kTeal);
    }
    QPainterPath path;
    // In steps of 1/40 the bends of the automatic fade, at 0.25 and 0.75, fall exactly on points
    // 10 and 30.
    for (int i = 0; i <= 40; ++i) {
        const double x = i / 40.0;
        const QPointF pt(area.left() + x * area.width(), area.bottom() - area.height() * gain(x));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setPen(QPen(curve, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// from and to must differ, since their distance is a divisor. d is the unit vector along the
// arrow, n the one across it.
void Arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& color)
{
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    // The tip goes 3 pixels past the end point and the base lies 5 behind it, 5 to each side. An
    // arrow down to (10, 15) gets the corners (10, 18), (5, 10) and (15, 10).
    head << to + d * 3 << to - d * 5 + n * 5 << to - d * 5 - n * 5;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
}

void Triangle(QPainter& p, const QRectF& r, bool down, const QColor& color)
{
    QPolygonF t;
    if (down)
        t << r.topLeft() << r.topRight() << QPointF(r.center().x(), r.bottom());
    else
        t << r.bottomLeft() << r.bottomRight() << QPointF(r.center().x(), r.top());
    p.setPen(Ink());
    p.setBrush(color);
    p.drawPolygon(t);
}

void Wedge(QPainter& p, const QRectF& r, bool rising, const QColor& color)
{
    QPolygonF t;
    if (rising)
        t << r.bottomLeft() << r.bottomRight() << r.topRight();
    else
        t << r.bottomLeft() << r.bottomRight() << r.topLeft();
    p.setPen(Ink());
    p.setBrush(color);
    p.drawPolygon(t);
}

QPixmap Greyed(const QPixmap& normal)
{
    // ARGB32 pixels match QRgb and hold colours not multiplied by alpha, so grey and alpha can be
    // worked out separately.
    QImage img = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Lifts and flattens the tones: black becomes 110 and white 110 + 127 = 237. Alpha is
            // halved too, so clear pixels stay clear.
            const int g = 110 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(img);
}

// The pale ground goes on first and the normal picture over it, so the picture keeps its colours
// and the light shows through its clear parts.
QPixmap Hot(const QPixmap& normal)
{
    QPixmap hot(normal.size());
    hot.fill(Qt::transparent);
    QPainter p(&hot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 210, 150));
    p.drawRoundedRect(QRectF(hot.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.drawPixmap(0, 0, normal);
    return hot;
}

} // namespace

// Draws no ground, so what the caller filled in stays visible. An id without a case gets a grey
// disc, not an empty picture.
void CToolIcons::Paint(int id, QPainter& p, const QSize& s)
{
    const double w = s.width();
    const double h = s.height();
    switch (id) {
    case ID_FILE_NEW:
        Page(p, QRectF(w * 0.2, 1, w * 0.6, h - 2));
        break;
    case ID_FILE_OPEN: {
        p.setPen(Ink());
        p.setBrush(kYellow.darker(115));
        p.drawRect(QRectF(1, h * 0.25, w - 3, h * 0.65));
        p.setBrush(kYellow);
        QPolygonF front;
        front << QPointF(3, h * 0.45) << QPointF(w - 1, h * 0.45) << QPointF(w - 3, h - 2) << QPointF(1, h - 2);
        p.drawPolygon(front);
        break;
    }
    case ID_FILE_SAVE:
        p.setPen(Ink());
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
        p.setBrush(kPaper);
        p.drawRect(QRectF(w * 0.25, 1.5, w * 0.5, h * 0.4));
        p.setBrush(kGrey);
        p.drawRect(QRectF(w * 0.3, h * 0.6, w * 0.4, h * 0.35));
        break;
    case ID_EDIT_CUT:
        p.setPen(Ink(1.2));
        p.drawLine(QPointF(w * 0.3, 1), QPointF(w * 0.65, h * 0.65));
        p.drawLine(QPointF(w * 0.7, 1), QPointF(w * 0.35, h * 0.65));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRed, 1.5));
        p.drawEllipse(QPointF(w * 0.28, h * 0.78), w * 0.17, h * 0.17);
        p.drawEllipse(QPointF(w * 0.72, h * 0.78), w * 0.17, h * 0.17);
        break;
    case ID_EDIT_COPY:
        Page(p, QRectF(1, 1, w * 0.55, h * 0.65));
        Page(p, QRectF(w * 0.38, h * 0.32, w * 0.55, h * 0.65));
        break;
    case ID_EDIT_PASTE:
        p.setPen(Ink());
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(QRectF(1.5, 2.5, w * 0.7, h - 4));
        p.setBrush(kGrey);
        p.drawRect(QRectF(w * 0.22, 1, w * 0.3, h * 0.2));
        Page(p, QRectF(w * 0.42, h * 0.35, w * 0.52, h * 0.62));
        break;
    case ID_EDIT_UNDO: {
        QPainterPath path;
        path.moveTo(w * 0.3, h * 0.4);
        path.cubicTo(w * 0.7, h * 0.1, w * 1.0, h * 0.6, w * 0.55, h * 0.9);
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        QPolygonF head;
        head << QPointF(1, h * 0.45) << QPointF(w * 0.45, h * 0.15) << QPointF(w * 0.45, h * 0.7);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(head);
        break;
    }
    case ID_FILE_PRINT:
        // Paper, body and printed sheet each cover part of the one before, so the order makes the
        // paper seem to pass through the machine.
        Page(p, QRectF(w * 0.25, 0.5, w * 0.5, h * 0.5));
        p.setPen(Ink());
        p.setBrush(kGrey);
        p.drawRect(QRectF(1.5, h * 0.42, w - 3, h * 0.4));
        p.setBrush(kPaper);
        p.drawRect(QRectF(w * 0.25, h * 0.72, w * 0.5, h * 0.26));
        break;
    case ID_APP_ABOUT:
        p.setPen(Ink());
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(1, 0.5, w - 2, h - 1));
        p.setPen(kPaper);
        p.setFont(QFont(p.font().family(), -1, QFont::Bold));
        {
            // A pixel size taken from h lets the letter grow with the picture, whatever the
            // screen's point scale.
            QFont f = p.font();
            f.setPixelSize(static_cast<int>(h * 0.8));
            p.setFont(f);
        }
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QStringLiteral("i"));
        break;
    case ID_CONTEXT_HELP: {
        QPolygonF arrow;
        arrow << QPointF(1, 1) << QPointF(1, h * 0.8) << QPointF(w * 0.22, h * 0.6) << QPointF(w * 0.35, h * 0.95)
              << QPointF(w * 0.45, h * 0.9) << QPointF(w * 0.33, h * 0.55) << QPointF(w * 0.55, h * 0.55);
        p.setPen(Ink());
        p.setBrush(kPaper);
        p.drawPolygon(arrow);
        QFont f = p.font();
        f.setPixelSize(static_cast<int>(h * 0.8));
        f.setBold(true);
        p.setFont(f);
        p.setPen(kBlue);
        p.drawText(QRectF(w * 0.45, 0, w * 0.55, h), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case ID_PLAY_TO_SELECTION: PlayStrip(p, s, 0.0, 0.38); break;
    case ID_PLAY_BEHIND_SELECTION: PlayStrip(p, s, 0.62, 1.0); break;
    case ID_PLAY_SELECTION: PlayStrip(p, s, 0.38, 0.62); break;
    // Two parts, each a fifth of the strip: one ends where the selection starts, the other starts
    // where it ends.
    case ID_PLAY_AROUND_SELECTION: PlayStrip(p, s, 0.18, 0.38, 0.62, 0.82); break;
    case ID_PLAY_FROM_HEAD:
        PlayStrip(p, s, 0.2, 1.0);
        // Repeats PlayStrip's mapping of 0.2 to a pixel and steps back 1 to centre the 2 pixel
        // line there. If the strip's margins change, this must change with them.
        p.fillRect(QRectF(2 + (w - 4) * 0.2 - 1, h * 0.18, 2, h * 0.64), kRed);
        break;
    case ID_PLAY_ALL: PlayStrip(p, s, 0.0, 1.0); break;
    case ID_PLAY_STOP:
        p.setPen(Ink());
        p.setBrush(kRed);
        p.drawRect(QRectF(w / 2 - h * 0.3, h * 0.2, h * 0.6, h * 0.6));
        break;
    case ID_PLAY_PAUSE:
        p.setPen(Ink());
        p.setBrush(kBlue);
        p.drawRect(QRectF(w / 2 - h * 0.3, h * 0.2, h * 0.2, h * 0.6));
        p.drawRect(QRectF(w / 2 + h * 0.1, h * 0.2, h * 0.2, h * 0.6));
        break;
    case ID_PLAY_LOOP: {
        const QRectF r(w / 2 - h * 0.35, h * 0.15, h * 0.7, h * 0.7);
        p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts sixteenths of a degree, counterclockwise from three o'clock. The arc runs from
        // 100 to 390 degrees, that is 30, and leaves a gap at the upper right for the arrowhead.
        p.drawArc(r, 100 * 16, 290 * 16);
        QPolygonF head;
        head << QPointF(r.center().x() - 1, r.top() - 4) << QPointF(r.center().x() + 6, r.top())
             << QPointF(r.center().x() - 1, r.top() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(head);
        break;
    }
    case ID_ZOOM_IN: Magnifier(p, s, 1); break;
    case ID_ZOOM_NORMAL: Magnifier(p, s, 0); break;
    case ID_ZOOM_OUT: Magnifier(p, s, -1); break;
    case ID_FADE_IN: FadeShape(p, s, [](double x) { return x; }, kRed); break;
    case ID_FADE_OUT: FadeShape(p, s, [](double x) { return 1 - x; }, kRed); break;
    case ID_FADE_AUTO:
        // Rises over the first quarter, holds 1, and falls over the last: 0.125 gives 0.5 and 0.9
        // gives 0.4.
        FadeShape(p, s, [](double x) { return x < 0.25 ? x * 4 : x > 0.75 ? (1 - x) * 4 : 1.0; }, kRed);
        break;
    case ID_FADE_DELETE:
        FadeShape(p, s, [](double) { return 1.0; }, kGrey);
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w * 0.38, h * 0.2), QPointF(w * 0.62, h * 0.8));
        p.drawLine(QPointF(w * 0.62, h * 0.2), QPointF(w * 0.38, h * 0.8));
        break;
    case ID_FADE_CURVE1:
    case ID_FADE_CURVE2:
    case ID_FADE_CURVE3:
    case ID_FADE_CURVE4: {
        // The four ids must be consecutive and in this order, since their offset chooses the curve
        // and, plus one, is the number shown.
        const int kind = id - ID_FADE_CURVE1;
        FadeShape(p, s, [kind](double x) { return CMireltaDoc::FadeCurveValue(kind, static_cast<float>(x)); },
                  kBlue);
        QFont f = p.font();
        f.setPixelSize(static_cast<int>(h * 0.45));
        f.setBold(true);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(4, 2, w * 0.3, h * 0.5), Qt::AlignLeft | Qt::AlignTop, QString::number(kind + 1));
        break;
    }
    case ID_FADE_DOWN:
        FadeShape(p, s, [](double) { return 0.45; }, kGrey);
        Arrow(p, QPointF(w / 2, h * 0.1), QPointF(w / 2, h * 0.75), kRed);
        break;
    case ID_FADE_UP:
        FadeShape(p, s, [](double) { return 0.8; }, kGrey);
        Arrow(p, QPointF(w / 2, h * 0.9), QPointF(w / 2, h * 0.25), kGreen);
        break;
    case ID_MARKER_SET: Triangle(p, QRectF(2, 2, w - 4, h - 4), true, kRed); break;
    case ID_MARKER_CUE_IN: Wedge(p, QRectF(2, 2, w - 4, h - 4), true, kBlue); break;
    case ID_MARKER_PLAIN: Triangle(p, QRectF(2, 2, w - 4, h - 4), false, kRed); break;
    case ID_MARKER_CUE_OUT: Wedge(p, QRectF(2, 2, w - 4, h - 4), false, kBlue); break;
    default:
        p.setPen(Ink());
        p.setBrush(kGrey);
        p.drawEllipse(QRectF(2, 2, w - 4, h - 4));
        break;
    }
}

QIcon CToolIcons::Icon(int id, const QSize& size)
{
    QPixmap normal(size);
    normal.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixmap is read to make the other states.
        QPainter p(&normal);
        p.setRenderHint(QPainter::Antialiasing);
        Paint(id, p, size);
    }
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(Hot(normal), QIcon::Active);
    icon.addPixmap(Greyed(normal), QIcon::Disabled);
    return icon;
}

QIcon CToolIcons::AppIcon()
{
    QIcon icon;
    // Several sizes let QIcon pick a near one instead of scaling a single image a long way.
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(CAppIconPicture::Image(side)));
    return icon;
}
