// The 32-bit MPEG audio frame header, the stream's constant tables and the
// frame length and duration derived from them.
#pragma once

#include <cstdint>

// Layer codes as they stand in the header.
enum : uint16_t { LAYER_RESERVED = 0, LAYER_III = 1, LAYER_II = 2, LAYER_I = 3 };
// Version codes: ID when not_mpeg25 is 1, ID + 2 otherwise.
enum : uint16_t { VERSION_MPEG2 = 0, VERSION_MPEG1 = 1, VERSION_MPEG25 = 2 };

// One header, fields in stream order, each kept as a 16-bit value so that the
// syntax tables can read and write them alike.
struct FrameHeader {
    uint16_t syncword;           // 11 bits, 0x7FF
    uint16_t not_mpeg25;         // 1 = MPEG-1/2, 0 = MPEG-2.5
    uint16_t ID;                 // 1 = MPEG-1, 0 = MPEG-2/2.5
    uint16_t layer;              // layer code
    uint16_t protection_bit;     // 0 = a CRC word follows
    uint16_t bitrate_index;      // 0..15
    uint16_t sampling_frequency; // 0..3
    uint16_t padding_bit;
    uint16_t private_bit;
    uint16_t mode;               // channel mode 0..3
    uint16_t mode_extension;
    uint16_t copyright;
    uint16_t original_home;
    uint16_t emphasis;
    uint16_t crc_check;          // 0 unless protection_bit is 0

    uint16_t header_bits;        // 32, or 48 with the CRC word
    uint16_t frame_bits;         // 0 marks an invalid header
    uint64_t stream_position;    // bit offset of the first sync bit
    uint16_t version_code;
};

uint16_t ComputeFrameBits(FrameHeader& header);

// The header's first 32 bits, read as one word, into the fields of the
// header syntax (their order and widths) and header_bits; the CRC word and
// the derived fields are left to the caller. Inline: the header search and
// the writer's frame checks take it once per frame.
inline void DecodeHeaderWord(uint32_t w, FrameHeader& h)
{
    auto field = [w](unsigned shift, unsigned bits) { return static_cast<uint16_t>(w >> shift & ((1u << bits) - 1)); };
    h.syncword = field(21, 11);
    h.not_mpeg25 = field(20, 1);
    h.ID = field(19, 1);
    h.layer = field(17, 2);
    h.protection_bit = field(16, 1);
    h.bitrate_index = field(12, 4);
    h.sampling_frequency = field(10, 2);
    h.padding_bit = field(9, 1);
    h.private_bit = field(8, 1);
    h.mode = field(6, 2);
    h.mode_extension = field(4, 2);
    h.copyright = field(3, 1);
    h.original_home = field(2, 1);
    h.emphasis = field(0, 2);
    h.header_bits = h.protection_bit == 0 ? 48 : 32;
}

double FrameDurationMs(const FrameHeader& header);

uint16_t VersionCode(uint16_t notMpeg25, uint16_t id);
uint32_t SampleRateHz(const FrameHeader& header);       // 0 when invalid
int BitrateKbps(const FrameHeader& header);             // 0 free format, -1 invalid
inline uint16_t ChannelCount(const FrameHeader& header) { return header.mode == 3 ? 1 : 2; }
inline uint16_t GranuleCount(const FrameHeader& header) { return header.ID == 1 ? 2 : 1; }  // Layer III
const char* ModeText(uint16_t mode);                    // "" for values above 3

// Layer III side-information layout, by ID and channel count.
uint16_t MainDataBeginBits(const FrameHeader& header);
uint16_t PrivateBitsWidth(const FrameHeader& header);
uint16_t SideInfoBits(const FrameHeader& header);
