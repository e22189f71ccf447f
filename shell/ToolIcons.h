// The pictures of the tool buttons, painted once at start: for each
// command a normal, a hot (under the mouse) and a greyed image of the bar's
// image size, on a transparent ground. Pure black never appears in them.
#pragma once

#include <QIcon>
#include <QSize>

class CToolIcons {
public:
    static QIcon Icon(int id, const QSize& size);
    // The program's window icon.
    static QIcon AppIcon();
    // A check mark filling size, for a switch that is on.
    static QIcon Tick(const QSize& size);

private:
    static void Paint(int id, QPainter& p, const QSize& size);
};
