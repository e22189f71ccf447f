// The colours of the band container and the bars in it: the bar background
// and the value fields.
#pragma once

#include <QColor>

struct BarColors {
    static QColor Background() { return QColor(123, 153, 153); }
    static QColor Field() { return QColor(230, 230, 230); }
};
