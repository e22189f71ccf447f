// Markers saved as chapters and chapters opened as markers, judged by
// ffprobe, TagLib and mp3val, through edits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "DocTestUtil.h"
#include "FfprobeChapters.h"
#include "Mp3valUtil.h"
#include "TagLibOracle.h"
#include "TempDir.h"
#include "TestUtil.h"

namespace {

const char* const kPlain = "mpeg1-l3-44100-joint-128k.mp3";   // 41 frames, the first an Info frame
const char* const kVbrTagged = "mpeg1-l3-44100-joint-vbr-id3v2.mp3";

using Session = DocSession;

// Where document frame k of an MPEG-1 file at 44.1 kHz starts for a
// player, in milliseconds: the Info frame in front takes no time.
long PlayerMs(uint32_t k, uint32_t headerFrames = 1)
{
    return std::lround((k - headerFrames) * 1152.0 / 44100.0 * 1000.0);
}

void ExpectChapters(const std::string& path, const std::vector<ProbedChapter>& expected)
{
    const std::vector<ProbedChapter> probed = FfprobeChapters(path);
    ASSERT_EQ(probed.size(), expected.size()) << path;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(probed[i].startMs, expected[i].startMs) << "chapter " << i;
        EXPECT_EQ(probed[i].endMs, expected[i].endMs) << "chapter " << i;
        EXPECT_EQ(probed[i].title, expected[i].title) << "chapter " << i;
    }
    if (HaveMp3val()) {
        const std::vector<std::string> complaints = Mp3valComplaints(path);
        EXPECT_TRUE(complaints.empty()) << complaints.front();
    }
}

// The chapters are the tracks Export tracks makes: a plain marker inside a
// cue-in's track cuts it there too.
TEST(ChapterSave, TracksBecomeChaptersThatFollowAnErase)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    ASSERT_TRUE(doc);
    doc->AddNamedMarker(1, MARKER_CUE_IN, "Anfang");
    doc->AddNamedMarker(10, MARKER_CUE_IN, "Zweites Kapitel");
    doc->AddNamedMarker(30, MARKER_CUE_IN, "Drittes");
    doc->AddNamedMarker(20, MARKER_PLAIN, "Mitte");
    doc->SetWriteChapters(true);
    EXPECT_FALSE(doc->MarkersLostInPlainStream());
    const std::string first = dir / "chapters.mp3";
    ASSERT_TRUE(doc->SaveDocument(first, OutputKind::RawBitstream, false));
    EXPECT_TRUE(s.services.messages.empty());
    const long end = PlayerMs(41);
    ExpectChapters(first, {{PlayerMs(1), PlayerMs(10), "Anfang"},
                           {PlayerMs(10), PlayerMs(20), "Zweites Kapitel"},
                           {PlayerMs(20), PlayerMs(30), "Mitte"},
                           {PlayerMs(30), end, "Drittes"}});
    EXPECT_EQ(ReadWithTagLib(first).version, 3u);

    // Four frames out of the middle of chapter 2.
    doc->EraseRange(14, 17);
    const std::string second = dir / "erased.mp3";
    ASSERT_TRUE(doc->SaveDocument(second, OutputKind::RawBitstream, false));
    ExpectChapters(second, {{PlayerMs(1), PlayerMs(10), "Anfang"},
                            {PlayerMs(10), PlayerMs(20 - 4), "Zweites Kapitel"},
                            {PlayerMs(20 - 4), PlayerMs(30 - 4), "Mitte"},
                            {PlayerMs(30 - 4), PlayerMs(41 - 4), "Drittes"}});
}

// Plain markers: the first chapter starts at 0:00, named as the track
// there is. A cue-out ends its track's chapter at its frame, and is the
// one marker no chapter brings back.
TEST(ChapterSave, PlainMarkersMakeChaptersFromTheStart)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    doc->AddMarker(5, MARKER_PLAIN);
    doc->AddMarker(25, MARKER_PLAIN);
    doc->SetWriteChapters(true);
    EXPECT_FALSE(doc->MarkersLostInPlainStream());
    const std::string out = dir / "out.mp3";
    ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
    EXPECT_TRUE(s.services.messages.empty());
    ExpectChapters(out, {{0, PlayerMs(5), "Track 1"},
                         {PlayerMs(5), PlayerMs(25), "Marker 0"},
                         {PlayerMs(25), PlayerMs(41), "Marker 1"}});

    doc->AddMarker(30, MARKER_CUE_OUT);
    EXPECT_TRUE(doc->MarkersLostInPlainStream());
    const std::string ended = dir / "ended.mp3";
    s.services.answers.push_back(MessageAnswer::Ok);   // the cue-out is lost
    ASSERT_TRUE(doc->SaveDocument(ended, OutputKind::RawBitstream, false));
    ExpectChapters(ended, {{0, PlayerMs(5), "Track 1"},
                           {PlayerMs(5), PlayerMs(25), "Marker 0"},
                           {PlayerMs(25), PlayerMs(31), "Marker 1"}});
}

