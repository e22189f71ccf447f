// The tag editing layer and the chapter frames, judged by TagLib reading the
// result and by the bytes of every frame the chapters do not touch.
#include <gtest/gtest.h>

#include <fstream>

#include "Chapters.h"
#include "Id3v2Editor.h"
#include "Tags.h"
#include "TagLibOracle.h"
#include "TempDir.h"
#include "TestUtil.h"

namespace {

const char* const kFixture = "mpeg1-l3-44100-joint-128k.mp3";

// Packs four bytes of seven bits each, so 00 00 02 01 gives 2 * 128 + 1 = 257. The top bit of each
// byte has to be clear; nothing is masked here.
uint32_t Syncsafe(const uint8_t* p)
{
    return uint32_t{p[0]} << 21 | uint32_t{p[1]} << 14 | uint32_t{p[2]} << 7 | p[3];
}

std::vector<uint8_t> TagOf(const std::vector<uint8_t>& file)
{
    // The length check comes first because the signature and the size bytes at 6..9 are read
    // without any further test.
    if (file.size() < 10 || std::memcmp(file.data(), "ID3", 3) != 0)
        return {};
    // The size in the header leaves out the header's own ten bytes, hence the 10 added. The file
    // has to hold the whole tag, as the end is not compared with its length.
    return std::vector<uint8_t>(file.begin(), file.begin() + 10 + Syncsafe(&file[6]));
}

// The frames of a plain (not unsynchronised) tag, walked here on their own.
std::vector<std::pair<std::string, std::vector<uint8_t>>> FramesOf(const std::vector<uint8_t>& tag)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> frames;
    // The major version decides how frame sizes are coded below.
    const unsigned version = tag[3];
    size_t at = 10;
    // A zero where an id should start is padding and ends the walk, as do fewer than ten bytes,
    // too few for a frame header.
    while (at + 10 <= tag.size() && tag[at] != 0) {
        const uint8_t* p = &tag[at];
        // Version 2.4 codes frame sizes syncsafe and 2.3 as plain big-endian: 00 00 01 00 is 128
        // in the first and 256 in the second. Reading one as the other would lose step with the
        // frames after it.
        const uint32_t size =
            version == 4 ? Syncsafe(p + 4) : uint32_t{p[4]} << 24 | uint32_t{p[5]} << 16 | uint32_t{p[6]} << 8 | p[7];
        // The ten header bytes are kept with the body, so a later comparison also catches a
        // changed size or flag.
        frames.emplace_back(std::string(reinterpret_cast<const char*>(p), 4),
                            std::vector<uint8_t>(p, p + 10 + size));
        at += 10 + size;
    }
    return frames;
}

// Finds the bytes at any offset, so a frame may move within the tag and still count as kept.
bool Holds(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// `tag` in front of the fixture's frames, as a file TagLib can read.
std::string FileWithTag(const CTempDir& dir, const std::string& name, const std::vector<uint8_t>& tag)
{
    // An empty tag gives the fixture's bytes alone. The stream closes when the function returns,
    // so the file is complete before the caller opens it.
    std::vector<uint8_t> audio = ReadBytes(FixturePath(kFixture));
    const std::string path = dir / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(tag.data()), static_cast<std::streamsize>(tag.size()));
    out.write(reinterpret_cast<const char*>(audio.data()), static_cast<std::streamsize>(audio.size()));
    return path;
}

// In order of time and each starting where the one before ends, since the tests compare by index
// with lists read back in that order. The last title is 88 characters: 176 bytes as UTF-16 but
// only 90 as UTF-8, so it passes 127 in UTF-16 alone.
const std::vector<Chapter> kChapters = {
    {0, 1500, "Intro"},
    {1500, 4200, "Über Ärger — 第二章"},   // needs UTF-16
    {4200, 5000, ""},
    // A sub-frame of more than 127 bytes: its size is syncsafe in 2.4 only.
    {5000, 6000, "Ωmega " + std::string(40, 'x') + "Ω " + std::string(40, 'y')},
};

// The parameter is the major version of the ID3v2 tag that the source file is given.
class ChapterVersions : public testing::TestWithParam<int> {};

