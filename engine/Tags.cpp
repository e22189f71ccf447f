#include "Tags.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"
#include "RiffFile.h"

namespace {

constexpr uint8_t kId3v2Unsynchronised = 0x80;
constexpr uint8_t kId3v2ExtendedHeader = 0x40;
constexpr uint8_t kId3v2HasFooter = 0x10;
constexpr uint32_t kId3v1Bytes = 128;
constexpr uint32_t kApeFooterBytes = 32;     // the header has the same layout
constexpr uint32_t kApeHasHeader = 0x80000000u;
constexpr uint32_t kApeIsHeader = 0x20000000u;
// No real tag comes near this (the largest ID3v2 tag is 256 MB); a larger
// size field is damage, and must not turn into an allocation.
constexpr uint64_t kMaxTagBytes = uint64_t{256} << 20;

constexpr FourCC kRiffId = MakeFourCC("RIFF");
constexpr FourCC kId3ChunkIds[] = {MakeFourCC("id3 "), MakeFourCC("ID3 ")};

// Seven bits per byte, so that no size field holds a false frame sync.
uint32_t Syncsafe(const uint8_t* p)
{
    return uint32_t{p[0] & 0x7Fu} << 21 | uint32_t{p[1] & 0x7Fu} << 14 | uint32_t{p[2] & 0x7Fu} << 7 | (p[3] & 0x7Fu);
}

bool ReadRange(CInputFile& file, uint64_t at, uint64_t count, std::vector<uint8_t>& out)
{
    out.resize(count);
    if (!file.Seek(at))
        return false;
    for (uint64_t done = 0; done < count;) {
        const long got = file.Read(out.data() + done, static_cast<uint32_t>(std::min<uint64_t>(count - done, 1 << 20)));
        if (got <= 0)
            return false;
        done += static_cast<uint64_t>(got);
    }
    return true;
}

// ---- text ---------------------------------------------------------------------

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Text fields end at their first NUL; what follows is padding or further
// values, and only the first one names the piece.
std::string Latin1ToUtf8(const uint8_t* p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n && p[i]; ++i)
        AppendUtf8(out, p[i]);
    return out;
}

std::string Utf8Text(const uint8_t* p, size_t n)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, n));
    return std::string(reinterpret_cast<const char*>(p), end ? static_cast<size_t>(end - p) : n);
}

std::string Utf16ToUtf8(const uint8_t* p, size_t n, bool bigEndian)
{
    std::string out;
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(bigEndian ? p[i] << 8 | p[i + 1] : p[i + 1] << 8 | p[i]);
    };
    for (size_t i = 0; i + 1 < n; i += 2) {
        uint32_t cp = unit(i);
        if (cp == 0)
            break;
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < n && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;   // a lone surrogate
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// An ID3v2 text frame: an encoding byte, then the text.
std::string Id3v2FrameText(const uint8_t* p, size_t n)
{
    if (n == 0)
        return {};
    const uint8_t encoding = p[0];
    ++p;
    --n;
    switch (encoding) {
    case 0:
        return Latin1ToUtf8(p, n);
    case 1:
        // The byte order mark is required; without one, big-endian.
        if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
            return Utf16ToUtf8(p + 2, n - 2, false);
        if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
            return Utf16ToUtf8(p + 2, n - 2, true);
        return Utf16ToUtf8(p, n, true);
    case 2:
        return Utf16ToUtf8(p, n, true);
    case 3:
        return Utf8Text(p, n);
    }
    return {};
}

// ---- ID3v2 ----------------------------------------------------------------------

// Undoes unsynchronisation: the writer put a 0x00 after every 0xFF.
std::vector<uint8_t> Resynchronise(const uint8_t* p, size_t n)
{
    std::vector<uint8_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0)
            ++i;
    }
    return out;
}

struct Id3v2Frame {
    const uint8_t* data;
    size_t size;
    uint8_t format;   // the second flag byte: how the data is stored
};

