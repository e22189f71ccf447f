/*
 * Packs and unpacks colours byte by byte: 0x00102030 gives red 48, green 32, blue 16; alpha is
 * dropped on the way back.
 */
#include "ViewColors.h"

ViewColors g_viewColors;

QColor ViewColors::ToQColor(uint32_t colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

uint32_t ViewColors::FromQColor(const QColor& color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}