// The source already has a chapter of its own, so finding exactly as many chapters as kChapters
// holds shows that writing replaces the old list and does not add to it.
TEST_P(ChapterVersions, ChaptersGoInAndEveryOtherFrameKeepsItsBytes)
{
    CTempDir dir;
    const std::string source = dir / "podcast.mp3";
    WriteWithTagLib(FixturePath(kFixture), source, GetParam(), {{"old", 0, 900, "Old chapter"}});
    const std::vector<uint8_t> tag = TagOf(ReadBytes(source));
    ASSERT_FALSE(tag.empty());

    std::vector<uint8_t> written;
    ASSERT_TRUE(WriteChapters(tag, kChapters, written));
    const OracleTag seen = ReadWithTagLib(FileWithTag(dir, "out.mp3", written));
    EXPECT_EQ(seen.version, static_cast<unsigned>(GetParam()));
    ASSERT_EQ(seen.chapters.size(), kChapters.size());
    for (size_t i = 0; i < kChapters.size(); ++i) {
        EXPECT_EQ(seen.chapters[i].startMs, kChapters[i].startMs) << i;
        EXPECT_EQ(seen.chapters[i].endMs, kChapters[i].endMs) << i;
        EXPECT_EQ(seen.chapters[i].title, kChapters[i].title) << i;
        // The table of contents must name the chapters in their order. `at` throws on a table that
        // is too short, which fails the test instead of reading past the end.
        EXPECT_EQ(seen.tocChildren.at(i), seen.chapters[i].id);
    }
    EXPECT_TRUE(seen.tocOrdered);
    EXPECT_EQ(seen.title, "Folge 12: Über Kapitel");
    EXPECT_EQ(seen.pictureBytes, 3000u);
    size_t kept = 0;
    for (const auto& [id, bytes] : FramesOf(tag)) {
        // These are the frames the write is meant to replace, so their old bytes need not survive.
        if (id == "CHAP" || id == "CTOC")
            continue;
        EXPECT_TRUE(Holds(written, bytes)) << id << " changed";
        ++kept;
    }
    // Without this count the loop would also pass on a tag in which FramesOf found nothing.
    EXPECT_EQ(kept, 4u);   // TIT2, TPE1, COMM, APIC

    // And our own reader gives back what was written.
    const std::vector<Chapter> read = ReadChapters(written);
    ASSERT_EQ(read.size(), kChapters.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].startMs, kChapters[i].startMs);
        EXPECT_EQ(read[i].endMs, kChapters[i].endMs);
        EXPECT_EQ(read[i].title, kChapters[i].title);
    }
}

// Both versions run because their frame sizes are coded differently, which shows only in sizes
// above 127.
INSTANTIATE_TEST_SUITE_P(Id3v2, ChapterVersions, testing::Values(3, 4));

TEST(Chapters, AFileWithoutTagGetsAVersion23Tag)
{
    CTempDir dir;
    std::vector<uint8_t> written;
    // An empty tag is valid input and stands for a file that has none.
    ASSERT_TRUE(WriteChapters({}, kChapters, written));
    const OracleTag seen = ReadWithTagLib(FileWithTag(dir, "new.mp3", written));
    EXPECT_EQ(seen.version, 3u);
    ASSERT_EQ(seen.chapters.size(), 4u);
    EXPECT_EQ(seen.chapters[3].title, kChapters[3].title);
    EXPECT_EQ(seen.tocChildren.size(), 4u);
}

TEST(Chapters, NoChaptersRemovesThemAndKeepsTheRest)
{
    CTempDir dir;
    const std::string source = dir / "podcast.mp3";
    WriteWithTagLib(FixturePath(kFixture), source, 3, {{"a", 0, 900, "A"}, {"b", 900, 1800, "B"}});
    std::vector<uint8_t> written;
    ASSERT_TRUE(WriteChapters(TagOf(ReadBytes(source)), {}, written));
    const OracleTag seen = ReadWithTagLib(FileWithTag(dir, "out.mp3", written));
    EXPECT_TRUE(seen.chapters.empty());
    EXPECT_TRUE(seen.tocChildren.empty());
    EXPECT_EQ(seen.pictureBytes, 3000u);
    // A tag of chapters only leaves nothing behind.
    std::vector<uint8_t> chaptersOnly;
    ASSERT_TRUE(WriteChapters({}, kChapters, chaptersOnly));
    ASSERT_FALSE(chaptersOnly.empty());
    // `written` still holds the tag from the first write, so finding it empty afterwards proves
    // that the call clears its output. Success with no bytes means that no tag is needed, not that
    // the write failed.
    ASSERT_TRUE(WriteChapters(chaptersOnly, {}, written));
    EXPECT_TRUE(written.empty());
}

