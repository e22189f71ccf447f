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
    IDS_CUT_SHORT = 65102,        // "%1\nended before its end while it was read: ..."
    IDS_INDEX_DAMAGED = 65103,    // "%1\nhas a damaged frame index: ..."
    IDS_MARKS_CUT = 65104,        // "%1\nholds more markers than the 1000 that were read."
    IDS_MARKS_PAST_END = 65105,   // "%1\nhas markers beyond its last frame; they were dropped."
    IDS_SAVED_SILENT = 65106,     // "%1\nwas saved, but some of its frames are silent: ..."
    IDS_MARKER_LIMIT = 65107,     // "A file holds at most 1000 markers."
    IDS_TARGET_APPEARED = 65108,  // "%1\nwas made by another program while saving; it was kept, ..."
    IDS_CHAPTERS_LEFT_OUT = 65109, // "%1\nhas chapters that cannot be read or that begin after its audio; ..."
    IDS_CHAPTERS_OVER_LIMIT = 65110, // "%1\nhas more chapters than the 1000 markers a file holds; ..."
};

const char* EnglishString(int id);
// Replaces %1 with the argument.
std::string FormatString(const std::string& pattern, const std::string& argument);
