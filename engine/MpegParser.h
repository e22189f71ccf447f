// The bitstream parser every reader of MPEG audio uses: an input ring filled
// from a file, a bit cursor walking it, the header search and the Layer III
// side-information reader. Nothing is decoded.
#pragma once

#include <cstdint>

#include "BitCursor.h"
#include "FrameHeader.h"

class CInputFile;

// ParseFrame / SyncToFrame / FindHeader outcomes.
enum : int {
    PARSE_FRAME_READY = 0,
    PARSE_CALL_AGAIN = 1,   // an invalid header was stepped over
    PARSE_NEED_INPUT = -2,
};

// One channel of one granule of Layer III side information.
struct GranuleInfo {
    uint16_t part2_3_length;
    uint16_t big_values;
    uint16_t global_gain;
    uint16_t scalefac_compress;
    uint16_t window_switching_flag;
    uint16_t block_type;
    uint16_t mixed_block_flag;
    uint16_t table_select[3];
    uint16_t subblock_gain[3];
    uint16_t region0_count;
    uint16_t region1_count;
    uint16_t preflag;
    uint16_t scalefac_scale;
    uint16_t count1table_select;
};

// Storage for 2 granules x 2 channels whatever the frame has; entries a frame
// does not use keep their old values.
struct SideInfo {
    uint16_t main_data_begin;
    uint16_t private_bits;
    uint16_t scfsi[2][4];        // [channel][band], MPEG-1 only
    GranuleInfo gr[2][2];        // [granule][channel]
};

constexpr uint32_t kMinInputRing = 8000;
constexpr uint32_t kMaxInputRing = 60000;
constexpr uint32_t kScratchBytes = 1800;
constexpr uint32_t kRingGuardBytes = 2048;     // kept behind the cursor
constexpr uint64_t kReadAheadBits = 16000;     // no read while this much is buffered
constexpr uint32_t kReservoirBytes = 17100;    // main data of the frames since the last Reseek
constexpr unsigned kHeaderItems = 15;
constexpr unsigned kGranuleItems = 16;

struct MpegParser {
    FrameHeader header;
    SideInfo side;

    uint8_t* ring;
    uint32_t ringSize;            // 8000..60000
    // In-place input (bytes in memory): the cursor walks the bytes
    // where they lie, and ReadInput only moves bufferedEnd on.
    const uint8_t* inPlace;       // nullptr: input goes through the ring
    uint64_t inPlaceSize;         // bytes
    uint8_t* writePointer;        // nullptr until the first read
    uint64_t bufferedEnd;         // bit position just past the last byte read
    bool endOfInput;              // everything up to the end of the input is buffered
    BitCursor cursor;
    uint64_t streamPosition;      // bit position of the cursor

    uint32_t frameCounter;
    uint32_t consecutiveCount;
    uint64_t framePosition;
    uint64_t expectedPosition;
    uint8_t* frameStart;
    uint8_t* frameEnd;
    BitCursor frameCursor;        // at the first bit of the frame just parsed
    uint32_t sampleRate;
    uint16_t mode;
    uint16_t bitrate;

    uint8_t* scratch;             // kScratchBytes, for frames that wrap the ring
    LinearBitCursor linear;
    SyntaxItem headerSyntax[kHeaderItems];
    SyntaxItem granuleSyntax[kGranuleItems];
    uint16_t lsf;                 // 1 when ID is 0
    uint16_t sideInfoEnd;         // bits from the frame's first bit to its main data
    uint16_t mainDataBits;
    uint16_t granuleBits;         // sum of part2_3_length
    uint8_t* frameBytes;          // the frame's first byte, in the ring or the scratch copy

    // Re-packing mode: the main-data bytes of the frames parsed since the
    // last Reseek, in stream order, so that a frame's data can be taken out
    // whole wherever its main_data_begin points.
    bool repacking;
    uint64_t rangeFrom;           // bit position of the run's first frame
    uint64_t rangeTo;             // bit position of the run's last frame
    uint8_t* reservoir;           // kReservoirBytes ring
    uint32_t reservoirWrite;      // next byte to write
    uint32_t reservoirFill;       // bytes held, at most kReservoirBytes
    uint16_t lastSlotLength;      // main-data bytes of the frame just parsed

