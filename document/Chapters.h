// ID3v2 chapters: CHAP frames with a start and end time and a title, and one
// table of contents (CTOC) that lists them in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Chapter {
    uint32_t startMs = 0;
    uint32_t endMs = 0;
    std::string title;  // UTF-8; may be empty
};

// Chapters go into at most this many CHAP frames; a tag with more is
// damaged or hostile, and reading stops there.
constexpr size_t kMaxChapters = 10000;

// Replaces the chapters of `tag` (whole ID3v2 tag bytes, or empty for a file
// without one, which gets a new version 2.3 tag) by `chapters`, in order;
// every other frame keeps its bytes. No chapters: the CHAP and CTOC frames
// are removed. False when `tag` cannot be edited; `out` is then unchanged.
bool WriteChapters(const std::vector<uint8_t>& tag, const std::vector<Chapter>& chapters,
                   std::vector<uint8_t>& out);

// The chapters of a tag, in order of their start times; frames that cannot
// be read are passed over.
std::vector<Chapter> ReadChapters(const std::vector<uint8_t>& tag);
