// Tags found in files built here byte by byte: which ones are taken, that
// each is exactly the bytes it occupies in the file, the title and artist
// they name, and that damaged sizes leave a tag out instead of reading past
// the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RiffBuilder.h"
#include "Tags.h"
#include "TestUtil.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Str(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

void PutBe(Bytes& out, uint32_t v, unsigned bytes)
{
    for (unsigned i = bytes; i-- > 0;)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutSyncsafe(Bytes& out, uint32_t v)
{
    for (int shift = 21; shift >= 0; shift -= 7)
        out.push_back(static_cast<uint8_t>(v >> shift & 0x7F));
}

// Stands for the audio between the tags; the tag reader never looks at it.
const Bytes kAudio(700, 0x5A);

// ---- ID3v2 --------------------------------------------------------------------

Bytes Latin1(const std::string& s)
{
    return Cat({{0}, Str(s)});
}

Bytes Utf8(const std::string& s)
{
    return Cat({{3}, Str(s)});
}

// UTF-16 code units with a byte order mark (encoding 1) or big-endian
// without one (encoding 2), ended by a NUL unit.
Bytes Utf16(const std::vector<uint16_t>& units, uint8_t encoding, bool littleEndian)
{
    Bytes out{encoding};
    auto put = [&](uint16_t u) {
        if (littleEndian)
            out.insert(out.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)});
        else
            out.insert(out.end(), {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
    };
    if (encoding == 1)
        put(0xFEFF);
    for (uint16_t u : units)
        put(u);
    put(0);
    return out;
}

Bytes Frame(unsigned version, const std::string& id, const Bytes& data, uint8_t format = 0)
{
    Bytes out = Str(id);
    if (version == 2) {
        PutBe(out, static_cast<uint32_t>(data.size()), 3);
    } else {
        if (version == 3)
            PutBe(out, static_cast<uint32_t>(data.size()), 4);
        else
            PutSyncsafe(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), {0, format});
    }
    return Cat({out, data});
}

// A tag around `body` (extended header and frames, as stored); a footer
// repeats the header with "3DI".
Bytes Id3v2(unsigned version, uint8_t flags, const Bytes& body, size_t padding = 0)
{
    Bytes out = Cat({Str("ID3"), {static_cast<uint8_t>(version), 0, flags}});
    PutSyncsafe(out, static_cast<uint32_t>(body.size() + padding));
    out.insert(out.end(), body.begin(), body.end());
    out.resize(out.size() + padding, 0);
    if (flags & 0x10) {
        Bytes footer(out.begin(), out.begin() + 10);
        std::copy_n("3DI", 3, footer.begin());
        out.insert(out.end(), footer.begin(), footer.end());
    }
    return out;
}

// Every 0xFF gets a 0x00 after it, so no byte pair looks like a frame sync.
Bytes Unsynchronise(const Bytes& in)
{
    Bytes out;
    for (uint8_t b : in) {
        out.push_back(b);
        if (b == 0xFF)
            out.push_back(0);
    }
    return out;
}

// ---- ID3v1 and APEv2 ------------------------------------------------------------

Bytes Id3v1(const std::string& title, const std::string& artist, uint8_t fill)
{
    Bytes out = Str("TAG");
    out.resize(128, 0);
    std::fill(out.begin() + 3, out.begin() + 63, fill);
    std::copy(title.begin(), title.end(), out.begin() + 3);
    std::copy(artist.begin(), artist.end(), out.begin() + 33);
    return out;
}

struct ApeItem {
    std::string key;
    std::string value;
    uint32_t flags = 0;
};

void PutLe32(Bytes& out, uint32_t v)
{
    PutLe(out, v, 4);
}

Bytes ApeFrame(uint32_t size, uint32_t count, uint32_t flags)
{
    Bytes out = Str("APETAGEX");
    PutLe32(out, 2000);
    PutLe32(out, size);
    PutLe32(out, count);
    PutLe32(out, flags);
    out.resize(32, 0);
    return out;
}

