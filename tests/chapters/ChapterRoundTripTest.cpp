// A podcast's chapters through mirelta-cli: a tag made by TagLib with
// chapter sub-frames (a subtitle, a link, a picture), a table of contents
// with a title, a long title, an untitled chapter, end times of their own
// with gaps between, a compressed chapter frame, an encrypted one and one
// past the audio. Judged by the bytes of the tag, by TagLib and by ffprobe.
#include <gtest/gtest.h>

#include <taglib/urllinkframe.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "ByteOrder.h"
#include "DecodeUtil.h"
#include "DocTestUtil.h"
#include "FfprobeChapters.h"
#include "Mp3valUtil.h"
#include "TagLibOracle.h"
#include "TempDir.h"
#include "TestUtil.h"

namespace {

namespace Id3 = TagLib::ID3v2;

constexpr double kFrameMs = 1152.0 / 44100.0 * 1000.0;

int Shell(const std::string& command)
{
    return std::system(command.c_str());
}

struct Result {
    int exitCode;
    std::string err;
};

Result Cli(const CTempDir& dir, const std::string& args)
{
    const std::string errPath = dir / "stderr.txt";
    const int status = Shell(std::string(MIRELTA_CLI) + " " + args + " >/dev/null 2>'" + errPath + "'");
    const std::vector<uint8_t> err = ReadBytes(errPath);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(err.begin(), err.end())};
}

uint32_t Syncsafe(const uint8_t* p)
{
    return uint32_t{p[0]} << 21 | uint32_t{p[1]} << 14 | uint32_t{p[2]} << 7 | p[3];
}

// The frames of a version 2.3 tag at the start of `file`, by position.
std::vector<std::vector<uint8_t>> TagFrames(const std::vector<uint8_t>& file)
{
    std::vector<std::vector<uint8_t>> frames;
    const size_t end = 10 + Syncsafe(&file[6]);
    for (size_t at = 10; at + 10 <= end && file[at] != 0;) {
        const size_t whole = 10 + Be32(&file[at + 4]);
        frames.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                            file.begin() + static_cast<std::ptrdiff_t>(at + whole));
        at += whole;
    }
    return frames;
}

// The element id of a chapter or table frame: behind an encryption method,
// or in the zlib data of a compressed frame.
std::string ElementIdOf(const std::vector<uint8_t>& frame)
{
    if (frame[9] & 0x40)
        return std::string(reinterpret_cast<const char*>(frame.data() + 11));
    if (!(frame[9] & 0x80))
        return std::string(reinterpret_cast<const char*>(frame.data() + 10));
    std::vector<char> data(Be32(&frame[10]) + 1);
    uLongf size = static_cast<uLongf>(data.size() - 1);
    uncompress(reinterpret_cast<Bytef*>(data.data()), &size, frame.data() + 14, static_cast<uLong>(frame.size() - 14));
    return std::string(data.data());
}

// The CHAP and CTOC frames of a file's tag, by element id.
std::map<std::string, std::vector<uint8_t>> ChapterFramesOf(const std::string& path)
{
    std::map<std::string, std::vector<uint8_t>> out;
    for (const std::vector<uint8_t>& f : TagFrames(ReadBytes(path)))
        if (std::memcmp(f.data(), "CHAP", 4) == 0 || std::memcmp(f.data(), "CTOC", 4) == 0)
            out[ElementIdOf(f)] = f;
    return out;
}

// The file with its tag's frames replaced by `frames` (no padding).
void Retag(const std::string& path, const std::vector<std::vector<uint8_t>>& frames)
{
    const std::vector<uint8_t> file = ReadBytes(path);
    const size_t audio = 10 + Syncsafe(&file[6]);
    std::vector<uint8_t> body;
    for (const auto& f : frames)
        body.insert(body.end(), f.begin(), f.end());
    std::vector<uint8_t> out(file.begin(), file.begin() + 10);
    for (int i = 0; i < 4; ++i)
        out[9 - i] = static_cast<uint8_t>(body.size() >> (7 * i) & 0x7F);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(audio), file.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                 static_cast<std::streamsize>(out.size()));
}

