// Arbitrary bytes through the tag finder, as a plain file and wrapped in a
// RIFF form: whatever it finds must be bytes of the file, in their places,
// and the tags of a plain file must not overlap. The chapters of every
// ID3v2 tag found are read, written back into it and read again: the
// written tag must be one whole tag that gives the same chapters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Chapters.h"
#include "Tags.h"

namespace {

bool Contains(const uint8_t* data, size_t size, const std::vector<uint8_t>& piece, size_t at)
{
    return at <= size && piece.size() <= size - at && std::memcmp(data + at, piece.data(), piece.size()) == 0;
}

bool SameChapters(const std::vector<Chapter>& a, const std::vector<Chapter>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].startMs != b[i].startMs || a[i].endMs != b[i].endMs || a[i].title != b[i].title)
            return false;
    return true;
}

void CheckChapters(const std::vector<uint8_t>& tag)
{
    const std::vector<Chapter> chapters = ReadChapters(tag);
    if (chapters.size() > kMaxChapters)
        __builtin_trap();
    std::vector<uint8_t> written;
    if (!WriteChapters(tag, chapters, written))
        return;
    if (!written.empty() && (written.size() < kId3v2HeaderBytes || Id3v2Length(written.data()) != written.size()))
        __builtin_trap();
    if (!SameChapters(ReadChapters(written), chapters))
        __builtin_trap();
}

void CheckPlain(const uint8_t* data, size_t size)
{
    CMemoryFile file(data, size);
    TagSet tags;
    if (!ReadTags(file, tags))
        __builtin_trap();
    const size_t front = tags.id3v2.size();
    const size_t back = tags.ape.size() + tags.id3v1.size();
    if (front + back > size)
        __builtin_trap();
    // ID3v2 at the start, ID3v1 last, APEv2 right in front of it.
    if (!tags.id3v2.empty() && !Contains(data, size, tags.id3v2, 0))
        __builtin_trap();
    if (!tags.id3v1.empty() && (tags.id3v1.size() != 128 || !Contains(data, size, tags.id3v1, size - 128)))
        __builtin_trap();
    if (!tags.ape.empty() && !Contains(data, size, tags.ape, size - back))
        __builtin_trap();
    CheckChapters(tags.id3v2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes that begin a RIFF form are read as one; the checks below are
    // for plain files.
    if (size < 4 || std::memcmp(data, "RIFF", 4) != 0)
        CheckPlain(data, size);
    // The same bytes as the body of an "id3 " chunk of a RIFF "WAVE" form.
    std::vector<uint8_t> riff(20 + size + (size & 1));
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            riff[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(riff.data(), "RIFF", 4);
    put32(4, static_cast<uint32_t>(riff.size() - 8));
    std::memcpy(riff.data() + 8, "WAVEid3 ", 8);
    put32(16, static_cast<uint32_t>(size));
    if (size)
        std::memcpy(riff.data() + 20, data, size);
    CMemoryFile file(riff.data(), riff.size());
    TagSet tags;
    if (!ReadTags(file, tags) || tags.id3v2.size() > size || !tags.ape.empty() || !tags.id3v1.empty())
        __builtin_trap();
    // The bytes also as the body of a tag, version 2.3 or 2.4 by the first
    // byte, unsynchronised or with an extended header by the second, so
    // that every input reaches the frame walk and the chapter reader.
    if (size >= 2 && size - 2 < (1u << 28)) {
        const auto body = static_cast<uint32_t>(size - 2);
        std::vector<uint8_t> tag = {'I', 'D', '3', static_cast<uint8_t>(3 + (data[0] & 1)), 0,
                                    static_cast<uint8_t>(data[1] & 0xC0),
                                    static_cast<uint8_t>(body >> 21 & 0x7F), static_cast<uint8_t>(body >> 14 & 0x7F),
                                    static_cast<uint8_t>(body >> 7 & 0x7F), static_cast<uint8_t>(body & 0x7F)};
        tag.insert(tag.end(), data + 2, data + size);
        CheckChapters(tag);
    }
    return 0;
}