TEST(Chapters, ChaptersMadeByTagLibAreRead)
{
    CTempDir dir;
    const std::string source = dir / "book.mp3";
    // Out of order in the tag: read in order of time.
    WriteWithTagLib(FixturePath(kFixture), source, 4,
                    {{"c2", 2000, 3000, "Zwei"}, {"c1", 0, 2000, "Eins"}, {"c3", 3000, 5000, "Drei"}});
    // The tag lists c2 before c1; the reader has to sort by start time, giving 0, 2000, 3000.
    const std::vector<Chapter> read = ReadChapters(TagOf(ReadBytes(source)));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].title, "Eins");
    EXPECT_EQ(read[1].title, "Zwei");
    EXPECT_EQ(read[1].startMs, 2000u);
    EXPECT_EQ(read[2].endMs, 5000u);
}

// What the splitting of tracks asks of the editor: set the title and track
// number of a copy of the tag, leaving the rest.
TEST(Id3v2Editor, TextFramesAreReplacedOrAdded)
{
    CTempDir dir;
    const std::string source = dir / "album.mp3";
    WriteWithTagLib(FixturePath(kFixture), source, 3, {});
    const std::vector<uint8_t> tag = TagOf(ReadBytes(source));
    CId3v2Editor editor;
    ASSERT_TRUE(editor.Load(tag));
    editor.SetText("TIT2", "Track Ω");
    // TagLib's track() gives the number before the slash, so 3 is expected below.
    editor.SetText("TRCK", "3/12");
    const std::vector<uint8_t> written = editor.Render();
    TagLib::MPEG::File file(FileWithTag(dir, "out.mp3", written).c_str(), false);
    ASSERT_NE(file.ID3v2Tag(), nullptr);
    EXPECT_EQ(file.ID3v2Tag()->title().to8Bit(true), "Track Ω");
    EXPECT_EQ(file.ID3v2Tag()->track(), 3u);
    EXPECT_EQ(file.ID3v2Tag()->artist().to8Bit(true), "Brook Radio");
    for (const auto& [id, bytes] : FramesOf(tag)) {
        // Only TIT2 is replaced. TRCK needs no exception, because the source tag has none and
        // SetText adds it.
        if (id != "TIT2") {
            EXPECT_TRUE(Holds(written, bytes)) << id;
        }
    }
}

// Tags other tools write less often: unsynchronised (2.3), with an extended
// header, with a footer (2.4), and version 2.2.
TEST(Id3v2Editor, UnusualTagLayouts)
{
    // TIT2 "A" + a private frame holding FF E0 (stuffed in the 2.3 tag).
    const std::vector<uint8_t> tit2 = {'T', 'I', 'T', '2', 0, 0, 0, 2, 0, 0, 0, 'A'};
    // Flag 0x80 marks the tag as unsynchronised. The private frame's size of 4 counts x 00 FF E0
    // without the 00 stuffed after FF, while the tag's size counts the stuffed bytes: 12 + 15 + 3
    // of padding = 30.
    const std::vector<uint8_t> unsync23 = [&] {
        std::vector<uint8_t> t = {'I', 'D', '3', 3, 0, 0x80, 0, 0, 0, 0};
        t.insert(t.end(), tit2.begin(), tit2.end());
        const std::vector<uint8_t> priv = {'P', 'R', 'I', 'V', 0, 0, 0, 4, 0, 0, 'x', 0, 0xFF, 0x00, 0xE0, 0, 0, 0};
        t.insert(t.end(), priv.begin(), priv.end());
        t[9] = static_cast<uint8_t>(t.size() - 10);
        return t;
    }();
    // Flag 0x10 announces the footer, a copy of the header with its id reversed. The tag's size
    // counts neither of them: it says 12 though the tag is 32 bytes long.
    const std::vector<uint8_t> footer24 = [&] {
        std::vector<uint8_t> t = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, static_cast<uint8_t>(tit2.size())};
        t.insert(t.end(), tit2.begin(), tit2.end());
        const std::vector<uint8_t> f = {'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, static_cast<uint8_t>(tit2.size())};
        t.insert(t.end(), f.begin(), f.end());
        return t;
    }();
    // Flag 0x40 announces the extended header. Its size of 6 leaves out its own four bytes, so ten
    // bytes come before TIT2 and the tag's size is 10 + 12 = 22.
    const std::vector<uint8_t> extended23 = [&] {
        std::vector<uint8_t> t = {'I', 'D', '3', 3, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
        t.insert(t.end(), tit2.begin(), tit2.end());
        t[9] = static_cast<uint8_t>(t.size() - 10);
        return t;
    }();
    // Version 2.2 frames have a three-letter id and a three-byte size with no flags: 6 bytes of
    // header and 3 of body make the 9 in the tag header.
    const std::vector<uint8_t> v22 = {'I', 'D', '3', 2, 0, 0, 0, 0, 0, 9, 'T', 'T', '2', 0, 0, 3, 0, 'A', 'B'};
    struct Case {
        const char* name;
        std::vector<uint8_t> tag;
        unsigned version;
    };
    // The number is the version expected after writing: a 2.2 tag comes out as 2.3, the others
    // keep theirs.
    const Case cases[] = {{"unsynchronised 2.3", unsync23, 3},
                          {"2.4 with footer", footer24, 4},
                          {"2.3 with extended header", extended23, 3},
                          {"2.2", v22, 3}};
    CTempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> written;
        ASSERT_TRUE(WriteChapters(c.tag, {{0, 700, "One"}, {700, 900, "Two"}}, written));
        // The length that the new header declares must cover the output exactly, with nothing left
        // over behind the tag.
        ASSERT_EQ(Id3v2Length(written.data()), written.size());
        const OracleTag seen = ReadWithTagLib(FileWithTag(dir, "t.mp3", written));
        EXPECT_EQ(seen.version, c.version);
        // The expected version is 3 for three of the cases, so the 2.2 one is told apart by the
        // version byte of its input.
        EXPECT_EQ(seen.title, c.version == 3 && c.tag[3] == 2 ? "AB" : "A");
        ASSERT_EQ(seen.chapters.size(), 2u);
        EXPECT_EQ(seen.chapters[1].title, "Two");
        EXPECT_EQ(seen.chapters[1].startMs, 700u);
    }
}