// The frame data as text; empty for compressed or encrypted frames.
std::string Id3v2Text(unsigned version, bool tagUnsynchronised, const Id3v2Frame& f)
{
    const uint8_t* p = f.data;
    size_t n = f.size;
    if (version == 3) {
        if (f.format & 0xC0)
            return {};
        const size_t group = f.format & 0x20 ? 1 : 0;
        return n < group ? std::string() : Id3v2FrameText(p + group, n - group);
    }
    if (version == 4) {
        if (f.format & 0x0C)
            return {};
        const size_t skip = (f.format & 0x40 ? 1 : 0) + (f.format & 0x01 ? 4 : 0);
        if (n < skip)
            return {};
        p += skip;
        n -= skip;
        if ((f.format & 0x02) || tagUnsynchronised) {
            const std::vector<uint8_t> data = Resynchronise(p, n);
            return Id3v2FrameText(data.data(), data.size());
        }
    }
    return Id3v2FrameText(p, n);
}

// Where the frames start in the tag body, past an extended header; 0 when
// there is none, SIZE_MAX when it is damaged.
size_t Id3v2FramesStart(unsigned version, uint8_t flags, const std::vector<uint8_t>& body)
{
    if (!(flags & kId3v2ExtendedHeader))
        return 0;
    if (version == 2 || body.size() < 4)
        return SIZE_MAX;   // in version 2.2 this flag means compression
    // Version 2.3 counts the bytes after the size field, 2.4 the whole header.
    const uint64_t length = version == 3 ? uint64_t{4} + Be32(body.data()) : Syncsafe(body.data());
    return length > body.size() ? SIZE_MAX : static_cast<size_t>(length);
}

struct Id3v2FrameLayout {
    const char* titleId;
    const char* artistId;
    size_t idBytes;
    size_t headerBytes;
};

constexpr Id3v2FrameLayout kId3v2Layouts[] = {
    {"TT2", "TP1", 3, 6},     // 2.2: id, 24-bit size
    {"TIT2", "TPE1", 4, 10},  // 2.3: id, 32-bit size, flags
    {"TIT2", "TPE1", 4, 10},  // 2.4: id, syncsafe size, flags
};

uint32_t Id3v2FrameSize(unsigned version, const uint8_t* p)
{
    if (version == 2)
        return uint32_t{p[3]} << 16 | uint32_t{p[4]} << 8 | p[5];
    return version == 3 ? Be32(p + 4) : Syncsafe(p + 4);
}

void Id3v2Names(const std::vector<uint8_t>& tag, std::string& title, std::string& artist)
{
    const unsigned version = tag[3];
    const uint8_t flags = tag[5];
    const size_t bodyBytes = Syncsafe(tag.data() + 6);
    std::vector<uint8_t> body(tag.begin() + kId3v2HeaderBytes, tag.begin() + kId3v2HeaderBytes + bodyBytes);
    // Version 2.4 unsynchronises frame by frame, the earlier ones the whole tag.
    const bool unsynchronised = flags & kId3v2Unsynchronised;
    if (unsynchronised && version < 4)
        body = Resynchronise(body.data(), body.size());
    size_t at = Id3v2FramesStart(version, flags, body);
    const Id3v2FrameLayout& layout = kId3v2Layouts[version - 2];
    while (at < body.size() && body.size() - at >= layout.headerBytes && body[at] != 0) {
        const uint8_t* p = body.data() + at;
        const uint32_t size = Id3v2FrameSize(version, p);
        if (size > body.size() - at - layout.headerBytes)
            break;
        const Id3v2Frame frame{p + layout.headerBytes, size, version == 2 ? uint8_t{0} : p[9]};
        std::string* target = std::memcmp(p, layout.titleId, layout.idBytes) == 0    ? &title
                              : std::memcmp(p, layout.artistId, layout.idBytes) == 0 ? &artist
                                                                                     : nullptr;
        if (target && target->empty())
            *target = Id3v2Text(version, unsynchronised, frame);
        at += layout.headerBytes + size;
    }
}

