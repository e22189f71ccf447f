#include "Strings.h"

const char* EnglishString(int id)
{
    switch (id) {
    case IDS_BAD_FORMAT: return "%1 has a bad format.";
    case IDS_DIFFERENT_LAYER: return "Different MPEG-Layer\ncan\u00B4t insert";
    case IDS_UNDO_EMPTY: return "Undo-Buffer is empty.";
    case IDS_CANT_OPEN: return "%1\ncan't open!";
    case IDS_LOADING: return "Loading ";
    case IDS_CONTAINS_MARKERS: return " contains markers.\nIf you save in plain MPEG, they will be lost!\nOk to continue?";
    case IDS_ALREADY_EXISTS: return "\nalready exists.\nOk to overwrite?";
    case IDS_SAVING: return "Saving ";
    case IDS_RAW_BITSTREAM: return "raw bitstream";
    case IDS_RIFF_BITSTREAM: return "riff bitstream";
    default: return "";
    }
}

std::string FormatString(const std::string& pattern, const std::string& argument)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '1') {
            out += argument;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
