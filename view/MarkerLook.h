// How a marker looks wherever it is shown: cue-in and cue-out points in
// blue, plain markers in red, on the strip above the wave area and as lines
// through it.
#pragma once

#include <cstdint>

#include <QColor>

#include "FrameEntry.h"

inline QColor MarkerColor(int16_t type)
{
    return type == MARKER_CUE_IN || type == MARKER_CUE_OUT ? QColor(0, 0, 255) : QColor(255, 0, 0);
}
