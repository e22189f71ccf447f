// Frame positions and ranges on the command line: a frame index ("1200") or
// a time ("83.5s", "1:23.456", "1:02:03.004"). A time means the frame that
// plays at that moment, so it can only be turned into an index against the
// document as it is when the operation runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CMireltaDoc;

struct Position {
    enum class Kind { Frame, Time };
    Kind kind = Kind::Frame;
    uint64_t value = 0;   // a frame index, or whole milliseconds
};

// Inclusive, "A-B".
struct PositionRange {
    Position first;
    Position last;
};

bool ParsePosition(std::string_view text, Position& out);
// "h:mm:ss.mmm".
std::string TimeText(uint64_t ms);
bool ParseRange(std::string_view text, PositionRange& out);

// The frame at `position`, which must lie inside the document. On failure
// `error` says why, in words that follow the operation's name.
bool ResolveFrame(const CMireltaDoc& doc, const Position& position, uint32_t& frame, std::string& error);
// As ResolveFrame, but a frame index may also be the frame count: the place
// behind the last frame, where an insertion appends.
bool ResolveInsertionPoint(const CMireltaDoc& doc, const Position& position, uint32_t& frame, std::string& error);
// Both ends inside the document, the first not behind the last.
bool ResolveRange(const CMireltaDoc& doc, const PositionRange& range, uint32_t& first, uint32_t& last,
                  std::string& error);