// Version 2.3 frame formats: compressed (the unpacked size in front of the
// zlib data) or encrypted (a method byte in front).
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& frame)
{
    uLongf packedBytes = compressBound(static_cast<uLong>(frame.size()));
    std::vector<uint8_t> packed(packedBytes);
    compress(packed.data(), &packedBytes, frame.data() + 10, static_cast<uLong>(frame.size() - 10));
    std::vector<uint8_t> out(frame.begin(), frame.begin() + 14);
    PutBe32(&out[4], static_cast<uint32_t>(4 + packedBytes));
    out[9] = 0x80;
    PutBe32(&out[10], static_cast<uint32_t>(frame.size() - 10));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedBytes));
    return out;
}

std::vector<uint8_t> Encrypted(const std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> out(frame.begin(), frame.begin() + 10);
    PutBe32(&out[4], static_cast<uint32_t>(frame.size() - 10 + 1));
    out[9] = 0x40;
    out.push_back(0x80);
    out.insert(out.end(), frame.begin() + 10, frame.end());
    return out;
}

const std::string kLongTitle = "Kapitel über " + std::string(120, 'x') + " und Ärger";  // 137 bytes

struct SourceChapter {
    const char* id;
    uint32_t startMs, endMs;
    std::string title;
};

// Six seconds of lame-made audio (with its Info frame) under a version 2.3
// tag: four chapters with ends of their own and gaps between, c0 with a
// subtitle, a link and a picture, c2 untitled with a link, c3 compressed;
// with `hostile`, an encrypted chapter and one past the audio too.
const std::vector<SourceChapter> kSource = {
    {"c0", 0, 1000, "Intro"}, {"c1", 1500, 2500, kLongTitle}, {"c2", 3000, 4000, ""}, {"c3", 4500, 5500, "Schluss"}};

std::string MakePodcast(const CTempDir& dir, bool hostile)
{
    const std::string wav = dir / "tone.wav", path = dir / (hostile ? "hostile.mp3" : "podcast.mp3");
    EXPECT_EQ(Shell("sox -D -R -n -r 44100 -c 2 -b 16 '" + wav + "' synth 6 sine 330 2>&1"), 0);
    EXPECT_EQ(Shell("lame --quiet --noreplaygain -b 128 '" + wav + "' '" + path + "'"), 0);
    TagLib::MPEG::File file(path.c_str(), false);
    Id3::Tag* tag = file.ID3v2Tag(true);
    tag->setTitle("Folge 13");
    auto* toc = new Id3::TableOfContentsFrame("toc");
    toc->setIsTopLevel(true);
    toc->setIsOrdered(true);
    auto* tocTitle = new Id3::TextIdentificationFrame("TIT2", TagLib::String::Latin1);
    tocTitle->setText("Inhalt");
    toc->addEmbeddedFrame(tocTitle);
    std::vector<SourceChapter> chapters = kSource;
    if (hostile) {
        chapters.push_back({"enc", 5600, 5800, "Verschlüsselt"});
        chapters.push_back({"late", 9000, 9500, "Zu spät"});
    }
    for (const SourceChapter& c : chapters) {
        auto* chap = new Id3::ChapterFrame(c.id, c.startMs, c.endMs, 0xFFFFFFFF, 0xFFFFFFFF);
        if (!c.title.empty()) {
            auto* title = new Id3::TextIdentificationFrame("TIT2", TagLib::String::UTF16);
            title->setText(TagLib::String(c.title, TagLib::String::UTF8));
            chap->addEmbeddedFrame(title);
        }
        if (std::string(c.id) == "c0") {
            auto* subtitle = new Id3::TextIdentificationFrame("TIT3", TagLib::String::Latin1);
            subtitle->setText("Worum es geht");
            chap->addEmbeddedFrame(subtitle);
            auto* picture = new Id3::AttachedPictureFrame;
            picture->setMimeType("image/png");
            picture->setPicture(TagLib::ByteVector(700, '\xFF'));
            chap->addEmbeddedFrame(picture);
        }
        if (std::string(c.id) == "c0" || std::string(c.id) == "c2") {
            auto* link = new Id3::UserUrlLinkFrame;
            link->setUrl("https://example.org/" + TagLib::String(c.id));
            chap->addEmbeddedFrame(link);
        }
        tag->addFrame(chap);
        toc->addChildElement(c.id);
    }
    tag->addFrame(toc);
    file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, Id3::v3);
    std::vector<std::vector<uint8_t>> frames = TagFrames(ReadBytes(path));
    for (auto& f : frames) {
        if (std::memcmp(f.data(), "CHAP", 4) == 0 && ElementIdOf(f) == "c3")
            f = Compressed(f);
        else if (std::memcmp(f.data(), "CHAP", 4) == 0 && ElementIdOf(f) == "enc")
            f = Encrypted(f);
    }
    Retag(path, frames);
    return path;
}