// `declared` replaces the size field (items + footer) when not zero.
Bytes Ape(const std::vector<ApeItem>& items, bool withHeader, uint32_t declared = 0)
{
    Bytes body;
    for (const ApeItem& item : items) {
        PutLe32(body, static_cast<uint32_t>(item.value.size()));
        PutLe32(body, item.flags);
        body.insert(body.end(), item.key.begin(), item.key.end());
        body.push_back(0);
        body.insert(body.end(), item.value.begin(), item.value.end());
    }
    const uint32_t size = declared ? declared : static_cast<uint32_t>(body.size() + 32);
    const uint32_t hasHeader = withHeader ? 0x80000000u : 0;
    const auto count = static_cast<uint32_t>(items.size());
    return Cat({withHeader ? ApeFrame(size, count, hasHeader | 0x20000000u) : Bytes{}, body,
                ApeFrame(size, count, hasHeader)});
}

// ---- the cases --------------------------------------------------------------------

struct TagCase {
    const char* what;
    Bytes file;
    Bytes id3v2, ape, id3v1;   // what must be taken, byte for byte
    std::string title, artist;
};

void Check(const TagCase& c)
{
    SCOPED_TRACE(c.what);
    CMemoryFile file(c.file);
    TagSet tags;
    tags.title = "left over";
    ASSERT_TRUE(ReadTags(file, tags));
    EXPECT_EQ(tags.id3v2, c.id3v2);
    EXPECT_EQ(tags.ape, c.ape);
    EXPECT_EQ(tags.id3v1, c.id3v1);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.Empty(), c.id3v2.empty() && c.ape.empty() && c.id3v1.empty());
}