// ---- APEv2 ------------------------------------------------------------------------

bool SameKey(const uint8_t* key, size_t n, const char* name)
{
    if (n != std::strlen(name))
        return false;
    for (size_t i = 0; i < n; ++i)
        if ((key[i] | 0x20) != (static_cast<uint8_t>(name[i]) | 0x20))
            return false;
    return true;
}

// Items: value size, flags, a NUL-terminated key, the value.
void ApeNames(const std::vector<uint8_t>& tag, std::string& title, std::string& artist)
{
    const uint8_t* footer = tag.data() + tag.size() - kApeFooterBytes;
    const size_t end = tag.size() - kApeFooterBytes;
    size_t at = Le32(footer + 20) & kApeHasHeader ? kApeFooterBytes : 0;
    for (uint32_t item = Le32(footer + 16); item > 0 && end - at >= 9; --item) {
        const uint32_t valueBytes = Le32(&tag[at]);
        const uint32_t flags = Le32(&tag[at + 4]);
        const uint8_t* key = &tag[at + 8];
        const auto* keyEnd = static_cast<const uint8_t*>(std::memchr(key, 0, end - at - 8));
        if (!keyEnd)
            return;
        const auto valueAt = static_cast<size_t>(keyEnd - tag.data()) + 1;
        if (valueBytes > end - valueAt)
            return;
        const auto keyBytes = static_cast<size_t>(keyEnd - key);
        const uint8_t* value = tag.data() + valueAt;
        std::string* target = SameKey(key, keyBytes, "Title")    ? &title
                              : SameKey(key, keyBytes, "Artist") ? &artist
                                                                 : nullptr;
        // Item type 0 is UTF-8 text; binary items and links are not names.
        if (target && target->empty() && (flags >> 1 & 3) == 0)
            *target = Utf8Text(value, valueBytes);
        at = valueAt + valueBytes;
    }
}

// ---- ID3v1 -----------------------------------------------------------------------

