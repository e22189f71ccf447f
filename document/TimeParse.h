// Times as people type them and the command line takes them: "83.5s",
// "1:23.456", "1:02:03.004", and where nothing else is meant, a bare number
// of seconds ("83.5").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class CMireltaDoc;

// Digits only ("1200"); nothing for anything else.
std::optional<uint64_t> ParseDigits(std::string_view text);

// Whole milliseconds; digits past the third of a fraction are cut, since
// the document's clock counts whole milliseconds. Nothing for a text that
// is none of the forms.
std::optional<uint64_t> ParseTimeMs(std::string_view text, bool bareSeconds);

// The frame that plays at `ms`, which lies below the document's length.
uint32_t FrameAtTime(const CMireltaDoc& doc, uint64_t ms);