TEST(Tags, Id3v2VersionsEncodingsAndLayouts)
{
    const Bytes v23 =
        Id3v2(3, 0, Cat({Frame(3, "TIT2", Latin1("Caf\xE9 au lait")), Frame(3, "TPE1", Latin1("Band"))}), 40);
    const Bytes v1 = Id3v1("Other title", "Other artist", 0);
    // U+00E9, U+1F3B5 (a surrogate pair) and a lone low surrogate.
    const std::vector<uint16_t> units = {'S', 0xE9, ' ', 0xD83C, 0xDFB5, ' ', 0xDC00};
    const std::string unitsUtf8 = "S\xC3\xA9 \xF0\x9F\x8E\xB5 \xEF\xBF\xBD";
    const Bytes utf16 = Id3v2(
        3, 0, Cat({Frame(3, "TIT2", Utf16(units, 1, true)), Frame(3, "TPE1", Utf16({'B', 'E'}, 1, false))}));
    const Bytes footer = Id3v2(
        4, 0x10,
        Cat({Frame(4, "TPE1", Utf16({0x416, 'x'}, 2, false)), Frame(4, "TIT2", Utf8("\xE2\x98\x83 snow"))}), 3);
    const Bytes v22 = Id3v2(2, 0, Cat({Frame(2, "TT2", Latin1("Old")), Frame(2, "TP1", Latin1("Older"))}));
    // Version 2.3 extended header: size 6 (not counting the field), flags, padding size.
    const Bytes ext23 = Id3v2(3, 0x40, Cat({{0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, Frame(3, "TIT2", Latin1("X3"))}));
    // Version 2.4 extended header: syncsafe size 6 counting itself, flag bytes.
    const Bytes ext24 = Id3v2(4, 0x40, Cat({{0, 0, 0, 6, 1, 0}, Frame(4, "TPE1", Latin1("X4"))}));
    // A frame of 255 bytes ahead of the title: its size field holds 0xFF
    // followed by 0x00, so only a resynchronised tag walks to the title.
    const Bytes unsyncBody = Cat({Frame(3, "COMM", Bytes(255, 0x20)), Frame(3, "TIT2", Latin1("\xFF\xFF!")),
                                  Frame(3, "TPE1", Latin1("U"))});
    const Bytes unsync = Id3v2(3, 0x80, Unsynchronise(unsyncBody));
    // Version 2.4 frame flags: grouping byte, data length indicator,
    // unsynchronised data; a compressed frame carries no readable name.
    const Bytes flags24 = Id3v2(4, 0, Cat({Frame(4, "TIT2", Cat({{0x81, 0, 0, 0, 5}, Latin1(std::string("\xFF\x00""A", 3))}), 0x43),
                                           Frame(4, "TPE1", Cat({{0, 0, 0, 9}, Latin1("zipped")}), 0x09)}));
    const Bytes empty = Id3v2(3, 0, Frame(3, "TIT2", Latin1("")), 10);

    const TagCase cases[] = {
        {"v2.3 Latin-1 with padding, ID3v1 behind", Cat({v23, kAudio, v1}), v23, {}, v1, "Caf\xC3\xA9 au lait", "Band"},
        {"v2.3 UTF-16 with either byte order mark", Cat({utf16, kAudio}), utf16, {}, {}, unitsUtf8, "BE"},
        {"v2.4 with footer, UTF-16BE and UTF-8", Cat({footer, kAudio}), footer, {}, {}, "\xE2\x98\x83 snow", "\xD0\x96x"},
        {"v2.2 three-letter frames", Cat({v22, kAudio}), v22, {}, {}, "Old", "Older"},
        {"v2.3 extended header", Cat({ext23, kAudio}), ext23, {}, {}, "X3", ""},
        {"v2.4 extended header", Cat({ext24, kAudio}), ext24, {}, {}, "", "X4"},
        {"v2.3 whole tag unsynchronised", Cat({unsync, kAudio}), unsync, {}, {}, "\xC3\xBF\xC3\xBF!", "U"},
        {"v2.4 frame flags", Cat({flags24, kAudio}), flags24, {}, {}, "\xC3\xBF""A", ""},
        {"empty title falls back to ID3v1", Cat({empty, kAudio, v1}), empty, {}, v1, "Other title", "Other artist"},
    };
    for (const TagCase& c : cases)
        Check(c);
}

TEST(Tags, Id3v1AndApe)
{
    const Bytes v1Nul = Id3v1("Title", "M\xF6tley", 0);
    const Bytes v1Spaces = Id3v1("Spaced  ", "Out", ' ');
    const Bytes apeHead = Ape(
        {{"Year", "2024"}, {"TITLE", std::string("Ape title\0second value", 22)}, {"Artist", "Ape artist"}}, true);
    const Bytes apeBare = Ape({{"Artist", "Bare"}, {"Title", "bin", 2}}, false);
    const Bytes v2 = Id3v2(3, 0, Frame(3, "TIT2", Latin1("From v2")));

    const TagCase cases[] = {
        {"ID3v1 only, NUL filled", Cat({kAudio, v1Nul}), {}, {}, v1Nul, "Title", "M\xC3\xB6tley"},
        {"ID3v1 only, space filled", Cat({kAudio, v1Spaces}), {}, {}, v1Spaces, "Spaced", "Out"},
        {"APE with header before ID3v1", Cat({kAudio, apeHead, v1Nul}), {}, apeHead, v1Nul, "Ape title", "Ape artist"},
        {"APE with header at the end", Cat({kAudio, apeHead}), {}, apeHead, {}, "Ape title", "Ape artist"},
        // A binary item is no name: the title comes from ID3v1.
        {"APE without header before ID3v1", Cat({kAudio, apeBare, v1Nul}), {}, apeBare, v1Nul, "Title", "Bare"},
        {"APE without header at the end", Cat({kAudio, apeBare}), {}, apeBare, {}, "", "Bare"},
        {"all three, ID3v2 names first", Cat({v2, kAudio, apeHead, v1Nul}), v2, apeHead, v1Nul, "From v2", "Ape artist"},
        {"no tags", kAudio, {}, {}, {}, "", ""},
    };
    for (const TagCase& c : cases)
        Check(c);
}

TEST(Tags, DamagedSizesLeaveTheTagOut)
{
    const Bytes v1 = Id3v1("T1", "A1", 0);
    const Bytes v2 = Id3v2(3, 0, Frame(3, "TIT2", Latin1("T2")));
    Bytes v2Long = v2;
    v2Long[6] = 0x7F;   // 2^27 and more: far past the file
    Bytes v2NotSyncsafe = v2;
    v2NotSyncsafe[9] |= 0x80;
    Bytes v2BadVersion = v2;
    v2BadVersion[3] = 5;
    const Bytes apeItems = Ape({{"Title", "Ape"}}, false);
    const Bytes apeHuge = Ape({{"Title", "Ape"}}, true, 0xFFFFFFF0u);
    const Bytes apeShort = Ape({{"Title", "Ape"}}, false, 16);   // smaller than its own footer
    // The whole file is an ID3v2 tag whose last bytes look like the other tags.
    const Bytes inside = Id3v2(3, 0, Cat({Frame(3, "TIT2", Latin1("In")), Frame(3, "COMM", Cat({Bytes(10, 1), v1}))}));
    // Declares a header that is not there.
    Bytes apeNoHeader = apeItems;
    apeNoHeader[apeNoHeader.size() - 32 + 23] = 0x80;
    const Bytes apeNoHeaderFile = Cat({Bytes(40, 0x5A), apeNoHeader});

    // APE sizes counted to reach exactly the first byte inside the ID3v2 tag.
    const auto overlapping = [&](bool withHeader) {
        const Bytes items = Ape({{"Title", "Ape"}}, withHeader);
        const uint32_t reach = static_cast<uint32_t>(kAudio.size() + items.size() + 1 - (withHeader ? 32 : 0));
        return Cat({v2, kAudio, Ape({{"Title", "Ape"}}, withHeader, reach), v1});
    };

    const TagCase cases[] = {
        {"ID3v2 size past the end", Cat({v2Long, kAudio, v1}), {}, {}, v1, "T1", "A1"},
        {"ID3v2 size not syncsafe", Cat({v2NotSyncsafe, kAudio}), {}, {}, {}, "", ""},
        {"ID3v2 version 2.5", Cat({v2BadVersion, kAudio}), {}, {}, {}, "", ""},
        {"ID3v2 cut short by the file", Bytes(v2.begin(), v2.end() - 1), {}, {}, {}, "", ""},
        {"APE size larger than the file", Cat({kAudio, apeHuge, v1}), {}, {}, v1, "T1", "A1"},
        {"APE size overlapping the ID3v2 tag", overlapping(false), v2, {}, v1, "T2", "A1"},
        {"APE with header overlapping the ID3v2 tag", overlapping(true), v2, {}, v1, "T2", "A1"},
        {"APE size below its footer", Cat({kAudio, apeShort}), {}, {}, {}, "", ""},
        {"APE header flag without a header", apeNoHeaderFile, {}, {}, {}, "", ""},
        {"end tags inside the ID3v2 tag", inside, inside, {}, {}, "In", ""},
        {"shorter than any tag", Str("TA"), {}, {}, {}, "", ""},
    };
    for (const TagCase& c : cases)
        Check(c);
}

// Items whose sizes run past the tag end the item walk without reading
// outside it.
TEST(Tags, DamagedTagContentsStillCarryTheBytes)
{
    Bytes apeBadItem = Ape({{"Title", "Ape"}, {"Artist", "Never"}}, false);
    apeBadItem[17 + 3] = 0x7F;   // the second item's value size (the first item takes 17 bytes)
    Bytes apeNoKeyEnd = Ape({{"Title", "Ape"}}, false);
    apeNoKeyEnd[8 + 5] = 'X';   // the key's NUL
    apeNoKeyEnd[8 + 6] = 'X';
    apeNoKeyEnd[8 + 7] = 'X';
    apeNoKeyEnd[8 + 8] = 'X';
    Bytes frameTooLong = Id3v2(3, 0, Cat({Frame(3, "TIT2", Latin1("Kept")), Frame(3, "TPE1", Latin1("Lost"))}));
    frameTooLong[10 + 15 + 4] = 0x10;   // the second frame's size (the first frame takes 15 bytes)
    const Bytes v22Compressed = Id3v2(2, 0x40, Frame(2, "TT2", Latin1("Packed")));
    const Bytes extTooLong = Id3v2(3, 0x40, Cat({{0, 0, 1, 0}, Frame(3, "TIT2", Latin1("X"))}));

    const TagCase cases[] = {
        {"APE item value past the tag", Cat({kAudio, apeBadItem}), {}, apeBadItem, {}, "Ape", ""},
        {"APE key without an end", Cat({kAudio, apeNoKeyEnd}), {}, apeNoKeyEnd, {}, "", ""},
        {"ID3v2 frame past the tag", Cat({frameTooLong, kAudio}), frameTooLong, {}, {}, "Kept", ""},
        {"ID3v2.2 compressed", Cat({v22Compressed, kAudio}), v22Compressed, {}, {}, "", ""},
        {"ID3v2 extended header past the tag", Cat({extTooLong, kAudio}), extTooLong, {}, {}, "", ""},
    };
    for (const TagCase& c : cases)
        Check(c);
}

// Every prefix of a file with all three tags: whatever is found must be the
// bytes at its place in that prefix.
TEST(Tags, EveryCutOfATaggedFile)
{
    const Bytes v2 = Id3v2(4, 0x10, Frame(4, "TIT2", Utf8("Cut")));
    const Bytes ape = Ape({{"Artist", "Cut"}}, true);
    const Bytes file = Cat({v2, Bytes(60, 0x5A), ape, Id3v1("T", "A", 0)});
    for (size_t n = 0; n <= file.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        CMemoryFile input(prefix);
        TagSet tags;
        ASSERT_TRUE(ReadTags(input, tags));
        EXPECT_EQ(tags.id3v2.empty(), n < v2.size());
        if (!tags.id3v2.empty()) {
            EXPECT_TRUE(std::equal(tags.id3v2.begin(), tags.id3v2.end(), prefix.begin()));
        }
        const size_t v1Bytes = tags.id3v1.size();
        if (v1Bytes) {
            EXPECT_TRUE(std::equal(tags.id3v1.begin(), tags.id3v1.end(), prefix.end() - 128));
        }
        if (!tags.ape.empty()) {
            const auto apeEnd = prefix.rbegin() + static_cast<std::ptrdiff_t>(v1Bytes);
            EXPECT_TRUE(std::equal(tags.ape.rbegin(), tags.ape.rend(), apeEnd));
        }
        EXPECT_LE(tags.id3v2.size() + tags.ape.size() + v1Bytes, n);
    }
}

TEST(Tags, RiffKeepsItsId3v2TagInAChunk)
{
    const auto fmt = MpegFormat(80, 4, 0x10);
    const Bytes v2 = Id3v2(3, 0, Cat({Frame(3, "TIT2", Latin1("Riff title")), Frame(3, "TPE1", Latin1("Riff artist"))}), 5);
    const Bytes v1 = Id3v1("Not", "Taken", 0);
    Bytes v2Odd = Id3v2(3, 0, Frame(3, "TIT2", Latin1("Odd")));
    const Bytes v2Padded = Cat({v2Odd, Bytes(3, 0)});   // the chunk holds more than the tag
    const TagCase cases[] = {
        {"\"id3 \" after data", BuildRiff("WAVE", {{"fmt ", fmt}, {"data", kAudio}, {"id3 ", v2}}), v2, {}, {}, "Riff title", "Riff artist"},
        {"\"ID3 \" before data", BuildRiff("WAVE", {{"fmt ", fmt}, {"ID3 ", v2}, {"data", kAudio}}), v2, {}, {}, "Riff title", "Riff artist"},
        {"RIFF MPEG form", BuildRiff("MPEG", {{"fmt ", fmt}, {"data", kAudio}, {"id3 ", v2}}), v2, {}, {}, "Riff title", "Riff artist"},
        {"chunk longer than the tag", BuildRiff("WAVE", {{"data", kAudio}, {"id3 ", v2Padded}}), v2Odd, {}, {}, "Odd", ""},
        {"chunk shorter than the tag", BuildRiff("WAVE", {{"data", kAudio}, {"id3 ", Bytes(v2.begin(), v2.end() - 1)}}), {}, {}, {}, "", ""},
        {"chunk size past the file", BuildRiff("WAVE", {{"data", kAudio}, {"id3 ", v2, 0x7FFFFFF0}}), {}, {}, {}, "", ""},
        {"chunk that is no ID3v2 tag", BuildRiff("WAVE", {{"data", kAudio}, {"id3 ", Str("not a tag at all")}}), {}, {}, {}, "", ""},
        // Bytes behind the RIFF form are no tags of this file.
        {"ID3v1 behind the form", Cat({BuildRiff("WAVE", {{"data", kAudio}}), v1}), {}, {}, {}, "", ""},
    };
    for (const TagCase& c : cases)
        Check(c);
}

// A file that fails while its tags are read is reported, and leaves no
// half-read tags behind.
class CFailingFile : public CInputFile {
public:
    explicit CFailingFile(const Bytes& bytes) : m_inner(bytes), m_size(bytes.size()) {}
    long Read(void*, uint32_t) override { return -1; }
    bool Seek(uint64_t position) override { return m_inner.Seek(position); }
    uint64_t Size() override { return m_size; }

private:
    CMemoryFile m_inner;
    uint64_t m_size;
};

TEST(Tags, ReadErrorsAreReported)
{
    const Bytes file = Cat({Id3v2(3, 0, Frame(3, "TIT2", Latin1("T"))), kAudio, Id3v1("T", "A", 0)});
    CFailingFile input(file);
    TagSet tags;
    EXPECT_FALSE(ReadTags(input, tags));
    EXPECT_TRUE(tags.Empty());
    EXPECT_EQ(tags.title, "");
}

} // namespace
