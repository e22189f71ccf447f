// An independent reading of written Layer III frames, straight from the
// bytes: header and side information as ISO/IEC 11172-3 2.4.1 lays them out
// (with the ISO/IEC 13818-3 low-sampling-frequency widths), the CRC word,
// and what a decoder needs of the bit reservoir. Nothing of the program's
// own parser is used, so a fault there cannot hide a fault in the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct WalkedOutputFrame {
    size_t offset = 0;          // first header byte
    uint32_t length = 0;        // bytes, padding included
    int version = 0;            // 1, 2, or 25 for MPEG-2.5
    int bitrateIndex = 0;
    int bitrateKbps = 0;
    uint32_t sampleRate = 0;
    int mode = 0;
    int channels = 0;
    int granules = 0;
    uint32_t samples = 0;       // per channel
    bool crcProtected = false;
    uint16_t storedCrc = 0;
    uint16_t computedCrc = 0;
    uint32_t headBytes = 0;     // header, CRC word and side information
    uint32_t slotBytes = 0;     // the rest of the frame: room for main data
    uint32_t mainDataBegin = 0;
    uint32_t dataBits = 0;      // sum of part2_3_length
    uint32_t DataBytes() const { return (dataBits + 7) / 8; }
    uint16_t gains[2][2] = {};  // [granule][channel]
    uint16_t part23[2][2] = {}; // part2_3_length, [granule][channel]
    uint16_t level = 0;         // largest global_gain of the granules with data
    bool allGainsZero = true;
    bool vbrTag = false;        // a Xing, Info or VBRI frame
};

struct OutputWalk {
    std::vector<WalkedOutputFrame> frames;
    size_t firstFrame = 0;
    size_t end = 0;             // just past the last frame
    std::string problem;        // empty when the bytes are frames and nothing else
};

namespace frame_walk_detail {

inline uint32_t Bits(const uint8_t* bytes, size_t bitPosition, unsigned n)
{
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i, ++bitPosition)
        v = v << 1 | ((bytes[bitPosition / 8] >> (7 - bitPosition % 8)) & 1u);
    return v;
}

// CRC-16, generator 0x8005, most significant bit first, over n bits.
inline uint16_t Crc(uint16_t crc, const uint8_t* bytes, size_t bitPosition, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const unsigned bit = Bits(bytes, bitPosition + i, 1);
        const bool top = (crc & 0x8000) != 0;
        crc = static_cast<uint16_t>(crc << 1);
        if (top != (bit != 0))
            crc ^= 0x8005;
    }
    return crc;
}

} // namespace frame_walk_detail