// A podcast's file: ID3v2.3 with a picture, chapters made by TagLib, a Xing
// header frame. It opens with the chapters as cue-in markers, saves them
// back unchanged, and keeps its picture byte for byte.
TEST(ChapterSave, APodcastKeepsItsPictureAndChapters)
{
    CTempDir dir;
    const std::string source = dir / "podcast.mp3";
    WriteWithTagLib(FixturePath(kVbrTagged), source, 3,
                    {{"ch1", 0, 300, "Hallo"}, {"ch2", 300, 520, "Thema"}, {"ch3", 520, 780, "Tschüss"}}, 20000);
    Session s;
    auto doc = s.Open(source);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetMarkerCount(), 3);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->WritesChapters());
    const std::vector<double> times = doc->GetFrameStartTimes();
    const char* names[] = {"Hallo", "Thema", "Tschüss"};
    const double starts[] = {0, 0.300, 0.520};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc->GetMarkerType(i), MARKER_CUE_IN);
        EXPECT_EQ(doc->GetMarkerName(i), names[i]);
        // The nearest frame: no other frame starts closer to the chapter.
        const uint32_t at = doc->GetMarkerPosition(i);
        for (uint32_t k = 0; k + 1 < times.size(); ++k)
            EXPECT_LE(std::fabs(times[at] - starts[i]), std::fabs(times[k] - starts[i]) + 1e-9) << i << " " << k;
    }

    const std::string out = dir / "saved.mp3";
    ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
    const std::vector<uint8_t> before = ReadBytes(source), after = ReadBytes(out);
    const OracleTag tag = ReadWithTagLib(out);
    EXPECT_EQ(tag.version, 3u);
    EXPECT_EQ(tag.pictureBytes, 20000u);
    // The picture frame's bytes are in the saved tag as they were.
    const auto apic = std::search(before.begin(), before.end(), std::begin("APIC"), std::end("APIC") - 1);
    ASSERT_NE(apic, before.end());
    const size_t apicBytes = 10 + (size_t{apic[4]} << 24 | size_t{apic[5]} << 16 | size_t{apic[6]} << 8 | apic[7]);
    EXPECT_NE(std::search(after.begin(), after.end(), apic, apic + static_cast<std::ptrdiff_t>(apicBytes)),
              after.end());
    // Unchanged, the chapters keep their own times, not their frames'.
    ExpectChapters(out, {{0, 300, "Hallo"}, {300, 520, "Thema"}, {520, 780, "Tschüss"}});
}

// Chapters made by ffmpeg from an ffmetadata file open as markers.
TEST(ChapterSave, ChaptersMadeByFfmpegOpenAsMarkers)
{
    CTempDir dir;
    const std::string meta = dir / "meta.txt";
    std::ofstream(meta) << ";FFMETADATA1\n"
                           "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=400\ntitle=Eins\n"
                           "[CHAPTER]\nTIMEBASE=1/1000\nSTART=400\nEND=1000\ntitle=Zwei\n";
    const std::string source = dir / "ffmpeg.mp3";
    const std::string command = "ffmpeg -v error -y -i '" + FixturePath(kPlain) + "' -i '" + meta +
                                "' -map 0 -map_chapters 1 -c copy -id3v2_version 3 '" + source + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Session s;
    auto doc = s.Open(source);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetMarkerCount(), 2);
    EXPECT_EQ(doc->GetMarkerName(0), "Eins");
    EXPECT_EQ(doc->GetMarkerName(1), "Zwei");
    const std::vector<double> times = doc->GetFrameStartTimes();
    EXPECT_NEAR(times[doc->GetMarkerPosition(1)], 0.400, 0.0131);
    const std::string out = dir / "saved.mp3";
    ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
    const std::vector<ProbedChapter> probed = FfprobeChapters(out);
    ASSERT_EQ(probed.size(), 2u);
    EXPECT_EQ(probed[0].title, "Eins");
    EXPECT_EQ(probed[1].startMs, 400);
    EXPECT_EQ(probed[1].endMs, 1000);
}

// A RIFF file carries the chapters in its "id3 " chunk and opens with the
// markers of its "mark" chunk only, so they are not doubled.
TEST(ChapterSave, RiffOutputCarriesChaptersOnce)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    doc->AddNamedMarker(8, MARKER_CUE_IN, "A");
    doc->AddNamedMarker(20, MARKER_CUE_IN, "B");
    doc->SetWriteChapters(true);
    const std::string out = dir / "out.wav";
    ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RiffBitstream, false));
    auto again = s.Open(out);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetMarkerCount(), 2);
    EXPECT_TRUE(again->WritesChapters());
    const std::string plain = dir / "plain.mp3";
    ASSERT_TRUE(again->SaveDocument(plain, OutputKind::RawBitstream, false));
    const std::vector<ProbedChapter> probed = FfprobeChapters(plain);
    ASSERT_EQ(probed.size(), 2u);
    EXPECT_EQ(probed[1].title, "B");
}

} // namespace