    // Level-only mode, for the scan: the caller reads the header and the
    // granules' part2_3_length and global_gain (what FrameLevel needs) and
    // nothing else of the side information. A
    // regular frame (byte-aligned, where the previous frame ended, with the
    // fixed header bits of the last frame the general path took) is then
    // taken without the header search and the side-information syntax.
    bool levelOnly;
    uint32_t regularHeader;       // those fixed bits; 0 until a frame qualifies
    FrameHeader regularFields;    // that frame's header: the fields of the fixed bits
    uint16_t regularFrameBits;    // its length without padding
    uint32_t regularSampleRate;
    uint16_t regularBitrate;
    uint16_t regularGainBit[2];   // FirstGlobalGainBit for one and two channels
};

MpegParser* CreateParser(uint32_t inputBufferBytes);
void FreeParser(MpegParser* parser);
// Makes the parser read `size` (> 0) bytes in place instead of through its
// ring; call before the first Reseek. The bytes stay put until the parser is
// freed.
void UseInPlaceInput(MpegParser* parser, const uint8_t* data, uint64_t size);
void SetLevelOnly(MpegParser* parser, bool on);
// The regular-frame path of level-only mode, on by default; off, every
// frame goes through the general path (the tests compare the two).
void SetRegularFramePath(bool on);
int ReadInput(MpegParser* parser, CInputFile* file);
void Reseek(MpegParser* parser, CInputFile* file, uint64_t bytePosition);
int ParseFrame(MpegParser* parser);

// Header search, used by ParseFrame.
int FindHeader(MpegParser* parser, int32_t available, uint32_t& searchBits);
int SyncToFrame(MpegParser* parser);

// Side information, used by ParseFrame and by the code that rewrites frames.
void BuildHeaderSyntax(MpegParser* parser);
void BuildGranuleSyntax(MpegParser* parser, unsigned granule, unsigned channel);
void BuildHeaderSyntax(SyntaxItem* table, FrameHeader& header);
void BuildGranuleSyntax(SyntaxItem* table, GranuleInfo& granule, const uint16_t* lsf);
int ParseSideInfo(MpegParser* parser);
// The largest global_gain of the frame's granules and channels that carry
// data (part2_3_length > 0), 0..255; 0 when none does. A granule without
// data decodes to silence whatever its gain (encoders write 210 there), so
// its gain says nothing about the frame's loudness.
inline uint16_t FrameLevel(const FrameHeader& h, const SideInfo& s)
{
    uint16_t level = 0;
    for (unsigned gr = 0; gr < GranuleCount(h); ++gr)
        for (unsigned ch = 0; ch < ChannelCount(h); ++ch)
            if (s.gr[gr][ch].part2_3_length > 0 && s.gr[gr][ch].global_gain > level)
                level = s.gr[gr][ch].global_gain;
    return level;
}
// Where global_gain of the first granule and channel lies, in bits from the
// frame's first bit, and how far apart the granule parts are.
uint16_t FirstGlobalGainBit(const FrameHeader& header);
inline uint16_t GranulePartBits(const FrameHeader& header) { return header.ID == 1 ? 59 : 63; }

// Re-packing mode. In it ParseFrame keeps every Layer III frame's main data
// and returns PARSE_CALL_AGAIN for frames before the run's first frame, which
// only feed the reservoir.
void SetRepacking(MpegParser* parser, bool on);
void SetRunBounds(MpegParser* parser, uint64_t from, uint64_t to);
// Copies the frame just parsed, byte-aligned (frame_bits / 8 bytes).
void CopyFrameBytes(const MpegParser* parser, uint8_t* out);
// Copies `count` bytes of the current frame's main data, which begins
// main_data_begin bytes before its own slot. False when the reservoir does
// not reach back that far (the data lies before the last Reseek) or the data
// would run past the frame's own slot.
bool CopyFrameData(const MpegParser* parser, uint8_t* out, uint32_t count);
int KeepMainData(MpegParser* parser);
