// ID3v2 chapters: CHAP frames with a start and end time and a title, and
// tables of contents (CTOC) that list them in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Chapter {
    uint32_t startMs = 0;
    uint32_t endMs = 0;
    std::string title;  // UTF-8; may be empty

    // A chapter read from a tag: its element id, the whole CHAP frame as it
    // stood there, its title sub-frame and its other sub-frames (pictures,
    // links, descriptions), undone from compression and unsynchronisation.
    // Written back as `frame` while `unchanged`; otherwise with its own id
    // and sub-frames around the new times, and `titleFrame` while it is
    // `title`'s frame (empty: a title frame is made for `title`). A new
    // chapter has none of these.
    std::string elementId = {};
    std::vector<uint8_t> frame = {};
    std::vector<uint8_t> titleFrame = {};
    std::vector<uint8_t> subFrames = {};
    bool unchanged = false;
};

// The end time a chapter frame gives when it sets none of its own.
constexpr uint32_t kNoChapterEnd = 0xFFFFFFFFu;

// Whether the chapter ends at a time of its own: some writers leave the end
// at 0 or all ones, or at the start, for "until the next chapter".
inline bool HasOwnEnd(const Chapter& c)
{
    return c.endMs != kNoChapterEnd && c.endMs > c.startMs;
}

// Chapters go into at most this many CHAP frames; a tag with more is
// damaged or hostile, and reading stops there.
constexpr size_t kMaxChapters = 10000;

// Replaces the chapters of `tag` (whole ID3v2 tag bytes, or empty for a file
// without one, which gets a new version 2.3 tag) by `chapters`, in order;
// every other frame keeps its bytes. The tag's top-level table of contents
// keeps its id, flags and title and lists the chapters; other tables keep
// the chapters still there. Where every chapter and table comes out as it
// was, the tag is `tag` itself. No chapters: the CHAP and CTOC frames are
// removed. False when `tag` cannot be edited; `out` is then unchanged.
bool WriteChapters(const std::vector<uint8_t>& tag, const std::vector<Chapter>& chapters,
                   std::vector<uint8_t>& out);

// The chapters of a tag, in order of their start times. Frames that cannot
// be read (encrypted or damaged), and those past kMaxChapters, are passed
// over and counted in `leftOut`.
std::vector<Chapter> ReadChapters(const std::vector<uint8_t>& tag, uint32_t* leftOut = nullptr);
