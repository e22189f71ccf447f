// The program's picture: a teal tile with six cyan level bars, the level
// overview in small. One description of it serves the window icon and the
// desktop's icon files, so that the menu entry, the file manager and the
// window show the same picture.
#pragma once

#include <QByteArray>
#include <QImage>

class CAppIconPicture {
public:
    // The picture painted on a transparent square of side pixels (1..1024).
    static QImage Image(int side);
    // The same picture as an SVG document on a 256-unit square.
    static QByteArray Svg();
};
