// Tags that travel with an MP3 file outside its frames: an ID3v2 tag in
// front, an APEv2 tag and an ID3v1 tag at the end. Saving carries them over
// byte for byte; nothing here interprets more than the title and artist.
#pragma once

#include <string>
#include <vector>

#include "InputFile.h"

struct TagSet {
    std::vector<uint8_t> id3v2;  // whole tag: header, frames, padding, footer
    std::vector<uint8_t> ape;    // whole APEv2 tag: header (when present), items, footer
    std::vector<uint8_t> id3v1;  // the 128 bytes starting "TAG"
    std::string title;           // UTF-8, empty when no tag names one
    std::string artist;

    bool Empty() const { return id3v2.empty() && ape.empty() && id3v1.empty(); }
};

constexpr uint32_t kId3v2HeaderBytes = 10;  // also the size of its footer

// The whole length of the ID3v2 tag whose 10-byte header `header` is
// (header, body and footer), 0 when it is none.
uint64_t Id3v2Length(const uint8_t* header);

// Finds the tags of a plain MP3 file, or the "id3 " chunk of a RIFF file.
// A damaged or absent tag is left empty; returns false only when the file
// could not be read.
bool ReadTags(CInputFile& file, TagSet& tags);
