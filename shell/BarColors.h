// The colours of the band container and the bars in it: the bar background,
// the value fields, and a field whose typed text was refused.
#pragma once

#include <QColor>

struct BarColors {
    static QColor Background() { return QColor(123, 153, 153); }
    static QColor Field() { return QColor(230, 230, 230); }
    static QColor Refused() { return QColor(255, 176, 176); }
};
