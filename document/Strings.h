// Texts the document shows, by their string ids. The shell translates them;
// these are the English originals.
#pragma once

#include <string>

enum : int {
    IDS_BAD_FORMAT = 61877,       // "%1 has a bad format."
    IDS_DIFFERENT_LAYER = 65013,  // "Different MPEG-Layer\ncan´t insert"
    IDS_CONTAINS_MARKERS = 65014, // " contains markers.\nIf you save in plain MPEG, they will be lost!\nOk to continue?"
    IDS_ALREADY_EXISTS = 65017,   // "\nalready exists.\nOk to overwrite?"
    IDS_UNDO_EMPTY = 65016,       // "Undo-Buffer is empty."
    IDS_CANT_OPEN = 65018,        // "%1\ncan't open!"
    IDS_LOADING = 65019,          // "Loading "
    IDS_SAVING = 65020,           // "Saving "
    IDS_RAW_BITSTREAM = 65022,    // "raw bitstream"
    IDS_RIFF_BITSTREAM = 65023,   // "riff bitstream"
};

const char* EnglishString(int id);
// Replaces %1 with the argument.
std::string FormatString(const std::string& pattern, const std::string& argument);
