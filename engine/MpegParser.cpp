// Parser life cycle, input ring and the frame-by-frame walk.
#include "MpegParser.h"

#include <algorithm>
#include <new>

#include "InputFile.h"

namespace {

bool g_regularFramePath = true;

// Bits of bufferedEnd an in-place parser moves on by per ReadInput: its
// distance to the cursor stays far below 2^31 bits, as with the ring.
constexpr uint64_t kInPlaceStepBits = 8ull << 20;

// The header bits a run of regular frames shares: sync, version, layer,
// protection, bit rate and sample rate. Padding, private bit, mode and the
// rest may change from frame to frame.
constexpr uint32_t kFixedHeaderBits = 0xFFFFFC00;
// Header, CRC word and the longest side information, and one byte more for
// the two-byte reads of global_gain.
constexpr uint32_t kRegularHeadBytes = 6 + 32 + 1;
// How far ahead of a regular frame its successors' heads are asked for:
// without this the walk waits for memory at every frame. A page ahead
// measured best on the ten-hour bench file (2 KB: 10% slower, 3 KB and
// 8 KB: 20 to 50% slower).
constexpr uint32_t kPrefetchAhead = 4096;

} // namespace

MpegParser* CreateParser(uint32_t inputBufferBytes)
{
    const uint32_t ringSize = std::clamp(inputBufferBytes, kMinInputRing, kMaxInputRing);
    auto* p = new (std::nothrow) MpegParser{};
    if (!p)
        return nullptr;
    p->ring = new (std::nothrow) uint8_t[ringSize]();
    p->scratch = new (std::nothrow) uint8_t[kScratchBytes]();
    p->reservoir = new (std::nothrow) uint8_t[kReservoirBytes]();
    if (!p->ring || !p->scratch || !p->reservoir) {
        FreeParser(p);
        return nullptr;
    }
    p->ringSize = ringSize;
    InitCursor(p->cursor, p->ring, p->ring + ringSize - 1);
    BuildHeaderSyntax(p);
    return p;
}

void FreeParser(MpegParser* p)
{
    if (!p)
        return;
    delete[] p->ring;
    delete[] p->scratch;
    delete[] p->reservoir;
    delete p;
}

void UseInPlaceInput(MpegParser* p, const uint8_t* data, uint64_t size)
{
    p->inPlace = data;
    p->inPlaceSize = size;
    // Nothing is ever written through this cursor.
    auto* bytes = const_cast<uint8_t*>(data);
    InitCursor(p->cursor, bytes, bytes + size - 1);
}

void SetLevelOnly(MpegParser* p, bool on)
{
    p->levelOnly = on;
    p->regularHeader = 0;
}

void SetRegularFramePath(bool on)
{
    g_regularFramePath = on;
}

// The in-place form of ReadInput: the bytes are all there, and the buffered
// end moves on as if they had been read.
static int AdvanceInPlace(MpegParser* p)
{
    if (p->writePointer && p->bufferedEnd - p->streamPosition >= kReadAheadBits)
        return 0;
    const uint64_t end = p->inPlaceSize * 8;
    if (p->bufferedEnd >= end) {
        p->endOfInput = true;
        return 0;
    }
    p->writePointer = p->cursor.first;  // input present; nothing is written
    p->bufferedEnd = std::min(end, p->bufferedEnd + kInPlaceStepBits);
    p->endOfInput = p->bufferedEnd >= end;
    return 1;
}

