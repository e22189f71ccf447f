#include "MarkerFiles.h"

#include <fcntl.h>
#include <libcue.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

#include "MireltaDoc.h"
#include "Regions.h"
#include "TemporaryFiles.h"

namespace {

constexpr int kCueFramesPerSecond = 75;
constexpr int kMaxCueTracks = 99;
constexpr int kCueSecondsPerMinute = 60;
constexpr size_t kMaxMarkerFileBytes = 16u << 20;   // far beyond any real sheet or label list
constexpr size_t kMaxParserMessageBytes = 64u << 10;

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Stem(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool ValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<uint8_t>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// Sheets written on other systems are often Latin-1.
std::string AsUtf8(const char* text)
{
    std::string s = text ? text : "";
    if (ValidUtf8(s))
        return s;
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Only a regular file is read, and no more of it than a marker file may
// hold: a device or a FIFO could give bytes without end, or none ever. The
// open does not wait for a FIFO's writer.
bool ReadWhole(const std::string& path, std::string& text, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        error = path + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode))
        error = path + ": " + (S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    else if (static_cast<uint64_t>(info.st_size) > kMaxMarkerFileBytes)
        error = path + ": too large for a marker file (more than " + std::to_string(kMaxMarkerFileBytes >> 20) +
                " MB)";
    // One byte more than the file has, so that its end is seen; more room
    // is made when it grows while it is read, up to one byte over the limit.
    text.resize(error.empty() ? static_cast<size_t>(info.st_size) + 1 : 0);
    size_t got = 0;
    while (error.empty() && got <= kMaxMarkerFileBytes) {
        if (got == text.size())
            text.resize(std::min(2 * text.size(), kMaxMarkerFileBytes + 1));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = path + ": " + std::strerror(errno);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file that grew while it was read.
    if (error.empty() && got > kMaxMarkerFileBytes)
        error = path + ": too large for a marker file";
    text.resize(error.empty() ? got : 0);
    return error.empty();
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

// The text's lines, without line ends (LF or CRLF), a leading UTF-8 byte
// order mark left out.
std::vector<std::string_view> Lines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string LineText(size_t index)
{
    return "line " + std::to_string(index + 1);
}

// ---- cue sheets -------------------------------------------------------------------

// A FILE line names the document's file when the names agree, or their
// stems do (a sheet made for "album.wav" describes "album.mp3" too).
bool SameAudio(const std::string& cueFile, const std::string& docPath)
{
    const std::string a = BaseName(cueFile), b = BaseName(docPath);
    return a == b || Stem(a) == Stem(b);
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    for (size_t at = line.find_first_not_of(" \t"); at != std::string_view::npos;
         at = line.find_first_not_of(" \t", at)) {
        const size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// mm:ss:ff with seconds below 60 and frames below 75.
bool ValidCueTime(std::string_view text)
{
    unsigned parts[3] = {};
    for (unsigned k = 0; k < 3; ++k) {
        const size_t end = k < 2 ? text.find(':') : text.size();
        if (end == 0 || end == std::string_view::npos || end > 4)
            return false;
        const auto [stop, ec] = std::from_chars(text.data(), text.data() + end, parts[k]);
        if (ec != std::errc() || stop != text.data() + end)
            return false;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return parts[1] < kCueSecondsPerMinute && parts[2] < kCueFramesPerSecond;
}

// What libcue takes without a word but must not be imported: more tracks
// than a sheet holds, and times that are none. False with the line named.
bool CheckCueLines(const std::vector<std::string_view>& lines, std::string& error)
{
    int tracks = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string_view> words = Words(lines[i]);
        if (words.empty())
            continue;
        if (words[0] == "TRACK" && ++tracks > kMaxCueTracks) {
            error = LineText(i) + ": a cue sheet holds at most 99 tracks";
            return false;
        }
        const bool timed = words[0] == "INDEX" || words[0] == "PREGAP" || words[0] == "POSTGAP";
        const size_t at = words[0] == "INDEX" ? 2 : 1;
        if (timed && words.size() > at && !ValidCueTime(words[at])) {
            error = LineText(i) + ": \"" + std::string(words[at]) +
                    "\" is not a time mm:ss:ff (seconds below 60, frames below 75)";
            return false;
        }
    }
    return true;
}

// libcue writes what its parser dislikes to standard error itself. While
// it parses, that goes to a file of ours instead.
class CParserMessages {
public:
    CParserMessages()
    {
        std::fflush(stderr);
        m_file = memfd_create("libcue-messages", MFD_CLOEXEC);
        m_saved = m_file >= 0 ? dup(STDERR_FILENO) : -1;
        if (m_saved >= 0 && dup2(m_file, STDERR_FILENO) < 0) {
            close(m_saved);
            m_saved = -1;
        }
    }
    ~CParserMessages()
    {
        Restore();
        if (m_file >= 0)
            close(m_file);
    }
    CParserMessages(const CParserMessages&) = delete;
    CParserMessages& operator=(const CParserMessages&) = delete;

    // Puts standard error back and gives what the parser wrote (the first
    // kMaxParserMessageBytes of it).
    std::string Restore()
    {
        if (m_saved < 0)
            return "";
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
        std::string text(kMaxParserMessageBytes, '\0');
        const ssize_t n = pread(m_file, text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return text;
    }

private:
    int m_file = -1;
    int m_saved = -1;
};

// libcue's reading of `text`; nullptr when it refused the sheet or
// complained about any of it.
Cd* ParseCapturing(const std::string& text, std::string& said)
{
    CParserMessages messages;
    Cd* cd = cue_parse_string(text.c_str());
    said = messages.Restore();
    if (!said.empty() && cd) {
        cd_delete(cd);
        cd = nullptr;
    }
    return cd;
}

// libcue's first complaint about `text`, with the place it gives ("N: ...")
// counted from the start of the text: libcue counts on from where its
// last parse ended, which the complaint about an empty text tells.
Cd* ParseQuietly(const std::string& text, std::string& complaint)
{
    std::string before, said;
    if (Cd* none = ParseCapturing("", before))
        cd_delete(none);
    Cd* cd = ParseCapturing(text, said);
    complaint = said.substr(0, said.find('\n'));
    long start = 0, at = 0;
    const char* said0 = complaint.c_str();
    const auto startRead = std::from_chars(before.data(), before.data() + before.size(), start);
    const auto atRead = std::from_chars(said0, said0 + complaint.size(), at);
    if (startRead.ec == std::errc() && atRead.ec == std::errc())
        complaint = std::to_string(at - start) + std::string(atRead.ptr);
    return cd;
}

// The line of libcue's first complaint about the sheet: the shortest run
// of leading lines that draws the same complaint (a complaint names the
// character or libcue's own count of where it is, which a shorter run,
// ending early, cannot give).
size_t FirstBadLine(const std::vector<std::string_view>& lines, const std::string& complaint)
{
    auto complains = [&](size_t count) {
        std::string prefix, said;
        for (size_t i = 0; i < count; ++i)
            prefix.append(lines[i]).push_back('\n');
        if (Cd* cd = ParseQuietly(prefix, said))
            cd_delete(cd);
        return said == complaint;
    };
    size_t good = 0, bad = lines.size();
    while (bad - good > 1) {
        const size_t middle = good + (bad - good) / 2;
        (complains(middle) ? bad : good) = middle;
    }
    return bad - 1;
}

void ImportCueSheet(CMireltaDoc& doc, const std::string& text, bool anyFile, MarkerImport& result)
{
    const std::vector<std::string_view> lines = Lines(text);
    if (!CheckCueLines(lines, result.error))
        return;
    std::string clean;
    for (std::string_view line : lines)
        clean.append(line).push_back('\n');
    std::string complaint;
    Cd* cd = ParseQuietly(clean, complaint);
    if (!cd) {
        result.error = lines.empty()       ? "not a cue sheet: the file is empty"
                       : complaint.empty() ? "not a cue sheet libcue can read"
                                           : LineText(FirstBadLine(lines, complaint)) + ": not a cue sheet line";
        return;
    }
    result.ok = true;
    const std::vector<double> times = doc.GetFrameStartTimes();
    const int tracks = cd_get_ntrack(cd);
    for (int i = 1; i <= tracks; ++i) {
        Track* track = cd_get_track(cd, i);
        if (!track)
            continue;
        const std::string number = "track " + std::to_string(i);
        const char* file = track_get_filename(track);
        const long index = track_get_index(track, 1);
        const double seconds = static_cast<double>(index) / kCueFramesPerSecond;
        if (!anyFile && (!file || !SameAudio(file, doc.GetPathName()))) {
            result.dropped.push_back(number + ": its FILE \"" + AsUtf8(file) + "\" is not this file");
            ++result.otherFile;
        } else if (index < 0) {
            result.dropped.push_back(number + ": no INDEX 01");
        } else if (seconds > times.back()) {
            result.dropped.push_back(number + ": " + Seconds(seconds) + " s lies past the end (" +
                                     Seconds(times.back()) + " s)");
        } else {
            const Cdtext* cdtext = track_get_cdtext(track);
            if (!doc.AddNamedMarker(CMireltaDoc::FrameNearestTime(times, seconds), MARKER_CUE_IN,
                                    AsUtf8(cdtext ? cdtext_get(PTI_TITLE, cdtext) : nullptr))) {
                ++result.overLimit;
                continue;
            }
            result.performers.push_back(AsUtf8(cdtext ? cdtext_get(PTI_PERFORMER, cdtext) : nullptr));
            ++result.added;
        }
    }
    cd_delete(cd);
}

// The FILE names of a cue sheet, in order, read line by line.
std::vector<std::string> CueFileNames(const std::string& text)
{
    std::vector<std::string> names;
    for (std::string_view line : Lines(text)) {
        const size_t at = line.find_first_not_of(" \t");
        if (at == std::string_view::npos || line.substr(at, 5) != "FILE ")
            continue;
        std::string_view rest = line.substr(at + 5);
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        const bool quoted = rest.starts_with('"');
        if (quoted)
            rest.remove_prefix(1);
        const size_t end = quoted ? rest.find('"') : rest.find_first_of(" \t");
        names.push_back(AsUtf8(std::string(rest.substr(0, end)).c_str()));
    }
    return names;
}

// No escape exists for a quote inside a quoted cue sheet field.
std::string CueText(const std::string& text)
{
    std::string out = text;
    std::replace(out.begin(), out.end(), '"', '\'');
    return out;
}

std::string CueTime(double seconds)
{
    const long frames = std::lround(seconds * kCueFramesPerSecond);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", frames / (60 * kCueFramesPerSecond),
                  frames / kCueFramesPerSecond % 60, frames % kCueFramesPerSecond);
    return text;
}

// One TRACK per track the markers make (MarkerRegions), titled as the
// track is. Audio that belongs to no track (in front of the first, or
// between a cue-out and the next cue-in) is the next track's pregap, from
// INDEX 00 on.
bool CueSheet(const CMireltaDoc& doc, const std::string& audioName, std::string& text, std::string& error)
{
    const std::vector<TrackRegion> regions = MarkerRegions(doc);
    if (regions.size() > kMaxCueTracks) {
        error = "a cue sheet holds at most 99 tracks, and the markers make " + std::to_string(regions.size()) +
                " tracks";
        return false;
    }
    const std::vector<double> times = doc.GetFrameStartTimes();
    std::ostringstream out;
    const TagSet& tags = doc.GetTags();
    if (!tags.artist.empty())
        out << "PERFORMER \"" << CueText(tags.artist) << "\"\n";
    if (!tags.title.empty())
        out << "TITLE \"" << CueText(tags.title) << "\"\n";
    out << "FILE \"" << CueText(audioName) << "\" MP3\n";
    const auto total = static_cast<uint32_t>(regions.size());
    uint32_t free = 0;   // the first frame no track before holds
    for (uint32_t k = 0; k < total; ++k) {
        const TrackRegion& r = regions[k];
        const std::string start = CueTime(times[r.first]), gap = CueTime(times[free]);
        out << "  TRACK " << PaddedNumber(k + 1, kMaxCueTracks) << " AUDIO\n"
            << "    TITLE \"" << CueText(TrackTitle(r, k + 1, total, doc.GetTrackWord())) << "\"\n";
        if (gap != start)
            out << "    INDEX 00 " << gap << "\n";
        out << "    INDEX 01 " << start << "\n";
        free = r.last + 1;
    }
    text = out.str();
    return true;
}

// ---- label files ------------------------------------------------------------------

bool ParseSeconds(std::string_view field, double& value)
{
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size() && std::isfinite(value) && value >= 0;
}

// A label is a point (start = end) or a region. A point is a plain marker
// unless its name starts with one of these tags, which give the kind of a
// cue point that has no partner to make a region with (a plain marker
// whose name starts with a tag is written with "marker:" in front).
struct LabelTag {
    std::string_view tag;
    int16_t type;
};
constexpr LabelTag kLabelTags[] = {
    {"cue-in:", MARKER_CUE_IN},
    {"cue-out:", MARKER_CUE_OUT},
    {"marker:", MARKER_PLAIN},
};

// The kind a point label stands for; its name loses the tag.
int16_t PointKind(std::string& name)
{
    for (const LabelTag& t : kLabelTags) {
        if (name.starts_with(t.tag)) {
            name.erase(0, t.tag.size());
            return t.type;
        }
    }
    return MARKER_PLAIN;
}

std::string PointName(const MarkerRecord& m)
{
    const std::string name = m.name;
    const bool tagged = std::any_of(std::begin(kLabelTags), std::end(kLabelTags),
                                    [&](const LabelTag& t) { return name.starts_with(t.tag); });
    for (const LabelTag& t : kLabelTags)
        if (t.type == m.type && (m.type != MARKER_PLAIN || tagged))
            return std::string(t.tag) + name;
    return name;
}

// The name a marker of this type gets without one of its own.
bool NumberedName(const std::string& name, int16_t type)
{
    const std::string_view stem = type == MARKER_CUE_IN ? "Cue in " : type == MARKER_CUE_OUT ? "Cue out " : "Marker ";
    return name.size() > stem.size() && name.starts_with(stem) &&
           name.find_first_not_of("0123456789", stem.size()) == std::string::npos;
}

// A cue-in and the cue-out after it are one region when one name serves
// both: the same name, or each its kind's numbered one.
bool OneRegion(const MarkerRecord& in, const MarkerRecord& out)
{
    return std::string_view(in.name) == out.name || (NumberedName(in.name, in.type) && NumberedName(out.name, out.type));
}

// Line ends and tabs would split a label's line.
std::string LabelText(std::string name)
{
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return name;
}

// Adds the markers of one label; false, adding nothing, when the document
// has no room for all of them.
bool AddLabel(CMireltaDoc& doc, uint32_t first, uint32_t last, std::string name, MarkerImport& result)
{
    if (first == last) {
        const int16_t type = PointKind(name);
        if (!doc.AddNamedMarker(first, type, name))
            return false;
        ++result.added;
        return true;
    }
    if (doc.GetMarkerCount() + 2 > static_cast<int>(kMaxMarkers))
        return false;
    doc.AddNamedMarker(first, MARKER_CUE_IN, name);
    // A region named as numbered cue-ins are gives its cue-out the name of
    // its own kind.
    doc.AddNamedMarker(last, MARKER_CUE_OUT, NumberedName(name, MARKER_CUE_IN) ? "" : name);
    result.added += 2;
    return true;
}

void ImportLabels(CMireltaDoc& doc, const std::string& text, MarkerImport& result)
{
    result.ok = true;
    const std::vector<double> times = doc.GetFrameStartTimes();
    const std::vector<std::string_view> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Empty lines, and the frequency lines some editors add under a label.
        if (line.empty() || line[0] == '\\')
            continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        double start = 0, end = 0;
        if (tab2 == std::string::npos || !ParseSeconds(line.substr(0, tab1), start) ||
            !ParseSeconds(line.substr(tab1 + 1, tab2 - tab1 - 1), end) || end < start) {
            result.dropped.push_back(LineText(i) + ": not start<TAB>end<TAB>name in seconds");
        } else if (end > times.back()) {
            result.dropped.push_back(LineText(i) + ": " + Seconds(end) + " s lies past the end (" +
                                     Seconds(times.back()) + " s)");
        } else {
            const uint32_t first = CMireltaDoc::FrameNearestTime(times, start);
            const uint32_t last = CMireltaDoc::FrameNearestTime(times, end);
            if (!AddLabel(doc, first, last, AsUtf8(std::string(line.substr(tab2 + 1)).c_str()), result))
                result.overLimit += first == last ? 1 : 2;
        }
    }
}

std::string Labels(const CMireltaDoc& doc)
{
    std::vector<MarkerRecord> markers = doc.GetMarkers();
    std::stable_sort(markers.begin(), markers.end(),
                     [](const MarkerRecord& a, const MarkerRecord& b) { return a.position < b.position; });
    const std::vector<double> times = doc.GetFrameStartTimes();
    auto at = [&](const MarkerRecord& m) { return times[std::min<size_t>(m.position, times.size() - 1)]; };
    std::vector<bool> used(markers.size(), false);
    std::string out;
    for (size_t i = 0; i < markers.size(); ++i) {
        if (used[i])
            continue;
        size_t end = i;
        if (markers[i].type == MARKER_CUE_IN)
            for (size_t k = i + 1; k < markers.size() && end == i; ++k)
                if (!used[k] && markers[k].type == MARKER_CUE_OUT && markers[k].position > markers[i].position)
                    end = k;
        // A cue-out whose name the region would lose is a point of its own.
        if (end != i && !OneRegion(markers[i], markers[end]))
            end = i;
        used[i] = used[end] = true;
        const std::string name = end == i ? PointName(markers[i]) : std::string(markers[i].name);
        out += Seconds(at(markers[i])) + "\t" + Seconds(at(markers[end])) + "\t" + LabelText(name) + "\n";
    }
    return out;
}

} // namespace

MarkerFileKind MarkerFileKindOf(const std::string& path)
{
    const std::string name = BaseName(path);
    const size_t dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "cue" ? MarkerFileKind::CueSheet : MarkerFileKind::Labels;
}

MarkerImport ImportMarkers(CMireltaDoc& doc, const std::string& path, bool anyFile)
{
    MarkerImport result;
    std::string text;
    if (!doc.HasFrames()) {
        result.error = "the document has no frames";
        return result;
    }
    if (!ReadWhole(path, text, result.error))
        return result;
    // The markers of one file are one step to undo.
    doc.BeginMarkerStep();
    if (MarkerFileKindOf(path) == MarkerFileKind::CueSheet)
        ImportCueSheet(doc, text, anyFile, result);
    else
        ImportLabels(doc, text, result);
    doc.EndMarkerStep();
    return result;
}

std::string CueSheetOtherFile(const CMireltaDoc& doc, const std::string& path)
{
    std::string text, error;
    if (MarkerFileKindOf(path) != MarkerFileKind::CueSheet || !ReadWhole(path, text, error))
        return "";
    for (const std::string& name : CueFileNames(text))
        if (!SameAudio(name, doc.GetPathName()))
            return name;
    return "";
}

bool MarkerFileText(const CMireltaDoc& doc, const std::string& path, const std::string& audioName,
                    std::string& text, std::string& error)
{
    if (MarkerFileKindOf(path) == MarkerFileKind::CueSheet)
        return CueSheet(doc, audioName, text, error);
    text = Labels(doc);
    return true;
}

bool ExportMarkers(const CMireltaDoc& doc, const std::string& path, const std::string& audioName,
                   std::string& error, bool replace)
{
    std::string text;
    if (!MarkerFileText(doc, path, audioName, text, error))
        return false;
    if (CTemporaryFiles::WriteWhole(path, text, replace, error))
        return true;
    error = path + ": " + error;
    return false;
}