std::string Id3v1Field(const uint8_t* p, size_t n)
{
    std::string text = Latin1ToUtf8(p, n);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// ---- finding the tags -------------------------------------------------------------

// Bytes of the file taken by tags so far: [0, front) and [back, size).
struct Extent {
    uint64_t front = 0;
    uint64_t back = 0;
};

bool FindId3v2(CInputFile& file, Extent& extent, TagSet& tags)
{
    std::vector<uint8_t> header;
    if (extent.back < kId3v2HeaderBytes)
        return true;
    if (!ReadRange(file, 0, kId3v2HeaderBytes, header))
        return false;
    const uint64_t length = Id3v2Length(header.data());
    if (length == 0 || length > extent.back || length > kMaxTagBytes)
        return true;
    extent.front = length;
    return ReadRange(file, 0, length, tags.id3v2);
}

bool FindId3v1(CInputFile& file, Extent& extent, TagSet& tags)
{
    if (extent.back < extent.front + kId3v1Bytes)
        return true;
    std::vector<uint8_t> bytes;
    if (!ReadRange(file, extent.back - kId3v1Bytes, kId3v1Bytes, bytes))
        return false;
    if (std::memcmp(bytes.data(), "TAG", 3) == 0) {
        tags.id3v1 = std::move(bytes);
        extent.back -= kId3v1Bytes;
    }
    return true;
}

bool FindApe(CInputFile& file, Extent& extent, TagSet& tags)
{
    if (extent.back < extent.front + kApeFooterBytes)
        return true;
    std::vector<uint8_t> footer;
    if (!ReadRange(file, extent.back - kApeFooterBytes, kApeFooterBytes, footer))
        return false;
    if (std::memcmp(footer.data(), "APETAGEX", 8) != 0)
        return true;
    const uint32_t flags = Le32(&footer[20]);
    if (flags & kApeIsHeader)
        return true;   // a header where the footer belongs: the tag is cut off
    const uint64_t length = uint64_t{Le32(&footer[12])} + (flags & kApeHasHeader ? kApeFooterBytes : 0);
    if (Le32(&footer[12]) < kApeFooterBytes || length > extent.back - extent.front || length > kMaxTagBytes)
        return true;
    std::vector<uint8_t> bytes;
    if (!ReadRange(file, extent.back - length, length, bytes))
        return false;
    if ((flags & kApeHasHeader) && std::memcmp(bytes.data(), "APETAGEX", 8) != 0)
        return true;
    tags.ape = std::move(bytes);
    extent.back -= length;
    return true;
}

// Reads the input through a CRiffFile without handing it over.
class CBorrowedInput : public CInputFile {
public:
    explicit CBorrowedInput(CInputFile& file) : m_file(file) {}
    long Read(void* buffer, uint32_t bytes) override { return m_file.Read(buffer, bytes); }
    bool Seek(uint64_t bytePosition) override { return m_file.Seek(bytePosition); }
    uint64_t Size() override { return m_file.Size(); }

private:
    CInputFile& m_file;
};

// A RIFF file keeps its ID3v2 tag in a chunk of its own; the tag is the
// start of that chunk's body.
void FindRiffId3v2(CInputFile& file, FourCC formType, TagSet& tags)
{
    CRiffFile riff;
    if (!riff.OpenForm(std::make_unique<CBorrowedInput>(file), formType, nullptr, 0))
        return;
    std::vector<uint8_t> body;
    for (FourCC id : kId3ChunkIds) {
        if (!riff.ReadChunk(id, body, kMaxTagBytes))
            continue;
        const uint64_t length = body.size() >= kId3v2HeaderBytes ? Id3v2Length(body.data()) : 0;
        if (length != 0 && length <= body.size()) {
            body.resize(length);
            tags.id3v2 = std::move(body);
        }
        return;
    }
}

} // namespace

uint64_t Id3v2Length(const uint8_t* h)
{
    if (std::memcmp(h, "ID3", 3) != 0 || h[3] < 2 || h[3] > 4 || h[4] == 0xFF)
        return 0;
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80)
        return 0;
    return kId3v2HeaderBytes + Syncsafe(h + 6) + (h[5] & kId3v2HasFooter ? kId3v2HeaderBytes : 0);
}

bool ReadTags(CInputFile& file, TagSet& tags)
{
    tags = TagSet{};
    const uint64_t size = file.Size();
    std::vector<uint8_t> start;
    if (size >= kRiffHeaderBytes) {
        if (!ReadRange(file, 0, kRiffHeaderBytes, start))
            return false;
        if (Le32(start.data()) == kRiffId) {
            FindRiffId3v2(file, Le32(start.data() + 8), tags);
            if (!tags.id3v2.empty())
                Id3v2Names(tags.id3v2, tags.title, tags.artist);
            return true;
        }
    }
    // The ID3v2 tag is placed first: tags at the end must not reach into it.
    Extent extent{0, size};
    if (!FindId3v2(file, extent, tags) || !FindId3v1(file, extent, tags) || !FindApe(file, extent, tags)) {
        tags = TagSet{};
        return false;
    }
    if (!tags.id3v2.empty())
        Id3v2Names(tags.id3v2, tags.title, tags.artist);
    if (!tags.ape.empty()) {
        std::string title, artist;
        ApeNames(tags.ape, title, artist);
        tags.title = tags.title.empty() ? title : tags.title;
        tags.artist = tags.artist.empty() ? artist : tags.artist;
    }
    if (!tags.id3v1.empty()) {
        tags.title = tags.title.empty() ? Id3v1Field(&tags.id3v1[3], 30) : tags.title;
        tags.artist = tags.artist.empty() ? Id3v1Field(&tags.id3v1[33], 30) : tags.artist;
    }
    return true;
}
