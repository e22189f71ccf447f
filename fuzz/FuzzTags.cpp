// Arbitrary bytes through the tag finder, as a plain file and wrapped in a
// RIFF form: whatever it finds must be bytes of the file, in their places,
// and the tags of a plain file must not overlap.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Tags.h"

namespace {

bool Contains(const uint8_t* data, size_t size, const std::vector<uint8_t>& piece, size_t at)
{
    return at <= size && piece.size() <= size - at && std::memcmp(data + at, piece.data(), piece.size()) == 0;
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
    return 0;
}
