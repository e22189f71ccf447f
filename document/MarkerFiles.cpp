#include "MarkerFiles.h"

#include <fcntl.h>
#include <libcue.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "MireltaDoc.h"
#include "TemporaryFiles.h"

namespace {

constexpr int kCueFramesPerSecond = 75;
constexpr int kMaxCueTracks = 99;
constexpr size_t kMaxMarkerFileBytes = 16u << 20;   // far beyond any real sheet or label list
constexpr unsigned kMaxImported = kMaxChapters;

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

// ---- cue sheets -------------------------------------------------------------------

// A FILE line names the document's file when the names agree, or their
// stems do (a sheet made for "album.wav" describes "album.mp3" too).
bool SameAudio(const std::string& cueFile, const std::string& docPath)
{
    const std::string a = BaseName(cueFile), b = BaseName(docPath);
    return a == b || Stem(a) == Stem(b);
}

void ImportCueSheet(CMireltaDoc& doc, const std::string& text, MarkerImport& result)
{
    Cd* cd = cue_parse_string(text.c_str());
    if (!cd) {
        result.error = "not a cue sheet libcue can read";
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
        if (!file || !SameAudio(file, doc.GetPathName())) {
            result.dropped.push_back(number + ": its FILE \"" + AsUtf8(file) + "\" is not this file");
        } else if (index < 0) {
            result.dropped.push_back(number + ": no INDEX 01");
        } else if (seconds > times.back()) {
            result.dropped.push_back(number + ": " + Seconds(seconds) + " s lies past the end (" +
                                     Seconds(times.back()) + " s)");
        } else {
            const Cdtext* cdtext = track_get_cdtext(track);
            doc.AddNamedMarker(CMireltaDoc::FrameNearestTime(times, seconds), MARKER_CUE_IN,
                               AsUtf8(cdtext ? cdtext_get(PTI_TITLE, cdtext) : nullptr));
            result.performers.push_back(AsUtf8(cdtext ? cdtext_get(PTI_PERFORMER, cdtext) : nullptr));
            ++result.added;
        }
    }
    cd_delete(cd);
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

bool CueSheet(const CMireltaDoc& doc, const std::string& audioName, std::string& text, std::string& error)
{
    const std::vector<MarkerRecord> markers = doc.GetChapterMarkers();
    if (markers.size() > kMaxCueTracks) {
        error = "a cue sheet holds at most 99 tracks, and there are " + std::to_string(markers.size()) +
                " markers to write";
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
    for (size_t i = 0; i < markers.size(); ++i) {
        char number[24];
        std::snprintf(number, sizeof number, "%02zu", i + 1);
        out << "  TRACK " << number << " AUDIO\n"
            << "    TITLE \"" << CueText(markers[i].name) << "\"\n"
            << "    INDEX 01 " << CueTime(times[markers[i].position]) << "\n";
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

void ImportLabels(CMireltaDoc& doc, const std::string& text, MarkerImport& result)
{
    result.ok = true;
    const std::vector<double> times = doc.GetFrameStartTimes();
    std::istringstream in(text);
    std::string line;
    for (unsigned number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Empty lines, and the frequency lines some editors add under a label.
        if (line.empty() || line[0] == '\\')
            continue;
        const std::string where = "line " + std::to_string(number);
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        double start = 0, end = 0;
        if (tab2 == std::string::npos ||
            !ParseSeconds(std::string_view(line).substr(0, tab1), start) ||
            !ParseSeconds(std::string_view(line).substr(tab1 + 1, tab2 - tab1 - 1), end) || end < start) {
            result.dropped.push_back(where + ": not start<TAB>end<TAB>name in seconds");
        } else if (end > times.back()) {
            result.dropped.push_back(where + ": " + Seconds(end) + " s lies past the end (" + Seconds(times.back()) +
                                     " s)");
        } else if (result.added >= kMaxImported) {
            result.dropped.push_back(where + ": more than " + std::to_string(kMaxImported) + " markers");
        } else {
            const std::string name = AsUtf8(line.c_str() + tab2 + 1);
            const uint32_t first = CMireltaDoc::FrameNearestTime(times, start);
            const uint32_t last = CMireltaDoc::FrameNearestTime(times, end);
            if (first == last) {
                doc.AddNamedMarker(first, MARKER_PLAIN, name);
                ++result.added;
            } else {
                doc.AddNamedMarker(first, MARKER_CUE_IN, name);
                doc.AddNamedMarker(last, MARKER_CUE_OUT, name);
                result.added += 2;
            }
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
                if (!used[k] && markers[k].type == MARKER_CUE_OUT)
                    end = k;
        used[end] = true;
        out += Seconds(at(markers[i])) + "\t" + Seconds(at(markers[end])) + "\t" + markers[i].name + "\n";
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

MarkerImport ImportMarkers(CMireltaDoc& doc, const std::string& path)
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
        ImportCueSheet(doc, text, result);
    else
        ImportLabels(doc, text, result);
    doc.EndMarkerStep();
    return result;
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
