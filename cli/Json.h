// Machine-readable output: JSON texts and numbers, as ffprobe-style
// consumers expect them (UTF-8 strings, control characters escaped; no
// infinity in JSON, so a value without a figure is null).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

inline std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// `digits` after the point; null for an infinite or undefined value.
inline std::string JsonNumber(double value, int digits = 2)
{
    if (!std::isfinite(value))
        return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}