struct ChapterSeen {
    uint32_t startMs, endMs;
    std::string title;
    std::vector<std::string> subFrames;  // ids, in order
};

// Every chapter as TagLib reads it, by element id, and the top-level table.
std::map<std::string, ChapterSeen> TagLibChapters(const std::string& path, std::vector<std::string>& tocChildren,
                                                  std::string& tocTitle)
{
    std::map<std::string, ChapterSeen> out;
    TagLib::MPEG::File file(path.c_str(), false);
    Id3::Tag* tag = file.ID3v2Tag(false);
    if (!tag)
        return out;
    for (Id3::Frame* f : tag->frameList("CHAP")) {
        auto* c = dynamic_cast<Id3::ChapterFrame*>(f);
        ChapterSeen seen{c->startTime(), c->endTime(), "", {}};
        for (Id3::Frame* sub : c->embeddedFrameList()) {
            seen.subFrames.emplace_back(sub->frameID().data(), 4);
            if (seen.subFrames.back() == "TIT2")
                seen.title = sub->toString().to8Bit(true);
        }
        out[std::string(c->elementID().data(), c->elementID().size())] = seen;
    }
    if (auto* toc = Id3::TableOfContentsFrame::findTopLevel(tag)) {
        for (const TagLib::ByteVector& child : toc->childElements())
            tocChildren.emplace_back(child.data(), child.size());
        const Id3::FrameList titles = toc->embeddedFrameList("TIT2");
        tocTitle = titles.isEmpty() ? "" : titles.front()->toString().to8Bit(true);
    }
    return out;
}

void ExpectMp3valClean(const std::string& path)
{
    if (!HaveMp3val())
        return;
    const std::vector<std::string> complaints = Mp3valComplaints(path);
    EXPECT_TRUE(complaints.empty()) << complaints.front();
}

// A save that changes nothing keeps every chapter and table frame byte for
// byte, compressed frame included, and warns of nothing.
TEST(ChapterRoundTrip, AnUnchangedSaveKeepsEveryChapterByte)
{
    CTempDir dir;
    const std::string source = MakePodcast(dir, false);
    const std::string out = dir / "out.mp3";
    const Result r = Cli(dir, "edit '" + source + "' -o '" + out + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto before = ChapterFramesOf(source), after = ChapterFramesOf(out);
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(after, before);
    // ffprobe reads the frames that are not compressed (an untitled
    // chapter under its element id), TagLib the compressed one too.
    const std::vector<ProbedChapter> probed = FfprobeChapters(out);
    ASSERT_EQ(probed.size(), kSource.size() - 1);
    for (size_t i = 0; i + 1 < kSource.size(); ++i) {
        EXPECT_EQ(probed[i].startMs, kSource[i].startMs) << i;
        EXPECT_EQ(probed[i].endMs, kSource[i].endMs) << i;
        EXPECT_EQ(probed[i].title, kSource[i].title.empty() ? kSource[i].id : kSource[i].title) << i;
    }
    std::vector<std::string> children;
    std::string tocTitle;
    const auto seen = TagLibChapters(out, children, tocTitle);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.at("c3").title, "Schluss");
    EXPECT_EQ(seen.at("c3").startMs, 4500u);
    EXPECT_EQ(tocTitle, "Inhalt");
    ExpectMp3valClean(out);
}