// Reads one Layer III frame at `at`; false when no valid header stands there
// or the frame runs past `size`.
inline bool ReadOutputFrame(const uint8_t* b, size_t size, size_t at, WalkedOutputFrame& f)
{
    using frame_walk_detail::Bits;
    if (at + 4 > size || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0)
        return false;
    const unsigned versionBits = (b[at + 1] >> 3) & 3, layerBits = (b[at + 1] >> 1) & 3;
    const unsigned bitrateIndex = b[at + 2] >> 4, rateIndex = (b[at + 2] >> 2) & 3, padding = (b[at + 2] >> 1) & 1;
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static const int kMpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kLsf[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const uint32_t kRates[3] = {44100, 48000, 32000};
    f = WalkedOutputFrame{};
    f.offset = at;
    f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    const bool mpeg1 = f.version == 1;
    f.bitrateIndex = static_cast<int>(bitrateIndex);
    f.bitrateKbps = (mpeg1 ? kMpeg1 : kLsf)[bitrateIndex];
    f.sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : f.version == 2 ? 1 : 2);
    f.length = static_cast<uint32_t>((mpeg1 ? 144 : 72) * f.bitrateKbps * 1000 / f.sampleRate + padding);
    f.mode = b[at + 3] >> 6;
    f.channels = f.mode == 3 ? 1 : 2;
    f.granules = mpeg1 ? 2 : 1;
    f.samples = mpeg1 ? 1152 : 576;
    f.crcProtected = (b[at + 1] & 1) == 0;
    const uint32_t headerBytes = f.crcProtected ? 6 : 4;
    const uint32_t sideBytes = mpeg1 ? (f.channels == 1 ? 17 : 32) : (f.channels == 1 ? 9 : 17);
    f.headBytes = headerBytes + sideBytes;
    if (at + f.length > size || f.length < f.headBytes)
        return false;
    f.slotBytes = f.length - f.headBytes;

    const uint8_t* frame = b + at;
    size_t p = headerBytes * 8;
    f.mainDataBegin = Bits(frame, p, mpeg1 ? 9 : 8);
    p += mpeg1 ? 9 : 8;
    p += mpeg1 ? (f.channels == 1 ? 5 : 3) : (f.channels == 1 ? 1 : 2);  // private bits
    if (mpeg1)
        p += 4u * static_cast<unsigned>(f.channels);                       // scfsi
    for (int gr = 0; gr < f.granules; ++gr) {
        for (int ch = 0; ch < f.channels; ++ch) {
            const auto part23 = Bits(frame, p, 12);
            f.dataBits += part23;
            const auto gain = static_cast<uint16_t>(Bits(frame, p + 21, 8));
            f.gains[gr][ch] = gain;
            f.part23[gr][ch] = static_cast<uint16_t>(part23);
            // A granule without data has no level.
            f.level = part23 > 0 && gain > f.level ? gain : f.level;
            f.allGainsZero = f.allGainsZero && gain == 0;
            // part2_3_length, big_values, global_gain, scalefac_compress,
            // window_switching_flag, 22 bits of either block kind, preflag
            // (MPEG-1 only), scalefac_scale, count1table_select.
            p += 12 + 9 + 8 + (mpeg1 ? 4 : 9) + 1 + 22 + (mpeg1 ? 1 : 0) + 2;
        }
    }
    if (f.crcProtected) {
        f.storedCrc = static_cast<uint16_t>(frame[4] << 8 | frame[5]);
        uint16_t crc = frame_walk_detail::Crc(0xFFFF, frame, 16, 16);
        f.computedCrc = frame_walk_detail::Crc(crc, frame, 48, sideBytes * 8);
    }
    auto tagAt = [&](size_t offset, const char* magic) {
        return offset + 4 <= f.length && std::memcmp(frame + offset, magic, 4) == 0;
    };
    // lame puts the tag right behind the side information, in a protected
    // frame as if there were no CRC word. A frame whose granules have bits
    // is a frame of sound to a decoder, whatever its slot holds.
    for (size_t offset : {size_t{f.headBytes}, size_t{4 + sideBytes}})
        f.vbrTag = f.vbrTag || tagAt(offset, "Xing") || tagAt(offset, "Info");
    f.vbrTag = (f.vbrTag || tagAt(36, "VBRI")) && f.dataBits == 0;
    return true;
}

// Walks frames that follow each other without a gap from `start` to `size`.
// An ID3v2 tag in front and an ID3v1 tag at the end are stepped over when
// `allowTags`; anything else that is not a frame is a problem.
inline OutputWalk WalkOutputFrames(const uint8_t* b, size_t size, size_t start = 0, bool allowTags = false)
{
    OutputWalk w;
    size_t at = start;
    if (allowTags && size - at >= 10 && std::memcmp(b + at, "ID3", 3) == 0) {
        const size_t tagSize = (size_t{b[at + 6]} & 0x7F) << 21 | (size_t{b[at + 7]} & 0x7F) << 14 |
                               (size_t{b[at + 8]} & 0x7F) << 7 | (size_t{b[at + 9]} & 0x7F);
        at += 10 + tagSize + ((b[at + 5] & 0x10) ? 10 : 0);
    }
    size_t end = size;
    if (allowTags && end - at >= 128 && std::memcmp(b + end - 128, "TAG", 3) == 0)
        end -= 128;
    if (allowTags && end - at >= 32 && std::memcmp(b + end - 32, "APETAGEX", 8) == 0) {
        // Footer: size (items and footer) at 12, flags at 20, little-endian;
        // bit 31 of the flags: a 32-byte header stands in front.
        auto le32 = [&](size_t p) { return uint32_t{b[p]} | uint32_t{b[p + 1]} << 8 | uint32_t{b[p + 2]} << 16 | uint32_t{b[p + 3]} << 24; };
        const size_t tagSize = le32(end - 20) + ((le32(end - 12) & 0x80000000u) ? 32 : 0);
        if (tagSize <= end - at)
            end -= tagSize;
    }
    w.firstFrame = at;
    while (at < end) {
        WalkedOutputFrame f;
        if (!ReadOutputFrame(b, end, at, f)) {
            w.problem = "no Layer III frame at byte " + std::to_string(at) + " of " + std::to_string(end);
            break;
        }
        w.frames.push_back(f);
        at += f.length;
    }
    w.end = at;
    return w;
}

