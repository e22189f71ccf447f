/*
 * Maps message ids to English texts and fills a value into them. A text from EnglishString that
 * holds %1 is a pattern for FormatString, which puts its argument there; neither function keeps
 * state.
 */
#include "Strings.h"

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* EnglishString(int id)
{
    switch (id) {
    case IDS_BAD_FORMAT: return "%1 has a bad format.";
    case IDS_DIFFERENT_LAYER: return "Different MPEG-Layer\ncan\u00B4t insert";
    case IDS_UNDO_EMPTY: return "Undo-Buffer is empty.";
    case IDS_CANT_OPEN: return "%1\ncan't open!";
    // This text has no %1, so FormatString would drop the argument; the blank at its end leaves
    // room for text appended to it.
    case IDS_LOADING: return "Loading ";
    case IDS_CONTAINS_MARKERS: return " contains markers.\nIf you save in plain MPEG, they will be lost!\nOk to continue?";
    case IDS_ALREADY_EXISTS: return "\nalready exists.\nOk to overwrite?";
    case IDS_SAVING: return "Saving ";
    case IDS_RAW_BITSTREAM: return "raw bitstream";
    case IDS_RIFF_BITSTREAM: return "riff bitstream";
    case IDS_CUT_SHORT:
        return "%1\nended before its end while it was read: it has changed or cannot be read. Nothing of it "
               "was loaded.";
    case IDS_INDEX_DAMAGED:
        return "%1\nhas a damaged frame index: frames it names that the file does not hold are silent.";
    // The limit is spelled out here and in two texts below, so a new limit means editing all
    // three.
    case IDS_MARKS_CUT: return "%1\nholds more markers than the 1000 that were read.";
    case IDS_MARKS_PAST_END: return "%1\nhas markers beyond its last frame; they were dropped.";
    case IDS_SAVED_SILENT:
        return "%1\nwas saved, but some of its frames are silent: their data was not in the source file.";
    case IDS_MARKER_LIMIT: return "A file holds at most 1000 markers.";
    case IDS_TARGET_APPEARED:
        return "%1\nwas made by another program while saving; it was kept, and nothing was saved.";
    case IDS_CHAPTERS_LEFT_OUT:
        return "%1\nhas chapters that cannot be read (encrypted or damaged) or that begin after its audio; "
               "they were left out.";
    case IDS_CHAPTERS_OVER_LIMIT:
        return "%1\nhas more chapters than the 1000 markers a file holds; the rest were left out.";
    // An unknown id gives an empty text, not null, so the result can always become a std::string.
    default: return "";
    }
}

std::string FormatString(const std::string& pattern, const std::string& argument)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Only the pattern is scanned, so a %1 inside the argument stays: "%1 has" with "a%1.mp3"
        // gives "a%1.mp3 has". A lone % at the end is copied as it is.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '1') {
            out += argument;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
