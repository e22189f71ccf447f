// The tags of one track of a split: the source's tags with the title and
// the track number ("n/total") set. Only those frames are made anew (by
// TagLib); every other ID3v2 frame, the ID3v1 tag's other fields and the
// APEv2 tag are carried byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "Tags.h"

struct SourceTagTexts {
    std::string artist;  // UTF-8, empty when no tag names one
    std::string album;
};

// Artist and album as the source's ID3v2 or ID3v1 tag give them.
SourceTagTexts ReadTagTexts(const TagSet& tags);

// `title` in UTF-8. A source without an ID3v2 tag gets one (ID3v2.3) with
// the title and track number; an ID3v1 tag is changed only where the
// source had one.
TagSet TrackTags(const TagSet& source, const std::string& title, uint32_t number, uint32_t total);
