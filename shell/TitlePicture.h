// The program's title picture, 496 x 298 pixels: the name, a line on what
// the program does, a row of level bars and the credits. It is painted,
// not loaded, so it is sharp at any screen scale. The about box shows it
// behind its version line; the splash shows it framed while the program
// starts.
#pragma once

#include <QSize>

class QPainter;

class CTitlePicture {
public:
    static constexpr int kWidth = 496;
    static constexpr int kHeight = 298;
    static QSize Size() { return QSize(kWidth, kHeight); }
    // The band the about box keeps free for its version line.
    static constexpr int kVersionTop = 192;
    static constexpr int kVersionHeight = 20;

    // Paints the picture with its top left corner at the painter's origin.
    static void Paint(QPainter& painter);
};