int ReadInput(MpegParser* p, CInputFile* file)
{
    if (p->inPlace)
        return AdvanceInPlace(p);

    uint8_t* const first = p->cursor.first;
    uint8_t* const last = p->cursor.last;
    uint8_t* from = first;
    uint32_t bytes = p->ringSize;
    if (p->writePointer) {
        if (p->bufferedEnd - p->streamPosition >= kReadAheadBits)
            return 0;
        // Never overwrite the guard behind the cursor: the frame just parsed
        // lies there until its successor has been handled.
        const auto cursorIndex = static_cast<uint32_t>(p->cursor.pointer - first);
        uint8_t* limit = first + (cursorIndex + p->ringSize - kRingGuardBytes) % p->ringSize;
        from = p->writePointer;
        bytes = static_cast<uint32_t>((limit >= from ? limit : last) - from + 1);
    }
    bytes = std::min<uint32_t>(bytes, 65535);
    const long got = file->Read(from, bytes);
    if (got <= 0) {
        p->endOfInput = true;
        return 0;
    }
    p->writePointer = from + got > last ? first : from + got;
    p->bufferedEnd += 8 * static_cast<uint64_t>(got);
    // Known from the size, not from a short read, so that it does not
    // depend on how the input hands out its bytes.
    p->endOfInput = p->bufferedEnd / 8 >= file->Size();
    return 1;
}

void Reseek(MpegParser* p, CInputFile* file, uint64_t bytePosition)
{
    p->frameCounter = 0;
    p->consecutiveCount = 0;
    p->framePosition = 0;
    p->expectedPosition = 0;
    file->Seek(bytePosition);
    p->streamPosition = p->bufferedEnd = bytePosition * 8;
    if (p->inPlace)
        p->cursor.pointer = p->cursor.first + (bytePosition < p->inPlaceSize ? bytePosition : 0);
    p->writePointer = p->cursor.pointer;
    p->endOfInput = false;
    p->cursor.bitsLeft = 8;
    p->cursor.count = 0;
    // The main data before this point is not continuous with what follows.
    p->reservoirWrite = 0;
    p->reservoirFill = 0;
    p->regularHeader = 0;
}

// The bookkeeping of every frame taken, the cursor past it.
static void CountFrame(MpegParser* p)
{
    ++p->frameCounter;
    p->framePosition = p->streamPosition;
    p->frameEnd = p->cursor.pointer;
    if (p->framePosition == p->expectedPosition)
        ++p->consecutiveCount;
    p->streamPosition += p->header.frame_bits;
    p->expectedPosition = p->streamPosition;
}

// Remembers the fixed header bits of a Layer III frame the general path
// took, for the regular-frame path. A frame too short to hold the longest
// side information never qualifies.
static void NoteRegularHeader(MpegParser* p)
{
    const FrameHeader& h = p->header;
    const auto unpadded = static_cast<uint16_t>(h.frame_bits - (h.padding_bit ? 8 : 0));
    p->regularHeader = 0;
    if (h.layer != LAYER_III || unpadded < 8 * kRegularHeadBytes)
        return;
    p->regularHeader = 0xFFE00000u | uint32_t{h.not_mpeg25} << 20 | uint32_t{h.ID} << 19 | uint32_t{h.layer} << 17 |
                       uint32_t{h.protection_bit} << 16 | uint32_t{h.bitrate_index} << 12 |
                       uint32_t{h.sampling_frequency} << 10;
    p->regularFields = h;
    p->regularFrameBits = unpadded;
    p->regularSampleRate = p->sampleRate;
    p->regularBitrate = p->bitrate;
    FrameHeader channels = h;
    for (uint16_t mode : {3, 0}) {
        channels.mode = mode;
        p->regularGainBit[ChannelCount(channels) - 1] = FirstGlobalGainBit(channels);
    }
}

