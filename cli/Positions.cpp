/*
 * Turns command-line text into frame positions in two steps: parsing needs no document and yields
 * a frame index or milliseconds, and resolving checks that value against the document's current
 * length. Single frames, insertion points and ranges share one resolving helper. Results come back
 * through reference arguments, with the reason for a failed resolve in `error`.
 */
#include "Positions.h"

#include <cstdio>
#include <optional>

#include "MireltaDoc.h"
#include "TimeParse.h"

namespace {

std::string DocumentExtent(const CMireltaDoc& doc)
{
    const uint32_t count = doc.GetFrameCount();
    // Without this case count - 1 would wrap to 4294967295.
    if (count == 0)
        return "the document has no frames left";
    return "the document has frames 0-" + std::to_string(count - 1) + ", " + TimeText(doc.GetTimeAt(count)) +
           " long";
}

bool Resolve(const CMireltaDoc& doc, const Position& position, uint32_t& frame, std::string& error, bool insertion)
{
    const uint32_t count = doc.GetFrameCount();
    if (position.kind == Position::Kind::Frame) {
        // Compared in 64 bits before the cast, so no large value is cut down to a valid index.
        // With 100 frames, 99 resolves, and 100 only as an insertion point.
        if (position.value < count || (insertion && position.value == count)) {
            frame = static_cast<uint32_t>(position.value);
            return true;
        }
        error = "frame " + std::to_string(position.value) + " is outside the document (" + DocumentExtent(doc) + ")";
        return false;
    }
    // GetTimeAt(count) is where the last frame ends, so nothing plays at that time. Insertion gets
    // no exception here.
    if (count == 0 || position.value >= doc.GetTimeAt(count)) {
        error = "time " + TimeText(position.value) + " is at or past the end (" + DocumentExtent(doc) + ")";
        return false;
    }
    frame = FrameAtTime(doc, position.value);
    return true;
}

} // namespace

std::string TimeText(uint64_t ms)
{
    char text[48];
    // Hours are not wrapped: 3723004 gives "1:02:03.004".
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned long long>(ms / 60000 % 60), static_cast<unsigned long long>(ms / 1000 % 60),
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

bool ParsePosition(std::string_view text, Position& out)
{
    // Plain digits are tried first, so "90" is frame 90, not a time.
    if (const auto frame = ParseDigits(text)) {
        out = {Position::Kind::Frame, *frame};
        return true;
    }
    if (const auto ms = ParseTimeMs(text, false)) {
        out = {Position::Kind::Time, *ms};
        return true;
    }
    return false;
}

bool ParseRange(std::string_view text, PositionRange& out)
{
    const size_t dash = text.find('-');
    return dash != std::string_view::npos && ParsePosition(text.substr(0, dash), out.first) &&
           ParsePosition(text.substr(dash + 1), out.last);
}

bool ResolveFrame(const CMireltaDoc& doc, const Position& position, uint32_t& frame, std::string& error)
{
    return Resolve(doc, position, frame, error, false);
}

bool ResolveInsertionPoint(const CMireltaDoc& doc, const Position& position, uint32_t& frame, std::string& error)
{
    return Resolve(doc, position, frame, error, true);
}

bool ResolveRange(const CMireltaDoc& doc, const PositionRange& range, uint32_t& first, uint32_t& last,
                  std::string& error)
{
    if (!ResolveFrame(doc, range.first, first, error) || !ResolveFrame(doc, range.last, last, error))
        return false;
    // Compared as frames, so "0:10-500" can mix both kinds. Equal ends are a range of one frame.
    if (first > last) {
        error = "the range ends (frame " + std::to_string(last) + ") before it starts (frame " +
                std::to_string(first) + ")";
        return false;
    }
    return true;
}
