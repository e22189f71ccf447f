#include "XingHeader.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"
#include "FrameRewrite.h"

namespace {

// Xing flags: which fields follow the flags word.
enum : uint32_t { XING_FRAMES = 1, XING_BYTES = 2, XING_TOC = 4, XING_QUALITY = 8 };
// "Xing"/"Info", flags, frames, bytes, seek table, quality.
constexpr uint32_t kXingTagBytes = 4 + 4 + 4 + 4 + kXingTocEntries + 4;
// "VBRI" stands 32 bytes behind the 4-byte header, whatever the side
// information's length.

// Places of the figures inside the encoder extension.
constexpr uint32_t kLameDelayPadding = 21;  // 12 + 12 bits
constexpr uint32_t kLameMusicLength = 28;
constexpr uint32_t kLameMusicCrc = 32;
constexpr uint32_t kLameTagCrc = 34;

// CRC-16 tables for the reflected polynomial 0xA001, eight of them so that
// eight bytes are taken at a time: table k gives a byte's effect k bytes
// further on. The music CRC runs over every byte of a saved stream.
constexpr uint32_t kCrcSlices = 8;
constexpr auto kCrcTable = [] {
    struct {
        uint16_t v[kCrcSlices][256];
    } t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? (c >> 1) ^ 0xA001 : c >> 1;
        t.v[0][i] = static_cast<uint16_t>(c);
    }
    for (uint32_t k = 1; k < kCrcSlices; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t.v[k][i] = static_cast<uint16_t>(t.v[k - 1][i] >> 8 ^ t.v[0][t.v[k - 1][i] & 0xFF]);
    return t;
}();

bool ReadXing(const uint8_t* tag, uint32_t room, XingHeader& out)
{
    if (room < 8)
        return false;
    const uint32_t flags = Be32(tag + 4);
    uint32_t at = 8;
    at += flags & XING_FRAMES ? 4 : 0;
    at += flags & XING_BYTES ? 4 : 0;
    at += flags & XING_TOC ? kXingTocEntries : 0;
    if (flags & XING_QUALITY) {
        if (at + 4 > room)
            return true;
        out.hasQuality = true;
        out.quality = Be32(tag + at);
        at += 4;
    }
    // Encoders other than the one this extension is named after write the
    // same layout under their own 4-character name; a version string of
    // printable characters is the mark.
    if (at + kLameExtensionBytes > room)
        return true;
    for (uint32_t i = 0; i < 4; ++i)
        if (tag[at + i] < 0x20 || tag[at + i] > 0x7E)
            return true;
    out.hasLame = true;
    std::memcpy(out.lame, tag + at, kLameExtensionBytes);
    const uint8_t* dp = out.lame + kLameDelayPadding;
    out.encoderDelay = static_cast<uint16_t>(dp[0] << 4 | dp[1] >> 4);
    out.padding = static_cast<uint16_t>((dp[1] & 0x0F) << 8 | dp[2]);
    return true;
}

} // namespace

namespace {

// Eight bytes on from `crc`.
inline uint16_t Crc8Bytes(uint16_t crc, const uint8_t* b)
{
    const auto& t = kCrcTable.v;
    const uint32_t low = (crc ^ b[0]) & 0xFF, high = (crc >> 8 ^ b[1]) & 0xFF;
    return static_cast<uint16_t>(t[7][low] ^ t[6][high] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]] ^
                                 t[1][b[6]] ^ t[0][b[7]]);
}

// The CRC is linear: after bytes B a register that held c holds
// Z(c) ^ crc(B from 0), where Z is the effect of |B| zero bytes. So a block
// of kCrcLanes x kCrcLane bytes is taken as lanes that do not wait for each
// other, each lane's result moved on by the zero bytes of the lanes after it.
constexpr uint32_t kCrcLane = 32;
constexpr uint32_t kCrcLanes = 4;
struct CrcShift {
    uint16_t low[256], high[256];  // Z of the register's low and high byte
};
constexpr auto kCrcLaneShift = [] {
    struct {
        CrcShift by[kCrcLanes];  // by[k]: k lanes of zero bytes (by[0] leaves the register as it is)
    } z{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint16_t low = static_cast<uint16_t>(i), high = static_cast<uint16_t>(i << 8);
        for (uint32_t k = 0; k < kCrcLanes; ++k) {
            z.by[k].low[i] = low;
            z.by[k].high[i] = high;
            for (uint32_t n = 0; n < kCrcLane; ++n) {
                low = static_cast<uint16_t>(low >> 8 ^ kCrcTable.v[0][low & 0xFF]);
                high = static_cast<uint16_t>(high >> 8 ^ kCrcTable.v[0][high & 0xFF]);
            }
        }
    }
    return z;
}();

inline uint16_t Shift(const CrcShift& z, uint16_t crc)
{
    return static_cast<uint16_t>(z.low[crc & 0xFF] ^ z.high[crc >> 8]);
}

} // namespace