// A regular frame takes what the general path would: a header with the same
// fixed bits reads as valid, its sync pattern is not followed by eight
// 1-bits (its layer bits are 01), it stands where the previous frame ended
// and is buffered whole, so the search takes it at once. The header is read
// from one word, and of the side information only part2_3_length and
// global_gain.
static bool ParseRegularFrame(MpegParser* p)
{
    BitCursor& c = p->cursor;
    if (!p->regularHeader || p->streamPosition != p->expectedPosition || c.bitsLeft != 8 ||
        static_cast<uint64_t>(c.last - c.pointer) < kRegularHeadBytes)
        return false;
    const uint8_t* b = c.pointer;
    __builtin_prefetch(b + kPrefetchAhead);
    __builtin_prefetch(b + kPrefetchAhead + kRegularHeadBytes);
    const uint32_t word = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    if ((word & kFixedHeaderBits) != p->regularHeader)
        return false;
    const auto frameBits = static_cast<uint16_t>(p->regularFrameBits + (word >> 9 & 1) * 8);
    const auto remaining = static_cast<int32_t>(static_cast<uint32_t>(p->bufferedEnd - p->streamPosition));
    if (remaining < frameBits)
        return false;

    // The fixed fields as they were, the others from the word.
    FrameHeader& h = p->header;
    h = p->regularFields;
    h.padding_bit = static_cast<uint16_t>(word >> 9 & 1);
    h.private_bit = static_cast<uint16_t>(word >> 8 & 1);
    h.mode = static_cast<uint16_t>(word >> 6 & 3);
    h.mode_extension = static_cast<uint16_t>(word >> 4 & 3);
    h.copyright = static_cast<uint16_t>(word >> 3 & 1);
    h.original_home = static_cast<uint16_t>(word >> 2 & 1);
    h.emphasis = static_cast<uint16_t>(word & 3);
    h.crc_check = h.protection_bit == 0 ? static_cast<uint16_t>(b[4] << 8 | b[5]) : 0;
    h.frame_bits = frameBits;
    h.stream_position = p->streamPosition;
    p->frameStart = c.pointer;
    p->sampleRate = p->regularSampleRate;
    p->bitrate = p->regularBitrate;
    p->mode = h.mode;
    p->lsf = h.ID == 0 ? 1 : 0;
    const unsigned channels = ChannelCount(h);
    unsigned bit = p->regularGainBit[channels - 1];
    for (unsigned gr = 0; gr < GranuleCount(h); ++gr) {
        for (unsigned ch = 0; ch < channels; ++ch, bit += GranulePartBits(h)) {
            // part2_3_length is 12 bits, 21 bits before global_gain.
            const unsigned at = bit - 21;
            const unsigned triple = unsigned{b[at / 8]} << 16 | unsigned{b[at / 8 + 1]} << 8 | b[at / 8 + 2];
            const unsigned pair = unsigned{b[bit / 8]} << 8 | b[bit / 8 + 1];
            GranuleInfo& g = p->side.gr[gr][ch];
            g.part2_3_length = static_cast<uint16_t>(triple >> (12 - at % 8) & 0xFFF);
            g.global_gain = static_cast<uint16_t>(pair >> (8 - bit % 8) & 0xFF);
        }
    }

    c.cache = *b;
    p->frameCursor = c;
    const uint32_t frameBytes = frameBits / 8u;
    if (static_cast<uint64_t>(c.last - c.pointer) >= frameBytes) {
        c.pointer += frameBytes;
        c.cache = *c.pointer;
        c.count = static_cast<uint16_t>(c.count + frameBits);
    } else {
        SkipBits(c, frameBits);
    }
    CountFrame(p);
    return true;
}

int ParseFrame(MpegParser* p)
{
    if (p->levelOnly && g_regularFramePath && !p->repacking && ParseRegularFrame(p))
        return PARSE_FRAME_READY;
    // The cursor's byte may have been refilled since the last call.
    ReloadCache(p->cursor);
    const int r = SyncToFrame(p);
    if (r != PARSE_FRAME_READY)
        return r;

    FrameHeader& h = p->header;
    h.stream_position = p->streamPosition;
    p->frameStart = p->cursor.pointer;
    p->sampleRate = SampleRateHz(h);
    p->bitrate = static_cast<uint16_t>(BitrateKbps(h));
    p->mode = h.mode;

    int status = PARSE_FRAME_READY;
    if (h.layer == LAYER_III) {
        status = ParseSideInfo(p);
        if (p->repacking)
            status = KeepMainData(p);
    }

    if (p->levelOnly)
        NoteRegularHeader(p);
    p->frameCursor = p->cursor;
    SkipBits(p->cursor, h.frame_bits);
    CountFrame(p);
    return status;
}
