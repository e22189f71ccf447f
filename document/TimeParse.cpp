#include "TimeParse.h"

#include "MireltaDoc.h"

// At most nine digits, so that no sum below can overflow.
std::optional<uint64_t> ParseDigits(std::string_view text)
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

namespace {

// A field after a colon: exactly two digits, below 60.
std::optional<uint64_t> Sexagesimal(std::string_view text)
{
    if (text.size() != 2)
        return std::nullopt;
    const auto value = ParseDigits(text);
    return value && *value < 60 ? value : std::nullopt;
}

// Whole seconds, optionally with a fraction: "83", "83.5", "03.004". The
// document's clock counts whole milliseconds, and a time t lies in a frame
// exactly when its whole milliseconds do, so digits past the third are cut.
std::optional<uint64_t> SecondsToMs(std::string_view text, bool twoDigits)
{
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const auto seconds = twoDigits ? Sexagesimal(whole) : ParseDigits(whole);
    if (!seconds)
        return std::nullopt;
    uint64_t ms = *seconds * 1000;
    if (dot == std::string_view::npos)
        return ms;
    const std::string_view fraction = text.substr(dot + 1);
    if (fraction.empty() || fraction.size() > 9 || !ParseDigits(fraction))
        return std::nullopt;
    uint64_t scale = 100;
    for (size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10)
        ms += static_cast<uint64_t>(fraction[i] - '0') * scale;
    return ms;
}

} // namespace

std::optional<uint64_t> ParseTimeMs(std::string_view text, bool bareSeconds)
{
    if (!text.empty() && text.back() == 's')
        return SecondsToMs(text.substr(0, text.size() - 1), false);
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return bareSeconds ? SecondsToMs(text, false) : std::nullopt;
    const auto head = ParseDigits(text.substr(0, colon));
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

