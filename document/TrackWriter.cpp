/*
 * Turns the regions of a split into titled, named tracks and saves each one as a raw bitstream
 * file. PlanTracks works out the plans, and ExistingTracks and UnwritableTracks check their paths
 * on disk without changing anything. WriteTracks then saves the plans in order and stops at the
 * first failure or cancellation. PlanTracks leaves `replace` false, so a caller that wants
 * existing files overwritten sets it in the plans before writing.
 */
#include "TrackWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "MireltaDoc.h"
#include "RangeSource.h"
#include "TemporaryFiles.h"
#include "TrackTags.h"

namespace {

// Only the last extension goes: "/music/live.set.mp3" gives "live.set". A name whose only dot is
// its first character is kept whole.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A file name of the text: no folder separators or control characters, no
// leading dot (a hidden file), never empty.
std::string FileName(std::string name, const std::string& fallback)
{
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and be
    // taken for control characters.
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (!name.empty() && name.front() == '.')
        name.front() = '_';
    return name.empty() ? fallback : name;
}

// Goes through the pattern once and does not scan inserted texts again, so a title holding "%n"
// keeps it. "%n %t" with "03" and "Intro" gives "03 Intro".
std::string Expand(const std::string& pattern, const std::string& number, const std::string& title,
                   const SourceTagTexts& texts, const std::string& base)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign at the very end has no letter after it and stands for itself.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        switch (pattern[++i]) {
        case 'n': out += number; break;
        case 't': out += title; break;
        case 'a': out += texts.artist; break;
        case 'b': out += texts.album; break;
        case 'f': out += base; break;
        case '%': out += '%'; break;
        // An unknown letter is kept together with its percent sign.
        default: out += '%'; out += pattern[i]; break;
        }
    }
    return out;
}

// The chapters that begin inside a track, at their times in it; they end
// with it at the latest.
std::vector<Chapter> TrackChapters(const std::vector<Chapter>& all, uint32_t fromMs, uint32_t toMs)
{
    std::vector<Chapter> out;
    for (Chapter c : all) {
        // The end is exclusive, so a chapter starting exactly where two tracks meet goes to the
        // second one only. One that began before the track is left out even if it reaches into it.
        if (c.startMs < fromMs || c.startMs >= toMs)
            continue;
        c.startMs -= fromMs;
        // In a track from 60000 to 180000, a chapter from 90000 to 200000 becomes 30000 to 120000.
        c.endMs = std::min(c.endMs, toMs) - fromMs;
        c.unchanged = false;
        out.push_back(std::move(c));
    }
    return out;
}

uint32_t Milliseconds(double seconds)
{
    // Rounds to the nearest millisecond; the cap keeps the result within 32 bits.
    return static_cast<uint32_t>(std::min<long long>(std::llround(seconds * 1000.0), UINT32_MAX - 1));
}

// The track's tags; where the source is saved with chapters, the track
// holds those that begin inside it, or none.
TagSet TrackTagSet(const CMireltaDoc& doc, const TrackPlan& p, uint32_t count, const std::vector<Chapter>& chapters,
                   const std::vector<double>& times)
{
    TagSet tags = TrackTags(doc.GetTags(), p.title, p.number, count);
    std::vector<uint8_t> chaptered;
    // `last` is inclusive, so the track ends where frame last + 1 starts; for the document's last
    // frame, `times` must hold one entry beyond the frames. The tag from TrackTags stays as it is
    // unless WriteChapters succeeds.
    if (doc.WritesChapters() &&
        WriteChapters(tags.id3v2,
                      TrackChapters(chapters, Milliseconds(times[p.region.first]), Milliseconds(times[p.region.last + 1])),
                      chaptered))
        tags.id3v2 = std::move(chaptered);
    return tags;
}

} // namespace

bool PlanTracks(const CMireltaDoc& doc, const std::vector<TrackRegion>& regions, const std::string& folder,
                const std::string& nameTemplate, std::vector<TrackPlan>& plans, std::string& error)
{
    plans.clear();
    const SourceTagTexts texts = ReadTagTexts(doc.GetTags());
    const std::string base = BaseName(doc.GetPathName());
    const auto total = static_cast<uint32_t>(regions.size());
    std::set<std::string> names;
    for (uint32_t k = 0; k < total; ++k) {
        TrackPlan plan;
        plan.region = regions[k];
        plan.number = k + 1;
        const std::string number = PaddedNumber(plan.number, total);
        plan.title = TrackTitle(regions[k], plan.number, total, doc.GetTrackWord());
        // The default title steps in when the template expands to nothing, for example "%a" with
        // no artist in the tags.
        const std::string name =
            FileName(Expand(nameTemplate, number, plan.title, texts, base), DefaultTrackTitle(plan.number, total, doc.GetTrackWord())) +
            ".mp3";
        // Names are compared after cleaning, so the titles "A/B" and "A_B" collide under "%t". On
        // failure `plans` holds just the tracks before the second of the pair.
        if (!names.insert(name).second) {
            error = "two tracks would be named \"" + name + "\"; put %n in the name template";
            return false;
        }
        // "out" and "out/" both give "out/01 Intro.mp3"; an empty folder gives a bare, relative
        // name.
        plan.path = folder.empty() ? name : folder + (folder.back() == '/' ? "" : "/") + name;
        plans.push_back(std::move(plan));
    }
    return true;
}

