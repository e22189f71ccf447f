#include "Positions.h"

#include <cstdio>
#include <optional>

#include "MireltaDoc.h"

namespace {

// Digits only, at most nine of them, so that no sum below can overflow.
std::optional<uint64_t> Number(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// A field after a colon: exactly two digits, below 60.
std::optional<uint64_t> Sexagesimal(std::string_view text)
{
    if (text.size() != 2)
        return std::nullopt;
    const auto value = Number(text);
    return value && *value < 60 ? value : std::nullopt;
}

// Whole seconds, optionally with a fraction: "83", "83.5", "03.004". The
// document's clock counts whole milliseconds, and a time t lies in a frame
// exactly when its whole milliseconds do, so digits past the third are cut.
std::optional<uint64_t> SecondsToMs(std::string_view text, bool twoDigits)
{
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const auto seconds = twoDigits ? Sexagesimal(whole) : Number(whole);
    if (!seconds)
        return std::nullopt;
    uint64_t ms = *seconds * 1000;
    if (dot == std::string_view::npos)
        return ms;
    const std::string_view fraction = text.substr(dot + 1);
    if (fraction.empty() || fraction.size() > 9 || !Number(fraction))
        return std::nullopt;
    uint64_t scale = 100;
    for (size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10)
        ms += static_cast<uint64_t>(fraction[i] - '0') * scale;
    return ms;
}

std::optional<uint64_t> TimeToMs(std::string_view text)
{
    if (!text.empty() && text.back() == 's')
        return SecondsToMs(text.substr(0, text.size() - 1), false);
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto head = Number(text.substr(0, colon));
    if (!head)
        return std::nullopt;
    const std::string_view rest = text.substr(colon + 1);
    const size_t second = rest.find(':');
    if (second == std::string_view::npos) {
        const auto seconds = SecondsToMs(rest, true);   // m:ss
        return seconds ? std::optional<uint64_t>(*head * 60000 + *seconds) : std::nullopt;
    }
    const auto minutes = Sexagesimal(rest.substr(0, second));   // h:mm:ss
    const auto seconds = SecondsToMs(rest.substr(second + 1), true);
    if (!minutes || !seconds)
        return std::nullopt;
    return *head * 3600000 + *minutes * 60000 + *seconds;
}

std::string DocumentExtent(const CMireltaDoc& doc)
{
    const uint32_t count = doc.GetFrameCount();
    if (count == 0)
        return "the document has no frames left";
    return "the document has frames 0-" + std::to_string(count - 1) + ", " + TimeText(doc.GetTimeAt(count)) +
           " long";
}

// The frame that plays at `ms`: the first n whose end, GetTimeAt(n + 1),
// lies after it. GetTimeAt never decreases, so a binary search finds it.
uint32_t FrameAtTime(const CMireltaDoc& doc, uint64_t ms)
{
    uint32_t low = 0, high = doc.GetFrameCount() - 1;   // the answer lies in [low, high]
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (doc.GetTimeAt(mid + 1) > ms)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

bool Resolve(const CMireltaDoc& doc, const Position& position, uint32_t& frame, std::string& error, bool insertion)
{
    const uint32_t count = doc.GetFrameCount();
    if (position.kind == Position::Kind::Frame) {
        if (position.value < count || (insertion && position.value == count)) {
            frame = static_cast<uint32_t>(position.value);
            return true;
        }
        error = "frame " + std::to_string(position.value) + " is outside the document (" + DocumentExtent(doc) + ")";
        return false;
    }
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
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned long long>(ms / 60000 % 60), static_cast<unsigned long long>(ms / 1000 % 60),
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

bool ParsePosition(std::string_view text, Position& out)
{
    if (const auto frame = Number(text)) {
        out = {Position::Kind::Frame, *frame};
        return true;
    }
    if (const auto ms = TimeToMs(text)) {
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
    if (first > last) {
        error = "the range ends (frame " + std::to_string(last) + ") before it starts (frame " +
                std::to_string(first) + ")";
        return false;
    }
    return true;
}