// An erase before c1 moves c1..c3 by its length: they keep their ids,
// sub-frames, whole titles (the untitled one stays untitled) and their own
// ends; c0 keeps its bytes; the table keeps its title and lists them all.
// An erase inside c1 shortens it.
TEST(ChapterRoundTrip, MovedChaptersKeepTheirSubFramesAndEnds)
{
    CTempDir dir;
    const std::string source = MakePodcast(dir, false);
    // Frame k starts at (k - 1) frames (the Info frame takes no time):
    // frames 45..49 lie between c0's end and c1's start, 70..71 inside c1.
    const std::string out = dir / "erased.mp3";
    const Result r = Cli(dir, "edit '" + source + "' --erase 70-71 --erase 45-49 -o '" + out + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ChapterFramesOf(out).at("c0"), ChapterFramesOf(source).at("c0"));

    const auto shifted = [](uint32_t ms, int frames) {
        return static_cast<uint32_t>(ms - std::lround(frames * kFrameMs));
    };
    std::vector<std::string> children;
    std::string tocTitle;
    const auto seen = TagLibChapters(out, children, tocTitle);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(children, (std::vector<std::string>{"c0", "c1", "c2", "c3"}));
    EXPECT_EQ(tocTitle, "Inhalt");
    EXPECT_EQ(seen.at("c0").subFrames, (std::vector<std::string>{"TIT2", "TIT3", "APIC", "WXXX"}));
    const ChapterSeen& c1 = seen.at("c1");
    EXPECT_EQ(c1.title, kLongTitle);
    EXPECT_NEAR(c1.startMs, shifted(1500, 5), 1);
    EXPECT_NEAR(c1.endMs, shifted(2500, 7), 1);
    EXPECT_EQ(seen.at("c2").subFrames, (std::vector<std::string>{"WXXX"}));
    EXPECT_NEAR(seen.at("c2").startMs, shifted(3000, 7), 1);
    EXPECT_NEAR(seen.at("c2").endMs, shifted(4000, 7), 1);
    EXPECT_EQ(seen.at("c3").title, "Schluss");
    EXPECT_NEAR(seen.at("c3").endMs, shifted(5500, 7), 1);

    const std::vector<ProbedChapter> probed = FfprobeChapters(out);
    ASSERT_EQ(probed.size(), 4u);
    EXPECT_EQ(probed[1].title, kLongTitle);
    EXPECT_EQ(probed[1].startMs, c1.startMs);
    EXPECT_EQ(probed[2].title, "c2");   // ffprobe's name for an untitled chapter
    EXPECT_EQ(probed[3].title, "Schluss");
    EXPECT_EQ(probed[3].endMs, seen.at("c3").endMs);
    ExpectMp3valClean(out);
}

