/*
 * Builds and adjusts loudness frames in an ID3v2 tag held as bytes. Both writers load the tag into
 * an editor, drop the old loudness frames, add fresh ones and render the result. Reading goes the
 * other way: a raw frame is split into description and value, and the description is matched
 * against one list of names whatever its case. Writing takes its numbers from the caller, while
 * shifting derives them from the text already in the tag. On failure both return before `out` is
 * assigned.
 */
#include "LoudnessTags.h"

#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "Gain.h"
#include "Id3v2Editor.h"

namespace {

namespace Id3 = TagLib::ID3v2;

// ID, size and two flag bytes; the raw frame bytes handled here include this header, so the text
// encoding byte is at index 10.
constexpr size_t kFrameHeaderBytes = 10;
constexpr const char* kTrackGain = "REPLAYGAIN_TRACK_GAIN";
constexpr const char* kTrackPeak = "REPLAYGAIN_TRACK_PEAK";
constexpr const char* kAlbumGain = "REPLAYGAIN_ALBUM_GAIN";
constexpr const char* kAlbumPeak = "REPLAYGAIN_ALBUM_PEAK";
constexpr const char* kReference = "REPLAYGAIN_REFERENCE_LOUDNESS";
constexpr const char* kNames[] = {kTrackGain, kTrackPeak, kAlbumGain, kAlbumPeak, kReference};

std::string Upper(std::string text)
{
    // The parameter is unsigned because toupper is undefined for negative char values, which bytes
    // above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool IsReplayGainName(const std::string& description)
{
    const std::string name = Upper(description);
    return std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; }) !=
           std::end(kNames);
}

bool IsReplayGainFrame(const CId3v2Editor::RawFrame& f)
{
    std::string description, value;
    return f.id == "TXXX" && ReadUserText(f.bytes, description, value) && IsReplayGainName(description);
}

// Text of an encoded string, ASCII only: the names and numbers looked for
// here are ASCII in every encoding.
std::string Ascii(const uint8_t* p, const uint8_t* end, uint8_t encoding)
{
    std::string text;
    const size_t width = encoding == 1 || encoding == 2 ? 2 : 1;
    if (width == 2 && end - p >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        p += 2;  // byte order mark
    for (; end - p >= static_cast<ptrdiff_t>(width); p += width) {
        // Takes whichever byte of the pair is not zero, so both byte orders work without looking
        // at the mark: 54 00 and 00 54 both give "T".
        const uint8_t c = width == 2 ? (p[0] ? p[0] : p[1]) : p[0];
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// The end of the zero-terminated string at `p`.
const uint8_t* StringEnd(const uint8_t* p, const uint8_t* end, uint8_t encoding)
{
    const size_t width = encoding == 1 || encoding == 2 ? 2 : 1;
    // Steps by whole characters, so that a zero pair is only seen on a character boundary: in 41
    // 00 00 00 the string ends at offset 2, not at 1.
    for (; end - p >= static_cast<ptrdiff_t>(width); p += width)
        if (p[0] == 0 && (width == 1 || p[1] == 0))
            return p;
    return end;
}

std::string Format(const char* format, double value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void AddUserText(CId3v2Editor& editor, const char* description, const std::string& value)
{
    Id3::UserTextIdentificationFrame frame(TagLib::String::Latin1);
    frame.setDescription(description);
    frame.setText(value);
    editor.Add(frame);
}

std::string GainText(double db) { return Format("%+.2f dB", db); }
std::string PeakText(double peak) { return Format("%.6f", peak); }

} // namespace

bool ReadUserText(const std::vector<uint8_t>& frame, std::string& description, std::string& value)
{
    // Compressed, encrypted or grouped frames (format flags of either
    // version) are not plain text.
    if (frame.size() <= kFrameHeaderBytes + 1 || (frame[9] & 0xEF) != 0)
        return false;
    const uint8_t* p = frame.data() + kFrameHeaderBytes;
    const uint8_t* end = frame.data() + frame.size();
    const uint8_t encoding = *p++;
    if (encoding > 3)
        return false;
    const uint8_t* stop = StringEnd(p, end, encoding);
    description = Ascii(p, stop, encoding);
    const size_t width = encoding == 1 || encoding == 2 ? 2 : 1;
    // Without a terminator `stop` is already `end`; the value then comes out empty.
    p = std::min(end, stop + width);
    value = Ascii(p, StringEnd(p, end, encoding), encoding);
    return true;
}

bool WriteReplayGainTags(const std::vector<uint8_t>& tag, const ReplayGainValues& values, std::vector<uint8_t>& out)
{
    CId3v2Editor editor;
    if (!editor.Load(tag, 3))
        return false;
    // Must come before the additions, or it would remove them too. Old album values go even when
    // no new ones are given.
    editor.RemoveIf(IsReplayGainFrame);
    AddUserText(editor, kTrackGain, GainText(values.trackGainDb));
    AddUserText(editor, kTrackPeak, PeakText(values.trackPeak));
    if (values.album) {
        AddUserText(editor, kAlbumGain, GainText(values.albumGainDb));
        AddUserText(editor, kAlbumPeak, PeakText(values.albumPeak));
    }
    AddUserText(editor, kReference, Format("%.2f LUFS", values.referenceLufs));
    out = editor.Render();
    return true;
}

bool ShiftReplayGainTags(const std::vector<uint8_t>& tag, int steps, std::vector<uint8_t>& out)
{
    if (tag.empty())
        return false;
    CId3v2Editor editor;
    if (!editor.Load(tag, 3))
        return false;
    // Each value found, by its name, shifted.
    std::vector<std::pair<const char*, std::string>> shifted;
    for (const CId3v2Editor::RawFrame& f : editor.Frames()) {
        std::string description, value;
        if (f.id != "TXXX" || !ReadUserText(f.bytes, description, value) || !IsReplayGainName(description))
            continue;
        const std::string name = Upper(description);
        // strtod stops at the unit, so "-6.50 dB" gives -6.5; text that starts with no number
        // gives 0.
        const double v = std::strtod(value.c_str(), nullptr);
        for (const char* n : kNames) {
            if (name != n)
                continue;
            // Comparing pointers is enough, since `n` is taken from kNames, which holds these same
            // pointers.
            if (n == kTrackGain || n == kAlbumGain)
                shifted.emplace_back(n, GainText(v - DbForSteps(steps)));
            else if (n == kTrackPeak || n == kAlbumPeak)
                shifted.emplace_back(n, PeakText(v * FactorForSteps(steps)));
            else
                shifted.emplace_back(n, value);
        }
    }
    // Peaks or a reference alone do not count: without a gain the tag is left as it was.
    if (std::none_of(shifted.begin(), shifted.end(),
                     [](const auto& s) { return s.first == kTrackGain || s.first == kAlbumGain; }))
        return false;
    // Only now, as the old values had to be read first. Names come back in upper case, and a name
    // found twice is written twice.
    editor.RemoveIf(IsReplayGainFrame);
    for (const auto& [name, value] : shifted)
        AddUserText(editor, name, value);
    out = editor.Render();
    return true;
}