inline OutputWalk WalkOutputFrames(const std::vector<uint8_t>& bytes, size_t start = 0, bool allowTags = false)
{
    return WalkOutputFrames(bytes.data(), bytes.size(), start, allowTags);
}

// What a decoder needs of the bit reservoir, checked frame by frame: a
// frame's main data starts main_data_begin bytes before its slot, within the
// slots of the frames before it (a VBR tag frame's slot is the tag, so the
// reservoir starts anew behind it); it must not run into the next frame's
// slot (no frame cut short), and must not overlap the data of the frame
// before it (no frame's data overwritten). Returns the first problem, or "".
inline std::string ReservoirProblem(const OutputWalk& w)
{
    uint64_t slotsBefore = 0;   // main-data bytes since the stream start or the last tag frame
    uint64_t previousDataEnd = 0;
    for (size_t k = 0; k < w.frames.size(); ++k) {
        const WalkedOutputFrame& f = w.frames[k];
        if (f.vbrTag) {
            slotsBefore = 0;
            previousDataEnd = 0;
            continue;
        }
        const std::string where = "frame " + std::to_string(k) + " (byte " + std::to_string(f.offset) + "): ";
        const uint32_t needed = f.DataBytes();
        if (needed > 0) {
            if (f.mainDataBegin > slotsBefore)
                return where + "main_data_begin " + std::to_string(f.mainDataBegin) + " reaches before the " +
                       std::to_string(slotsBefore) + " bytes a decoder holds";
            if (needed > f.mainDataBegin + f.slotBytes)
                return where + "truncated: " + std::to_string(needed) + " data bytes, " +
                       std::to_string(f.mainDataBegin + f.slotBytes) + " available";
            const uint64_t start = slotsBefore - f.mainDataBegin;
            if (start < previousDataEnd)
                return where + "data overlaps the previous frame's by " + std::to_string(previousDataEnd - start) +
                       " bytes";
            previousDataEnd = start + needed;
        }
        slotsBefore += f.slotBytes;
    }
    return "";
}

// Every frame's main data as a decoder finds it: DataBytes() bytes starting
// main_data_begin bytes before the frame's slot in the run of slots. Empty
// for a frame whose data lies outside the bytes (ReservoirProblem says so)
// and for VBR tag frames.
inline std::vector<std::vector<uint8_t>> MainData(const uint8_t* b, const OutputWalk& w)
{
    std::vector<std::vector<uint8_t>> out(w.frames.size());
    std::vector<uint8_t> slots;  // since the stream start or the last tag frame
    for (size_t k = 0; k < w.frames.size(); ++k) {
        const WalkedOutputFrame& f = w.frames[k];
        if (f.vbrTag) {
            slots.clear();
            continue;
        }
        const uint8_t* slot = b + f.offset + f.headBytes;
        slots.insert(slots.end(), slot, slot + f.slotBytes);
        const size_t slotStart = slots.size() - f.slotBytes;
        if (f.mainDataBegin <= slotStart && slotStart - f.mainDataBegin + f.DataBytes() <= slots.size()) {
            const auto from = static_cast<std::ptrdiff_t>(slotStart - f.mainDataBegin);
            out[k].assign(slots.begin() + from, slots.begin() + from + static_cast<std::ptrdiff_t>(f.DataBytes()));
        }
    }
    return out;
}

// The frames' slots one after the other, as the main-data stream a decoder
// reads, and where each frame's slot starts in it.
struct SlotStream {
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> slotStart;
};

inline SlotStream Slots(const uint8_t* b, const OutputWalk& w)
{
    SlotStream s;
    for (const WalkedOutputFrame& f : w.frames) {
        s.slotStart.push_back(s.bytes.size());
        s.bytes.insert(s.bytes.end(), b + f.offset + f.headBytes, b + f.offset + f.length);
    }
    return s;
}
