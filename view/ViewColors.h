// The six colours every view draws with, as 0x00BBGGRR values (red in the
// lowest byte), named by the profile entries that keep them. They are
// process-wide: the main frame reads them from the profile when it is created
// and changes them by the colour commands; each view builds its brushes from
// them.
#pragma once

#include <cstdint>

#include <QColor>

struct ViewColors {
    uint32_t playHead = 0x000000FF;          // "ColorTonkopf", RGB(255,0,0)
    uint32_t streamBackground = 0x00ACA59D;  // "ColorStreamBackground", RGB(157,165,172)
    uint32_t streamAmplitude = 0x00808000;   // "ColorStreamAmplitude", RGB(0,128,128)
    uint32_t markerBackground = 0x00C0C0C0;  // "ColorMarkerBackground", RGB(192,192,192)
    uint32_t markerAmplitude = 0x00FFFF00;   // "ColorMarkerAmplitude", RGB(0,255,255)
    uint32_t cutEdge = 0x00FFFFFF;           // "ColorCutedge", RGB(255,255,255)

    static QColor ToQColor(uint32_t colorRef);
    static uint32_t FromQColor(const QColor& color);
};

extern ViewColors g_viewColors;
