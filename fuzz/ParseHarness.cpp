#include "ParseHarness.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "InputFile.h"
#include "MpegParser.h"

namespace {

[[noreturn]] void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "parse harness: invariant broken at %s:%d: %s\n", file, line, what);
    std::fflush(stderr);
    __builtin_trap();
}

// Not assert(): these must hold in release and fuzzing builds alike.
#define HARNESS_CHECK(cond)                         \
    do {                                            \
        if (!(cond))                                \
            Fail(#cond, __FILE__, __LINE__);        \
    } while (0)

// ---- the reference reading, straight from the input bytes ------------------

// Bits of the input, most significant first; bits past the end read as zero
// (callers check the range themselves).
class RawBits {
public:
    RawBits(const uint8_t* data, size_t size) : m_data(data), m_bits(8 * static_cast<uint64_t>(size)) {}

    uint64_t SizeBits() const { return m_bits; }

    // n <= 32: the bits lie within five bytes.
    uint32_t Read(uint64_t& bit, unsigned n) const
    {
        uint64_t window = 0;
        const uint64_t byte = bit / 8;
        for (uint64_t i = byte; i < byte + 5; ++i)
            window = (window << 8) | (i < m_bits / 8 ? m_data[i] : 0u);
        const unsigned shift = 40 - static_cast<unsigned>(bit % 8) - n;
        bit += n;
        return static_cast<uint32_t>((window >> shift) & ((uint64_t{1} << n) - 1));
    }

private:
    const uint8_t* m_data;
    uint64_t m_bits;
};

struct RefHeader {
    uint32_t notMpeg25, id, layer, protection, bitrateIndex, samplingFrequency, padding, privateBit;
    uint32_t mode, modeExtension, copyright, original, emphasis, crc;
    unsigned headerBits;
};

RefHeader ReadRefHeader(const RawBits& raw, uint64_t bit)
{
    RefHeader h{};
    HARNESS_CHECK(raw.Read(bit, 11) == 0x7FF);
    h.notMpeg25 = raw.Read(bit, 1);
    h.id = raw.Read(bit, 1);
    h.layer = raw.Read(bit, 2);
    h.protection = raw.Read(bit, 1);
    h.bitrateIndex = raw.Read(bit, 4);
    h.samplingFrequency = raw.Read(bit, 2);
    h.padding = raw.Read(bit, 1);
    h.privateBit = raw.Read(bit, 1);
    h.mode = raw.Read(bit, 2);
    h.modeExtension = raw.Read(bit, 2);
    h.copyright = raw.Read(bit, 1);
    h.original = raw.Read(bit, 1);
    h.emphasis = raw.Read(bit, 2);
    h.headerBits = 32;
    if (h.protection == 0) {
        h.crc = raw.Read(bit, 16);
        h.headerBits = 48;
    }
    return h;
}

// Frame length in bytes from ISO/IEC 11172-3 and 13818-3 (MPEG-2.5 extends
// the 13818-3 rows to the halved sample rates); 0 when the header is not a
// Layer II or III frame with a usable rate.
unsigned RefFrameBytes(const RefHeader& h)
{
    static const unsigned kRate[3][3] = {
        {22050, 24000, 16000},  // MPEG-2
        {44100, 48000, 32000},  // MPEG-1
        {11025, 12000, 8000},   // MPEG-2.5
    };
    static const unsigned kKbps1L2[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const unsigned kKbps1L3[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const unsigned kKbps2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

    if (h.layer != 1 && h.layer != 2)  // layer codes: 1 = III, 2 = II
        return 0;
    if (h.notMpeg25 == 0 && h.id == 1)
        return 0;
    if (h.samplingFrequency == 3 || h.bitrateIndex == 0 || h.bitrateIndex == 15)
        return 0;
    const unsigned version = h.notMpeg25 ? h.id : 2;
    const unsigned rate = kRate[version][h.samplingFrequency];
    const unsigned kbps = h.id ? (h.layer == 2 ? kKbps1L2 : kKbps1L3)[h.bitrateIndex] : kKbps2[h.bitrateIndex];
    // 1152 samples per frame, 576 for Layer III with ID 0; 8 bits a slot.
    const unsigned samples = (h.layer == 1 && h.id == 0) ? 576 : 1152;
    return samples / 8 * kbps * 1000 / rate + h.padding;
}

void CheckHeader(const FrameHeader& h, const RefHeader& ref)
{
    HARNESS_CHECK(h.not_mpeg25 == ref.notMpeg25);
    HARNESS_CHECK(h.ID == ref.id);
    HARNESS_CHECK(h.layer == ref.layer);
    HARNESS_CHECK(h.protection_bit == ref.protection);
    HARNESS_CHECK(h.bitrate_index == ref.bitrateIndex);
    HARNESS_CHECK(h.sampling_frequency == ref.samplingFrequency);
    HARNESS_CHECK(h.padding_bit == ref.padding);
    HARNESS_CHECK(h.private_bit == ref.privateBit);
    HARNESS_CHECK(h.mode == ref.mode);
    HARNESS_CHECK(h.mode_extension == ref.modeExtension);
    HARNESS_CHECK(h.copyright == ref.copyright);
    HARNESS_CHECK(h.original_home == ref.original);
    HARNESS_CHECK(h.emphasis == ref.emphasis);
    HARNESS_CHECK(h.header_bits == ref.headerBits);
    if (ref.protection == 0)
        HARNESS_CHECK(h.crc_check == ref.crc);
    HARNESS_CHECK(h.frame_bits == 8 * RefFrameBytes(ref));
}

// The largest global_gain of a Layer III frame's granules that carry data,
// read field by field.
uint16_t RefLevel(const RawBits& raw, const RefHeader& ref, uint64_t position)
{
    const bool lsf = ref.id == 0;
    const unsigned channels = ref.mode == 3 ? 1 : 2;
    uint64_t bit = position + ref.headerBits;
    raw.Read(bit, lsf ? 8 : 9);                                        // main_data_begin
    raw.Read(bit, lsf ? channels : (channels == 1 ? 5 : 3));           // private_bits
    if (!lsf)
        raw.Read(bit, 4 * channels);                                   // scfsi
    uint16_t level = 0;
    for (unsigned part = 0; part < (lsf ? 1u : 2u) * channels; ++part) {
        const auto part23 = raw.Read(bit, 12);
        raw.Read(bit, 9);                                              // big_values
        const auto gain = static_cast<uint16_t>(raw.Read(bit, 8));
        if (part23 > 0)
            level = std::max(level, gain);
        raw.Read(bit, lsf ? 9 : 4);                                    // scalefac_compress
        const bool windows = raw.Read(bit, 1) != 0;
        raw.Read(bit, windows ? 2 + 1 + 2 * 5 + 3 * 3 : 3 * 5 + 4 + 3);
        raw.Read(bit, lsf ? 2 : 3);                                    // [preflag,] scalefac_scale, count1table_select
    }
    return level;
}

// ---- what one walk saw -------------------------------------------------------

struct FrameRecord {
    uint64_t position;
    uint32_t headerBits;  // the 32 header bits as they stand in the stream
    uint16_t frameBits;
};

// Reads a frame's first 32 bits through the parser's own ring cursor.
uint32_t HeaderWord(BitCursor c)
{
    ReloadCache(c);
    const uint32_t high = ReadBits(c, 16);
    return (high << 16) | ReadBits(c, 16);
}

// The ring must hold exactly the input's bits where the parser says the frame
// is; the code that rewrites frames works through this cursor.
bool RingMatchesInput(BitCursor c, const RawBits& raw, uint64_t position, unsigned bits)
{
    ReloadCache(c);  // read the ring as it is now, not a byte cached earlier
    uint64_t at = position;
    while (bits) {
        const unsigned n = std::min(bits, 16u);
        if (ReadBits(c, n) != raw.Read(at, n))
            return false;
        bits -= n;
    }
    return true;
}

void CheckGranule(const GranuleInfo& g, const RawBits& raw, uint64_t& bit, bool lsf)
{
    HARNESS_CHECK(g.part2_3_length == raw.Read(bit, 12));
    HARNESS_CHECK(g.big_values == raw.Read(bit, 9));
    HARNESS_CHECK(g.global_gain == raw.Read(bit, 8));
    HARNESS_CHECK(g.scalefac_compress == raw.Read(bit, lsf ? 9 : 4));
    HARNESS_CHECK(g.window_switching_flag == raw.Read(bit, 1));
    // Fields a granule does not carry keep stale values in the parser, so
    // only the ones present are compared.
    if (g.window_switching_flag) {
        HARNESS_CHECK(g.block_type == raw.Read(bit, 2));
        HARNESS_CHECK(g.mixed_block_flag == raw.Read(bit, 1));
        for (int i = 0; i < 2; ++i)
            HARNESS_CHECK(g.table_select[i] == raw.Read(bit, 5));
        for (int i = 0; i < 3; ++i)
            HARNESS_CHECK(g.subblock_gain[i] == raw.Read(bit, 3));
    } else {
        for (int i = 0; i < 3; ++i)
            HARNESS_CHECK(g.table_select[i] == raw.Read(bit, 5));
        HARNESS_CHECK(g.region0_count == raw.Read(bit, 4));
        HARNESS_CHECK(g.region1_count == raw.Read(bit, 3));
    }
    if (!lsf)
        HARNESS_CHECK(g.preflag == raw.Read(bit, 1));
    HARNESS_CHECK(g.scalefac_scale == raw.Read(bit, 1));
    HARNESS_CHECK(g.count1table_select == raw.Read(bit, 1));
}

void CheckLayer3(const MpegParser* p, const RefHeader& ref, const RawBits& raw)
{
    const FrameHeader& h = p->header;
    const SideInfo& s = p->side;
    const bool lsf = ref.id == 0;
    const unsigned channels = ref.mode == 3 ? 1 : 2;
    const unsigned granules = lsf ? 1 : 2;
    HARNESS_CHECK(GranuleCount(h) == granules);
    HARNESS_CHECK(ChannelCount(h) == channels);

    uint64_t bit = p->framePosition + ref.headerBits;
    HARNESS_CHECK(s.main_data_begin == raw.Read(bit, lsf ? 8 : 9));
    HARNESS_CHECK(s.private_bits == raw.Read(bit, lsf ? channels : (channels == 1 ? 5 : 3)));
    if (!lsf)
        for (unsigned ch = 0; ch < channels; ++ch)
            for (unsigned band = 0; band < 4; ++band)
                HARNESS_CHECK(s.scfsi[ch][band] == raw.Read(bit, 1));
    uint16_t part23Sum = 0;
    uint16_t level = 0;
    for (unsigned gr = 0; gr < granules; ++gr)
        for (unsigned ch = 0; ch < channels; ++ch) {
            const GranuleInfo& g = s.gr[gr][ch];
            CheckGranule(g, raw, bit, lsf);
            part23Sum = static_cast<uint16_t>(part23Sum + g.part2_3_length);
            if (g.part2_3_length > 0)
                level = std::max(level, g.global_gain);
        }

    // 17/32 bytes of side information for MPEG-1 mono/stereo, 9/17 for LSF.
    const unsigned sideBits = 8 * (lsf ? (channels == 1 ? 9 : 17) : (channels == 1 ? 17 : 32));
    const uint64_t sideEnd = bit - p->framePosition;
    HARNESS_CHECK(sideEnd == ref.headerBits + sideBits);
    HARNESS_CHECK(SideInfoBits(h) == sideBits);
    HARNESS_CHECK(p->sideInfoEnd == sideEnd);
    HARNESS_CHECK(sideEnd < h.frame_bits);
    HARNESS_CHECK(p->mainDataBits == h.frame_bits - sideEnd);
    HARNESS_CHECK(p->granuleBits == part23Sum);
    HARNESS_CHECK(FrameLevel(h, s) == level);
}

// A CMemoryFile that hands out at most `chunk` bytes a read, the way a pipe
// or a slow disk might, and remembers whether the end has been reached.
class ChunkedFile : public CInputFile {
public:
    ChunkedFile(const uint8_t* data, size_t size, uint32_t chunk) : m_file(data, size), m_size(size), m_chunk(chunk) {}

    long Read(void* buffer, uint32_t bytes) override
    {
        HARNESS_CHECK(bytes > 0);
        const long got = m_file.Read(buffer, std::min(bytes, m_chunk));
        m_delivered += static_cast<uint64_t>(got);
        return got;
    }
    bool Seek(uint64_t bytePosition) override { return m_file.Seek(bytePosition); }
    uint64_t Size() override { return m_size; }

    bool AllDelivered() const { return m_delivered == m_size; }

private:
    CMemoryFile m_file;
    uint64_t m_size;
    uint32_t m_chunk;
    uint64_t m_delivered = 0;
};

struct WalkSetup {
    uint32_t ringBytes;
    uint32_t chunk;      // largest read the file serves
    bool eagerReads;     // also offer input after every frame, not only when asked
};

std::vector<FrameRecord> Walk(const uint8_t* data, size_t size, const WalkSetup& setup)
{
    const RawBits raw(data, size);
    ChunkedFile file(data, size, setup.chunk);
    MpegParser* p = CreateParser(setup.ringBytes);
    HARNESS_CHECK(p != nullptr);
    HARNESS_CHECK(p->ringSize == setup.ringBytes);

    std::vector<FrameRecord> frames;
    bool havePrevious = false;
    BitCursor previousCursor{};
    uint64_t previousPosition = 0;
    uint16_t previousBits = 0;
    bool previousIsLayer3 = false;

    // Every call either returns a frame, steps over at least one bit, or asks
    // for input that consumes at least one byte, so this bounds a sound walk.
    const uint64_t callLimit = 16 * static_cast<uint64_t>(size) + 64;
    uint64_t calls = 0;

    ReadInput(p, &file);
    for (;;) {
        HARNESS_CHECK(++calls <= callLimit);
        const int r = ParseFrame(p);
        HARNESS_CHECK(r == PARSE_FRAME_READY || r == PARSE_CALL_AGAIN || r == PARSE_NEED_INPUT);
        if (r == PARSE_NEED_INPUT) {
            if (!ReadInput(p, &file))
                break;
            continue;
        }
        if (r == PARSE_CALL_AGAIN)
            continue;

        const FrameHeader& h = p->header;
        const uint64_t position = p->framePosition;

        // The frame: where it is, that it lies inside the input after the
        // previous one, and that it says what the bytes say.
        HARNESS_CHECK(h.frame_bits > 0);
        HARNESS_CHECK(h.frame_bits % 8 == 0);
        HARNESS_CHECK(h.layer == LAYER_III || h.layer == LAYER_II);
        HARNESS_CHECK(h.syncword == 0x7FF);
        HARNESS_CHECK(h.stream_position == position);
        HARNESS_CHECK(!havePrevious || position >= previousPosition + previousBits);
        HARNESS_CHECK(position + h.frame_bits <= raw.SizeBits());
        HARNESS_CHECK(p->frameCounter == frames.size() + 1);

        const RefHeader ref = ReadRefHeader(raw, position);
        CheckHeader(h, ref);

        // The whole frame is in the ring, and the previous Layer III frame,
        // when this one follows it directly, has not been overwritten yet.
        HARNESS_CHECK(RingMatchesInput(p->frameCursor, raw, position, h.frame_bits));
        if (havePrevious && previousIsLayer3 && position == previousPosition + previousBits)
            HARNESS_CHECK(RingMatchesInput(previousCursor, raw, previousPosition, previousBits));

        if (h.layer == LAYER_III)
            CheckLayer3(p, ref, raw);

        frames.push_back({position, HeaderWord(p->frameCursor), h.frame_bits});
        havePrevious = true;
        previousCursor = p->frameCursor;
        previousPosition = position;
        previousBits = h.frame_bits;
        previousIsLayer3 = h.layer == LAYER_III;

        if (setup.eagerReads)
            ReadInput(p, &file);
    }

    // ReadInput answers 0 both at the end of the file and when the ring has
    // no room; a walk that stops with input left over has lost frames.
    HARNESS_CHECK(file.AllDelivered());
    FreeParser(p);
    return frames;
}

// The scan's walk: the input read in place, in level-only mode, where a
// regular frame skips the header search and all of its side information
// but part2_3_length and global_gain. Its frames, headers and levels are the bytes' own.
std::vector<FrameRecord> LevelOnlyWalk(const uint8_t* data, size_t size)
{
    const RawBits raw(data, size);
    CMemoryFile file(data, size);
    MpegParser* p = CreateParser(kMinInputRing);
    HARNESS_CHECK(p != nullptr);
    if (size > 0)
        UseInPlaceInput(p, data, size);
    SetLevelOnly(p, true);
    Reseek(p, &file, 0);

    std::vector<FrameRecord> frames;
    const uint64_t callLimit = 16 * static_cast<uint64_t>(size) + 64;
    uint64_t calls = 0;
    for (;;) {
        HARNESS_CHECK(++calls <= callLimit);
        const int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT) {
            if (!ReadInput(p, &file))
                break;
            continue;
        }
        if (r != PARSE_FRAME_READY)
            continue;
        const FrameHeader& h = p->header;
        const uint64_t position = p->framePosition;
        HARNESS_CHECK(h.stream_position == position);
        HARNESS_CHECK(position + h.frame_bits <= raw.SizeBits());
        HARNESS_CHECK(p->frameCounter == frames.size() + 1);
        const RefHeader ref = ReadRefHeader(raw, position);
        CheckHeader(h, ref);
        if (h.layer == LAYER_III)
            HARNESS_CHECK(FrameLevel(h, p->side) == RefLevel(raw, ref, position));
        frames.push_back({position, HeaderWord(p->frameCursor), h.frame_bits});
    }
    HARNESS_CHECK(p->endOfInput);
    FreeParser(p);
    return frames;
}

} // namespace

int RunParseHarness(const uint8_t* data, size_t size)
{
    // Smallest ring, whole reads: every input longer than 8000 bytes wraps.
    const std::vector<FrameRecord> reference = Walk(data, size, {kMinInputRing, 0xFFFFFFFFu, false});

    // The scan's walk finds the same frames.
    const std::vector<FrameRecord> scanned = LevelOnlyWalk(data, size);
    HARNESS_CHECK(scanned.size() == reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        HARNESS_CHECK(scanned[i].position == reference[i].position);
        HARNESS_CHECK(scanned[i].headerBits == reference[i].headerBits);
        HARNESS_CHECK(scanned[i].frameBits == reference[i].frameBits);
    }

    // A ring size from the first byte, reads of a size (and whether input is
    // offered after every frame) from the last byte. Both bytes are still
    // part of the stream, so a real file stays a real file.
    if (size > 0) {
        const uint8_t first = data[0];
        const uint8_t last = data[size - 1];
        WalkSetup setup;
        setup.ringBytes = kMinInputRing + (kMaxInputRing - kMinInputRing) * first / 255u;
        setup.chunk = last >= 0xF0 ? 0xFFFFFFFFu : 1u + (last >> 1) * 53u;  // 1..6308 bytes
        setup.eagerReads = (last & 1) != 0;
        const std::vector<FrameRecord> other = Walk(data, size, setup);

        // Ring size and read pattern decide when frames are seen, never
        // which frames there are.
        HARNESS_CHECK(other.size() == reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            HARNESS_CHECK(other[i].position == reference[i].position);
            HARNESS_CHECK(other[i].headerBits == reference[i].headerBits);
            HARNESS_CHECK(other[i].frameBits == reference[i].frameBits);
        }
    }
    return static_cast<int>(reference.size());
}