// Chapters that cannot be read, or that begin after the audio, are left
// out with a warning; the others are kept.
TEST(ChapterRoundTrip, ChaptersLeftOutAreNamed)
{
    CTempDir dir;
    const std::string source = MakePodcast(dir, true);
    const std::string out = dir / "out.mp3";
    const Result r = Cli(dir, "edit '" + source + "' -o '" + out + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning: " + source + ": 2 chapters were left out"), std::string::npos) << r.err;
    const auto after = ChapterFramesOf(out);
    EXPECT_EQ(after.count("enc") + after.count("late"), 0u);
    for (const char* id : {"c0", "c1", "c2", "c3"})
        EXPECT_EQ(after.at(id), ChapterFramesOf(source).at(id)) << id;
    std::vector<std::string> children;
    std::string tocTitle;
    TagLibChapters(out, children, tocTitle);
    EXPECT_EQ(children, (std::vector<std::string>{"c0", "c1", "c2", "c3"}));
    EXPECT_EQ(tocTitle, "Inhalt");
}

// A tag with twice as many chapters as a file holds markers: the first
// 1000 become markers with their titles, the last of them keeps its own,
// and the rest are counted in one warning (one message in the window).
TEST(ChapterRoundTrip, ChaptersPastTheMarkerLimitAreCountedOnce)
{
    CTempDir dir;
    const std::string wav = dir / "tone.wav", path = dir / "many.mp3";
    ASSERT_EQ(Shell("sox -D -R -n -r 44100 -c 2 -b 16 '" + wav + "' synth 6 sine 330 2>&1"), 0);
    ASSERT_EQ(Shell("lame --quiet --noreplaygain -b 128 '" + wav + "' '" + path + "'"), 0);
    constexpr uint32_t kChapters = 2 * kMaxMarkers;
    {
        TagLib::MPEG::File file(path.c_str(), false);
        Id3::Tag* tag = file.ID3v2Tag(true);
        for (uint32_t i = 0; i < kChapters; ++i) {
            const std::string id = "k" + std::to_string(i);
            auto* chap = new Id3::ChapterFrame(id.c_str(), 2 * i, 2 * i + 2, 0xFFFFFFFF, 0xFFFFFFFF);
            auto* title = new Id3::TextIdentificationFrame("TIT2", TagLib::String::Latin1);
            title->setText(("Kapitel " + std::to_string(i)).c_str());
            chap->addEmbeddedFrame(title);
            tag->addFrame(chap);
        }
        file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, Id3::v3);
    }
    CRecordingServices services;
    CMemoryProfile profile;
    CTestDoc doc(services, profile);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.Scan();
    ASSERT_EQ(doc.GetMarkerCount(), static_cast<int>(kMaxMarkers));
    EXPECT_EQ(doc.GetMarkerName(static_cast<int>(kMaxMarkers) - 1), "Kapitel 999");
    EXPECT_EQ(doc.GetChaptersOverLimit(), kChapters - kMaxMarkers);
    EXPECT_EQ(doc.GetChaptersLeftOut(), 0u);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].text.find("more chapters than the 1000 markers"), std::string::npos);

    const Result r = Cli(dir, "info '" + path + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "mirelta-cli: warning: " + path +
                         ": 1000 of its chapters were left out: a file holds at most 1000 markers\n");
}

// In the editor: a renamed chapter keeps its sub-frames under the new
// title, a chapter moved to another frame keeps its own and its end, and a
// new marker
// becomes a chapter that ends where the next one begins.
TEST(ChapterRoundTrip, RenamedMovedAndNewChapters)
{
    CTempDir dir;
    const std::string source = MakePodcast(dir, false);
    CRecordingServices services;
    CMemoryProfile profile;
    CTestDoc doc(services, profile);
    ASSERT_TRUE(doc.OnOpenDocument(source));
    doc.Scan();
    ASSERT_EQ(doc.GetMarkerCount(), 4);
    EXPECT_EQ(doc.GetMarkerName(1).size(), kMarkerNameBytes - 1);   // the marker shows what fits
    doc.RenameMarker(0, "Anfang");
    // c3 goes ten frames later: removed and made again with its name.
    const uint32_t c3 = doc.GetMarkerPosition(3);
    doc.RemoveMarkerNear(c3);
    doc.AddNamedMarker(c3 + 10, MARKER_CUE_IN, "Schluss");
    doc.AddNamedMarker(doc.GetMarkerPosition(2) + 10, MARKER_CUE_IN, "Neu");
    const std::string out = dir / "out.mp3";
    ASSERT_TRUE(doc.SaveDocument(out, OutputKind::RawBitstream, false));

    std::vector<std::string> children;
    std::string tocTitle;
    const auto seen = TagLibChapters(out, children, tocTitle);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.at("c0").title, "Anfang");
    EXPECT_EQ(seen.at("c0").subFrames, (std::vector<std::string>{"TIT2", "TIT3", "APIC", "WXXX"}));
    EXPECT_EQ(seen.at("c0").endMs, 1000u);
    EXPECT_EQ(seen.at("c3").subFrames, (std::vector<std::string>{"TIT2"}));
    EXPECT_NEAR(seen.at("c3").startMs, 4500 + 10 * kFrameMs, 1);
    EXPECT_EQ(seen.at("c3").endMs, 5500u);
    EXPECT_EQ(ChapterFramesOf(out).at("c1"), ChapterFramesOf(source).at("c1"));
    const auto added = std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.second.title == "Neu"; });
    ASSERT_NE(added, seen.end());
    EXPECT_EQ(added->second.endMs, seen.at("c3").startMs);
    EXPECT_EQ(ChapterFramesOf(out).at("c2"), ChapterFramesOf(source).at("c2"));
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[3], added->first);
}