// Damaged chapters are passed over, nested ones are not followed, and a tag
// that is no tag is refused for writing.
TEST(Chapters, DamagedChapterFrames)
{
    // Puts a 2.3 header in front of one frame. Two size bytes of seven bits allow up to 16383
    // bytes.
    auto tagWith = [](std::vector<uint8_t> frame) {
        std::vector<uint8_t> t = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
        t.insert(t.end(), frame.begin(), frame.end());
        const size_t n = t.size() - 10;
        t[8] = static_cast<uint8_t>(n >> 7 & 0x7F);
        t[9] = static_cast<uint8_t>(n & 0x7F);
        return t;
    };
    // The body's size goes into a single byte, so it must stay below 256; the longest here is the
    // nested one with 74.
    auto chap = [](std::vector<uint8_t> body) {
        std::vector<uint8_t> f = {'C', 'H', 'A', 'P', 0, 0, 0, static_cast<uint8_t>(body.size()), 0, 0};
        f.insert(f.end(), body.begin(), body.end());
        return f;
    };
    // Start 5 ms, end 9 ms, then two byte offsets whose FF bytes mean that they are not used.
    const std::vector<uint8_t> times = {0, 0, 0, 5, 0, 0, 0, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<uint8_t> good = {'c', 0};
    good.insert(good.end(), times.begin(), times.end());
    // A sub-frame whose size runs past the chapter.
    std::vector<uint8_t> pastEnd = good;
    // The declared size is 0x1000, or 4096, but only two bytes follow.
    const std::vector<uint8_t> longTitle = {'T', 'I', 'T', '2', 0, 0, 0x10, 0, 0, 0, 0, 'x'};
    pastEnd.insert(pastEnd.end(), longTitle.begin(), longTitle.end());
    // A chapter inside a chapter inside a chapter.
    std::vector<uint8_t> nested = good;
    const std::vector<uint8_t> inner = chap(good);
    const std::vector<uint8_t> inner2 = chap([&] {
        std::vector<uint8_t> b = good;
        b.insert(b.end(), inner.begin(), inner.end());
        return b;
    }());
    nested.insert(nested.end(), inner2.begin(), inner2.end());

    // After the id only two of the sixteen bytes of times and offsets are left.
    EXPECT_TRUE(ReadChapters(tagWith(chap({'c', 0, 1, 2}))).empty());    // times cut off
    EXPECT_TRUE(ReadChapters(tagWith(chap({'c', 'd'}))).empty());        // no end to the id
    EXPECT_TRUE(ReadChapters({'I', 'D', '3', 3, 0}).empty());
    // A bad or nested sub-frame costs the chapter neither its place nor its times; it only stays
    // untitled. The count of one shows that the inner chapters are not listed as chapters of their
    // own.
    for (const auto& body : {pastEnd, nested}) {
        const std::vector<Chapter> read = ReadChapters(tagWith(chap(body)));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].startMs, 5u);
        EXPECT_EQ(read[0].endMs, 9u);
        EXPECT_EQ(read[0].title, "");
    }
    // Filled beforehand to show that a refused write, here for major version 9, leaves the
    // caller's output as it was.
    std::vector<uint8_t> out = {1, 2, 3};
    EXPECT_FALSE(WriteChapters({'I', 'D', '3', 9, 0, 0, 0, 0, 0, 0}, kChapters, out));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