std::vector<std::string> ExistingTracks(const std::vector<TrackPlan>& plans)
{
    std::vector<std::string> existing;
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link is reported even when its target is
    // missing.
    for (const TrackPlan& p : plans)
        if (::lstat(p.path.c_str(), &info) == 0)
            existing.push_back(p.path);
    return existing;
}

std::vector<std::string> UnwritableTracks(const std::vector<TrackPlan>& plans)
{
    constexpr size_t kNameMax = 255;    // bytes, as Linux file systems take them
    constexpr size_t kPathMax = 4095;
    std::vector<std::string> problems;
    for (const TrackPlan& p : plans) {
        const size_t slash = p.path.rfind('/');
        const size_t nameBytes = p.path.size() - (slash == std::string::npos ? 0 : slash + 1);
        std::string why;
        // A path gets one reason at most, the first that applies.
        if (nameBytes > kNameMax)
            why = "the name is " + std::to_string(nameBytes) + " bytes long; a file name may have " +
                  std::to_string(kNameMax);
        else if (p.path.size() > kPathMax)
            why = "the path is longer than " + std::to_string(kPathMax) + " bytes";
        else if (const std::string target = CTemporaryFiles::UnreplaceableTarget(p.path); !target.empty())
            why = target;
        if (!why.empty())
            problems.push_back(p.path + ": " + why);
    }
    // Planned tracks share one folder, so the first path answers for all of them.
    if (!plans.empty()) {
        const std::string& path = plans.front().path;
        const size_t slash = path.rfind('/');
        struct stat info {};
        // A slash at position 0 is the root folder, whose prefix would be empty. A folder that
        // does not exist is not reported here.
        if (slash != std::string::npos && slash > 0 && ::stat(path.substr(0, slash).c_str(), &info) == 0 &&
            !S_ISDIR(info.st_mode))
            problems.push_back(path.substr(0, slash) + ": not a folder");
    }
    return problems;
}

SplitReport WriteTracks(const CMireltaDoc& doc, const std::vector<TrackPlan>& plans,
                        const std::function<bool(uint64_t done, uint64_t total)>& progress)
{
    SplitReport report;
    uint64_t total = 0, done = 0;
    for (const TrackPlan& p : plans)
        total += p.region.last - p.region.first + 1;
    const auto count = static_cast<uint32_t>(plans.size());
    // Made once for the whole document; each track later picks out its own.
    const std::vector<Chapter> chapters = doc.WritesChapters() ? doc.MakeChapters() : std::vector<Chapter>{};
    const std::vector<double> times = doc.GetFrameStartTimes();
    for (const TrackPlan& p : plans) {
        // The callback can only note a cancellation here, since the track is to be finished; `&&
        // go` keeps an earlier false from being undone by a later true.
        bool go = true;
        CRangeSource source(doc, p.region.first, p.region.last, [&](uint32_t index) {
            // The writer asks once per frame; the display needs far fewer.
            if (progress && index % 256 == 0)
                go = progress(done + index, total) && go;
        });
        const TagSet tags = TrackTagSet(doc, p, count, chapters, times);
        // The job is given pointers to `source` and `tags`, so both have to live until
        // WriteMpegFile returns.
        WriteJob job = doc.MakeWriteJob(&source, p.region.first, p.region.last, &tags);
        job.replaceExisting = p.replace;
        WriteReport written = WriteMpegFile(job, p.path, OutputKind::RawBitstream);
        // Both ends are inclusive: frames 100 to 199 count as 100.
        done += p.region.last - p.region.first + 1;
        // Added before the check, so a failed track's report is the last in the list while
        // `written` does not count it.
        report.tracks.push_back(written);
        if (!written.ok) {
            report.error = p.path + ": " + written.error;
            return report;
        }
        ++report.written;
        // After a noted cancellation progress is not called again. A false after the last track
        // also reports a cancellation, although every track is written.
        if (!go || (progress && !progress(done, total))) {
            report.cancelled = true;
            return report;
        }
    }
    // Reached only when each plan was written, or when there were none.
    report.ok = true;
    return report;
}