// Split tracks hold the chapters that begin inside them, at their times in
// the track and ending with it at the latest, with their sub-frames.
TEST(ChapterRoundTrip, SplitTracksHoldTheirOwnChapters)
{
    CTempDir dir;
    const std::string source = MakePodcast(dir, false);
    const std::string folder = dir / "tracks";
    const Result r = Cli(dir, "split '" + source + "' --every 2s -d '" + folder + "' --name %n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct Expected {
        const char* track;
        std::vector<std::string> ids;
    };
    const Expected tracks[] = {{"1", {"c0", "c1"}}, {"2", {"c2"}}, {"3", {"c3"}}};
    for (const Expected& t : tracks) {
        SCOPED_TRACE(t.track);
        const std::string path = folder + "/" + t.track + ".mp3";
        std::vector<std::string> children;
        std::string tocTitle;
        const auto seen = TagLibChapters(path, children, tocTitle);
        EXPECT_EQ(children, t.ids);
        EXPECT_EQ(tocTitle, "Inhalt");
        ASSERT_EQ(seen.size(), t.ids.size());
        const std::vector<ProbedChapter> probed = FfprobeChapters(path);
        ASSERT_EQ(probed.size(), t.ids.size());
        // Each track begins within a frame of a multiple of two seconds.
        const double trackStart = 2000.0 * (t.track[0] - '1');
        const double trackEnd = DecodeMpegFile(path).SampleFrames() / 44.1;
        for (size_t i = 0; i < t.ids.size(); ++i) {
            const SourceChapter& c = *std::find_if(kSource.begin(), kSource.end(),
                                                    [&](const SourceChapter& s) { return t.ids[i] == s.id; });
            EXPECT_NEAR(seen.at(c.id).startMs, c.startMs - trackStart, kFrameMs) << c.id;
            EXPECT_NEAR(seen.at(c.id).endMs, std::min<double>(c.endMs - trackStart, trackEnd), kFrameMs) << c.id;
            EXPECT_EQ(probed[i].startMs, seen.at(c.id).startMs);
        }
    }
    const std::vector<std::string> c0 = {"TIT2", "TIT3", "APIC", "WXXX"};
    std::vector<std::string> children;
    std::string tocTitle;
    EXPECT_EQ(TagLibChapters(folder + "/1.mp3", children, tocTitle).at("c0").subFrames, c0);
    ExpectMp3valClean(folder + "/2.mp3");

    // A source without chapters gives tracks without them.
    const std::string plain = dir / "plain.mp3";
    ASSERT_EQ(Shell("lame --quiet --noreplaygain -b 128 '" + std::string(dir / "tone.wav") + "' '" + plain + "'"), 0);
    const std::string plainTracks = dir / "plain-tracks";
    ASSERT_EQ(Cli(dir, "split '" + plain + "' --every 2s -d '" + plainTracks + "' --name %n").exitCode, 0);
    EXPECT_TRUE(FfprobeChapters(plainTracks + "/1.mp3").empty());
}

} // namespace
