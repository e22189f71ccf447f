// Tracks made from marker layouts, fixed lengths and silences, on plain
// numbers: no file is read.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "Regions.h"

// Readable failures: "first-last name".
void PrintTo(const TrackRegion& r, std::ostream* out)
{
    *out << r.first << "-" << r.last << " \"" << r.name << "\"";
}

namespace {

MarkerRecord Marker(uint32_t position, int16_t type, const char* name)
{
    MarkerRecord m{};
    m.position = position;
    m.type = type;
    std::strncpy(m.name, name, sizeof m.name - 1);
    return m;
}

constexpr int16_t IN = MARKER_CUE_IN, OUT = MARKER_CUE_OUT, MARK = MARKER_PLAIN;

struct MarkerCase {
    const char* what;
    std::vector<MarkerRecord> markers;
    std::vector<TrackRegion> expected;
};

TEST(Regions, FromMarkerLayouts)
{
    const uint32_t n = 100;
    const MarkerCase cases[] = {
        {"no markers: the whole document", {}, {{0, 99, ""}}},
        {"plain markers cut into consecutive tracks",
         {Marker(40, MARK, "b"), Marker(10, MARK, "a")},
         {{0, 9, ""}, {10, 39, "a"}, {40, 99, "b"}}},
        {"a plain marker on the first frame names the first track", {Marker(0, MARK, "a"), Marker(50, MARK, "b")},
         {{0, 49, "a"}, {50, 99, "b"}}},
        {"a plain marker on the last frame makes a one-frame track", {Marker(99, MARK, "z")},
         {{0, 98, ""}, {99, 99, "z"}}},
        {"cue-in/cue-out pairs; the frames between them are left out",
         {Marker(10, IN, "one"), Marker(30, OUT, "o1"), Marker(50, IN, "two"), Marker(70, OUT, "o2")},
         {{10, 30, "one"}, {50, 70, "two"}}},
        {"a cue-in without a cue-out runs to the next cue-in, the last to the end",
         {Marker(10, IN, "one"), Marker(50, IN, "two")},
         {{10, 49, "one"}, {50, 99, "two"}}},
        {"a cue-out without a cue-in ends the first track; a plain marker behind it starts the next",
         {Marker(30, OUT, "end"), Marker(60, MARK, "next")},
         {{0, 30, ""}, {60, 99, "next"}}},
        {"with cue-ins, plain markers cut only inside their tracks",
         {Marker(5, MARK, "outside"), Marker(10, IN, "one"), Marker(20, MARK, "half"), Marker(40, OUT, "o"),
          Marker(60, MARK, "after")},
         {{10, 19, "one"}, {20, 40, "half"}}},
        {"two markers on one frame make one track, the cue-in's name first",
         {Marker(20, MARK, "plain"), Marker(20, IN, "cue")},
         {{20, 99, "cue"}}},
        {"a start and a cue-out on one frame: the start wins",
         {Marker(10, IN, "one"), Marker(40, OUT, "o"), Marker(40, IN, "two")},
         {{10, 39, "one"}, {40, 99, "two"}}},
        {"markers past the end are ignored", {Marker(100, MARK, "past"), Marker(5000, IN, "far")},
         {{0, 99, ""}}},
        {"cue-in and cue-out on the first and last frame", {Marker(0, IN, "all"), Marker(99, OUT, "o")},
         {{0, 99, "all"}}},
    };
    for (const MarkerCase& c : cases)
        EXPECT_EQ(RegionsFromMarkers(c.markers, n), c.expected) << c.what;
}

// Frames of 26 ms: frame n starts at 26 n.
const TimeAtFrame kTime = [](uint32_t n) { return uint64_t{n} * 26; };

TEST(Regions, FixedLengthsAndParts)
{
    // 1000 frames, 26 s: every 10 s starts tracks at the frames playing at
    // 10 s (frame 384: 9984..10010 ms) and 20 s (frame 769).
    EXPECT_EQ(RegionsEvery(1000, kTime, 10000),
              (std::vector<TrackRegion>{{0, 383, ""}, {384, 768, ""}, {769, 999, ""}}));
    // 26 s in tracks of 8.5 s: the 0.5 s left joins the last one.
    EXPECT_EQ(RegionsEvery(1000, kTime, 8500),
              (std::vector<TrackRegion>{{0, 325, ""}, {326, 652, ""}, {653, 999, ""}}));
    // A length that divides the whole leaves no empty track at the end.
    EXPECT_EQ(RegionsEvery(100, kTime, 1300), (std::vector<TrackRegion>{{0, 49, ""}, {50, 99, ""}}));
    EXPECT_EQ(RegionsParts(1000, kTime, 4),
              (std::vector<TrackRegion>{{0, 249, ""}, {250, 499, ""}, {500, 749, ""}, {750, 999, ""}}));
    // More parts than frames: one frame each.
    EXPECT_EQ(RegionsParts(3, kTime, 10).size(), 3u);
    EXPECT_EQ(RegionsParts(3, kTime, 1), (std::vector<TrackRegion>{{0, 2, ""}}));
}

TEST(Regions, LongTracksAreCutAtTheirQuietestFrame)
{
    // 1000 frames, loudest everywhere but frames 300 and 700.
    const auto loudness = [](uint32_t f) { return f == 300 || f == 700 ? -80.0f : -10.0f; };
    // 10 s at most (frames of 26 ms): the first cut goes to the quietest
    // frame between 5 and 10 s, 300; from there nothing is quieter than the
    // rest, so the cut goes to the latest frame that keeps 10 s, 300 + 384.
    EXPECT_EQ(LimitLength({{0, 999, "all"}}, kTime, 10000, loudness),
              (std::vector<TrackRegion>{{0, 299, "all"}, {300, 683, ""}, {684, 999, ""}}));
    // A short track stays as it is.
    EXPECT_EQ(LimitLength({{0, 99, "x"}}, kTime, 10000, loudness), (std::vector<TrackRegion>{{0, 99, "x"}}));
}

TEST(Regions, SilencesCutAndTrim)
{
    const std::vector<SilenceRun> silences = {{0, 9, 3, -90}, {40, 59, 47, -70}, {90, 99, 95, -80}};
    // The silences at the start and the end are no split points.
    EXPECT_EQ(SplitFramesAtSilences(silences, 100), (std::vector<uint32_t>{47}));
    const auto regions = RegionsAtFrames(SplitFramesAtSilences(silences, 100), 100);
    EXPECT_EQ(regions, (std::vector<TrackRegion>{{0, 46, ""}, {47, 99, ""}}));
    EXPECT_EQ(TrimSilences(regions, silences), (std::vector<TrackRegion>{{10, 39, ""}, {60, 89, ""}}));
    // A track that is all silence goes.
    EXPECT_EQ(TrimSilences({{0, 5, ""}, {6, 30, ""}}, silences), (std::vector<TrackRegion>{{10, 30, ""}}));
}

} // namespace