uint16_t LameCrc16(const uint8_t* bytes, uint32_t count, uint16_t crc)
{
    constexpr uint32_t kBlock = kCrcLanes * kCrcLane;
    const auto& z = kCrcLaneShift.by;
    uint32_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint16_t a = crc, b = 0, c = 0, d = 0;
        const uint8_t* p = bytes + i;
        for (uint32_t k = 0; k < kCrcLane; k += kCrcSlices) {
            a = Crc8Bytes(a, p + k);
            b = Crc8Bytes(b, p + kCrcLane + k);
            c = Crc8Bytes(c, p + 2 * kCrcLane + k);
            d = Crc8Bytes(d, p + 3 * kCrcLane + k);
        }
        crc = static_cast<uint16_t>(Shift(z[3], a) ^ Shift(z[2], b) ^ Shift(z[1], c) ^ d);
    }
    for (; i + kCrcSlices <= count; i += kCrcSlices)
        crc = Crc8Bytes(crc, bytes + i);
    for (; i < count; ++i)
        crc = static_cast<uint16_t>(crc >> 8 ^ kCrcTable.v[0][(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

uint32_t XingTagOffset(const FrameHeader& header)
{
    return header.header_bits / 8u + SideInfoBits(header) / 8u;
}

bool ReadXingHeader(const uint8_t* frame, uint32_t length, const FrameHeader& header, XingHeader& out)
{
    out = XingHeader{};
    if (header.layer != LAYER_III)
        return false;
    // Encoders that protect their frames write the tag where it would stand
    // without the CRC word as well as behind it.
    const uint32_t behind = XingTagOffset(header);
    for (uint32_t offset : {behind, header.protection_bit ? behind : behind - 2}) {
        if (offset + 4 <= length && (std::memcmp(frame + offset, "Xing", 4) == 0 ||
                                     std::memcmp(frame + offset, "Info", 4) == 0))
            return ReadXing(frame + offset, length - offset, out);
    }
    if (kVbriOffset + 4 <= length && std::memcmp(frame + kVbriOffset, "VBRI", 4) == 0) {
        out.vbri = true;
        return true;
    }
    return false;
}

bool XingFrameHeader(const FrameHeader& like, bool withLame, FrameHeader& out)
{
    FrameHeader h = like;
    h.protection_bit = 1;
    h.header_bits = 32;
    h.padding_bit = 0;
    h.crc_check = 0;
    const uint32_t needed = 4 + SideInfoBits(h) / 8u + kXingTagBytes + (withLame ? kLameExtensionBytes : 0);
    for (uint16_t index = like.bitrate_index == 0 ? 1 : like.bitrate_index; index < 15; ++index) {
        h.bitrate_index = index;
        if (ComputeFrameBits(h) && h.frame_bits / 8u >= needed) {
            out = h;
            return true;
        }
    }
    return false;
}

void BuildXingFrame(const FrameHeader& header, const XingHeader& source, const XingFigures& f, uint8_t* frame)
{
    const uint32_t length = header.frame_bits / 8u;
    std::memset(frame, 0, length);
    WriteHeaderAndSideInfo(frame, header, SideInfo{});
    uint8_t* tag = frame + XingTagOffset(header);
    std::memcpy(tag, f.variableBitrate ? "Xing" : "Info", 4);
    PutBe32(tag + 4, XING_FRAMES | XING_BYTES | XING_TOC | XING_QUALITY);
    PutBe32(tag + 8, f.audioFrames);
    PutBe32(tag + 12, f.bytes);
    std::memcpy(tag + 16, f.toc, kXingTocEntries);
    PutBe32(tag + 16 + kXingTocEntries, source.hasQuality ? source.quality : 0);
    if (!source.hasLame)
        return;
    uint8_t* lame = tag + kXingTagBytes;
    std::memcpy(lame, source.lame, kLameExtensionBytes);
    lame[kLameDelayPadding] = static_cast<uint8_t>(f.encoderDelay >> 4);
    lame[kLameDelayPadding + 1] = static_cast<uint8_t>((f.encoderDelay & 0x0F) << 4 | (f.padding >> 8 & 0x0F));
    lame[kLameDelayPadding + 2] = static_cast<uint8_t>(f.padding);
    PutBe32(lame + kLameMusicLength, f.bytes);
    PutBe16(lame + kLameMusicCrc, f.musicCrc);
    const auto tagCrcAt = static_cast<uint32_t>(lame + kLameTagCrc - frame);
    PutBe16(lame + kLameTagCrc, LameCrc16(frame, tagCrcAt));
}

void CXingCounter::Begin(uint32_t headerFrameBytes, uint32_t audioFrames, bool musicCrc)
{
    *this = CXingCounter{};
    if (musicCrc)
        m_crc = std::make_unique<CMusicCrc>();
    m_expected = audioFrames;
    m_bytes = headerFrameBytes;
}

void CXingCounter::AddFrame(const uint8_t* bytes, uint32_t length, uint16_t bitrateIndex)
{
    // Point i of the seek table is the frame at i % of the frames.
    while (m_points < kXingTocEntries && uint64_t{m_points} * m_expected / kXingTocEntries <= m_frames)
        m_pointOffset[m_points++] = m_bytes;
    if (m_frames > 0 && bitrateIndex != m_bitrateIndex)
        m_variable = true;
    m_bitrateIndex = bitrateIndex;
    if (m_crc)
        m_crc->Add(bytes, length);
    m_bytes += length;
    ++m_frames;
}

XingFigures CXingCounter::Figures(uint16_t encoderDelay, uint16_t padding)
{
    XingFigures f{};
    f.audioFrames = m_frames;
    // The field has 32 bits; a stream beyond 4 GiB cannot say its length.
    f.bytes = static_cast<uint32_t>(std::min<uint64_t>(m_bytes, UINT32_MAX));
    for (uint32_t i = 0; i < kXingTocEntries; ++i) {
        const uint64_t offset = i < m_points ? m_pointOffset[i] : m_bytes;
        f.toc[i] = static_cast<uint8_t>(std::min<uint64_t>(offset * 256 / std::max<uint64_t>(m_bytes, 1), 255));
    }
    f.musicCrc = m_crc ? m_crc->Value() : 0;
    f.variableBitrate = m_variable;
    f.encoderDelay = encoderDelay;
    f.padding = padding;
    return f;
}
