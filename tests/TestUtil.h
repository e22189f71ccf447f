// Helpers shared by the test suites: fixture access and a plain frame walk.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "InputFile.h"
#include "MpegParser.h"

inline std::string FixturePath(const std::string& name)
{
    return std::string(MIRELTA_FIXTURE_DIR) + "/" + name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// What the walk saw of one frame.
struct WalkedFrame {
    FrameHeader header;
    SideInfo side;
    uint64_t position;
    uint32_t counter;
    uint32_t consecutive;
    bool fromScratch;   // the frame ran past the ring's end
};

// Walks a whole input with ParseFrame, the way every reader does.
inline std::vector<WalkedFrame> Walk(CInputFile& file, uint32_t ringBytes = 32000)
{
    std::vector<WalkedFrame> frames;
    MpegParser* p = CreateParser(ringBytes);
    if (!p)
        return frames;
    ReadInput(p, &file);
    for (;;) {
        int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT) {
            if (!ReadInput(p, &file))
                break;
            continue;
        }
        if (r != PARSE_FRAME_READY)
            continue;
        bool wrapped = p->header.layer == LAYER_III && p->linear.end > p->scratch &&
                       p->linear.end <= p->scratch + kScratchBytes;
        frames.push_back({p->header, p->side, p->framePosition, p->frameCounter, p->consecutiveCount, wrapped});
    }
    FreeParser(p);
    return frames;
}

inline std::vector<WalkedFrame> Walk(const std::vector<uint8_t>& bytes, uint32_t ringBytes = 32000)
{
    CMemoryFile file(bytes);
    return Walk(file, ringBytes);
}

// Prepends `bits` zero bits, so that every frame starts that many bits later
// and, for 1..7, in the middle of a byte.
inline std::vector<uint8_t> ShiftRight(const std::vector<uint8_t>& bytes, unsigned bits)
{
    std::vector<uint8_t> out(bytes.size() + bits / 8 + 1, 0);
    const unsigned byteShift = bits / 8, bitShift = bits % 8;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out[i + byteShift] |= static_cast<uint8_t>(bytes[i] >> bitShift);
        if (bitShift)
            out[i + byteShift + 1] |= static_cast<uint8_t>(bytes[i] << (8 - bitShift));
    }
    return out;
}

// Compares the side-information fields a frame actually has. Storage for
// granules and channels it lacks, and fields absent from its syntax (those of
// the other block kind, preflag in MPEG-2), keep whatever earlier frames left.
inline bool SameGranule(const FrameHeader& h, const GranuleInfo& a, const GranuleInfo& b)
{
    bool same = a.part2_3_length == b.part2_3_length && a.big_values == b.big_values &&
                a.global_gain == b.global_gain && a.scalefac_compress == b.scalefac_compress &&
                a.window_switching_flag == b.window_switching_flag && a.scalefac_scale == b.scalefac_scale &&
                a.count1table_select == b.count1table_select && (h.ID == 0 || a.preflag == b.preflag);
    if (a.window_switching_flag)
        return same && a.block_type == b.block_type && a.mixed_block_flag == b.mixed_block_flag &&
               a.table_select[0] == b.table_select[0] && a.table_select[1] == b.table_select[1] &&
               std::memcmp(a.subblock_gain, b.subblock_gain, sizeof a.subblock_gain) == 0;
    return same && std::memcmp(a.table_select, b.table_select, sizeof a.table_select) == 0 &&
           a.region0_count == b.region0_count && a.region1_count == b.region1_count;
}

inline bool SameUsedSideInfo(const FrameHeader& h, const SideInfo& a, const SideInfo& b)
{
    if (a.main_data_begin != b.main_data_begin || a.private_bits != b.private_bits)
        return false;
    for (unsigned ch = 0; ch < ChannelCount(h); ++ch) {
        if (h.ID == 1 && std::memcmp(a.scfsi[ch], b.scfsi[ch], sizeof a.scfsi[ch]) != 0)
            return false;
        for (unsigned gr = 0; gr < GranuleCount(h); ++gr)
            if (!SameGranule(h, a.gr[gr][ch], b.gr[gr][ch]))
                return false;
    }
    return true;
}
