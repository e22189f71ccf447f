// Arbitrary bytes as a file, opened as the editor opens it, edited, and saved
// in both forms. Whatever the input, a RIFF file's "data" chunk must hold
// whole Layer III frames and nothing else (up to 3 zero bytes of rounding),
// one per document frame, each frame's main data within the bytes its
// main_data_begin and slots give it; the RIFF file must open again with the
// document's frames, the plain one with every frame it holds but the one
// that follows no other frame.
//
// The last four input bytes choose the edit (so that whole files serve as
// seeds, losing only the end of their last frame): an erase, a paste of a
// range of the document into itself, a fade, or none, over frames picked
// from them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "ByteOrder.h"
#include "MireltaDoc.h"
#include "MemoryProfile.h"
#include "QuietServices.h"
#include "save/FrameWalk.h"
#include "Tags.h"

namespace {

constexpr size_t kControlBytes = 4;

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

void Check(bool condition, const std::string& what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_save: %s\n", what.c_str());
        __builtin_trap();
    }
}

// The body of the "data" chunk of a RIFF file we wrote, found by walking
// its chunks.
bool DataChunk(const std::vector<uint8_t>& b, size_t& body, size_t& size)
{
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t length = Le32(b.data() + at + 4);
        if (std::memcmp(b.data() + at, "data", 4) == 0) {
            body = at + 8;
            size = length;
            return body + size <= b.size();
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

// Returns whether the first frame is a header frame (the document's first
// frame is one).
bool CheckRiffData(const std::vector<uint8_t>& b, uint32_t documentFrames)
{
    size_t body = 0, size = 0;
    Check(DataChunk(b, body, size), "no data chunk");
    OutputWalk w = WalkOutputFrames(b.data(), body + size, body);
    // Decoders look for a header frame's tag in the first frame of a stream
    // only; further on a frame's slot is reservoir like any other, whatever
    // bytes the data placed in it happen to spell.
    for (size_t k = 1; k < w.frames.size(); ++k)
        w.frames[k].vbrTag = false;
    Check(w.frames.size() == documentFrames, "RIFF: " + std::to_string(w.frames.size()) + " frames written of " +
                                                 std::to_string(documentFrames) + "; " + w.problem);
    Check(body + size - w.end < 4, "RIFF: bytes behind the frames");
    for (size_t k = w.end; k < body + size; ++k)
        Check(b[k] == 0, "RIFF: bytes behind the frames");
    const std::string problem = ReservoirProblem(w);
    Check(problem.empty(), "RIFF: " + problem);
    return w.frames[0].vbrTag;
}

// A plain file opens with every frame but one that follows no other frame:
// behind an ID3v2 tag that must be a header frame (ours, or the document's
// first frame rebuilt as one), never a frame of sound; at byte 0 a frame is
// reported like any other.
void CheckPlainFile(const std::vector<uint8_t>& b, uint32_t documentFrames, bool firstIsHeader, uint32_t reopened)
{
    const uint64_t tag = b.size() >= kId3v2HeaderBytes ? Id3v2Length(b.data()) : 0;
    const std::string counts = std::to_string(reopened) + " frames of " + std::to_string(documentFrames);
    if (tag == 0) {
        Check(reopened == documentFrames || reopened == documentFrames + 1, "plain file reopens with " + counts);
        return;
    }
    WalkedOutputFrame first;
    Check(tag < b.size() && ReadOutputFrame(b.data(), b.size(), tag, first) && first.vbrTag,
          "no header frame behind the ID3v2 tag");
    Check(reopened == documentFrames - (firstIsHeader ? 1 : 0), "tagged plain file reopens with " + counts);
}

uint32_t FramesWhenOpened(CQuietServices& services, CProfile& profile, const std::string& path)
{
    CMireltaDoc doc(services, profile);
    if (!doc.OnOpenDocument(path))
        return 0;
    doc.Scan();
    return doc.GetFrameCount();
}

void Edit(CMireltaDoc& doc, const uint8_t* control)
{
    const uint32_t n = doc.GetFrameCount();
    const uint32_t a = control[1] % n;
    const uint32_t b = std::min(n - 1, a + control[2]);
    switch (control[0] % 4) {
    case 0:
        if (b - a + 1 < n)
            doc.EraseRange(a, b);
        break;
    case 1: {
        ClipBlock block;
        doc.CopyToClip(block, a, b);
        doc.Paste(block, control[3] % (n + 1));
        FreeClip(block);
        break;
    }
    case 2:
        doc.FadeOut(a, b);
        break;
    default:
        break;  // saved as opened
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kControlBytes)
        return 0;
    static const std::string base = "/tmp/mirelta-fuzz-save-" + std::to_string(getpid());
    const std::string input = base + ".in", raw = base + ".mp3", riff = base + ".wav";
    std::FILE* f = std::fopen(input.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size - kControlBytes, f);
    std::fclose(f);

    CQuietServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    if (!doc.OnOpenDocument(input))
        return 0;
    doc.Scan();
    if (doc.GetFrameCount() == 0 || doc.GetLayer() != LAYER_III)
        return 0;
    Edit(doc, data + size - kControlBytes);
    const uint32_t frames = doc.GetFrameCount();

    Check(doc.SaveDocument(riff, OutputKind::RiffBitstream, false), "RIFF save failed");
    const bool firstIsHeader = CheckRiffData(ReadAll(riff), frames);
    Check(FramesWhenOpened(services, profile, riff) == frames, "RIFF file reopens with other frames");

    Check(doc.SaveDocument(raw, OutputKind::RawBitstream, false), "plain save failed");
    CheckPlainFile(ReadAll(raw), frames, firstIsHeader, FramesWhenOpened(services, profile, raw));
    std::remove(raw.c_str());
    std::remove(riff.c_str());
    return 0;
}
