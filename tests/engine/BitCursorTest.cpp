#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BitCursor.h"

namespace {

BitCursor RingCursor(std::vector<uint8_t>& ring)
{
    BitCursor c;
    InitCursor(c, ring.data(), ring.data() + ring.size() - 1);
    return c;
}

TEST(BitCursor, ReadsAcrossTheRingEndAndBack)
{
    std::vector<uint8_t> ring = {0xAB, 0xCD, 0xEF};
    BitCursor c = RingCursor(ring);
    SkipBits(c, 20);                       // 4 bits into 0xEF
    EXPECT_EQ(ReadBits(c, 12), 0xFAB);     // F, then wraps to 0xAB
    EXPECT_EQ(c.pointer, ring.data() + 1);
    EXPECT_EQ(c.count, 32);
    UnreadBits(c, 12);                     // back across the start
    EXPECT_EQ(c.pointer, ring.data() + 2);
    EXPECT_EQ(c.bitsLeft, 4);
    EXPECT_EQ(ReadBits(c, 4), 0xF);
    EXPECT_EQ(c.count, 24);
    UnreadBits(c, 24 + 5);                 // before the first byte: continues at the last
    EXPECT_EQ(c.pointer, ring.data() + 2);
    EXPECT_EQ(ReadBits(c, 5), 0x0F);       // low 5 bits of 0xEF
}

TEST(BitCursor, WriteBitsKeepsNeighbouringBits)
{
    std::vector<uint8_t> ring = {0xFF, 0xFF, 0x00};
    BitCursor c = RingCursor(ring);
    SkipBits(c, 5);
    WriteBits(c, 0x0000, 6);               // clears bits 5..10
    EXPECT_EQ(ring[0], 0xF8);
    EXPECT_EQ(ring[1], 0x1F);
    EXPECT_EQ(ReadBits(c, 5), 0x1F);       // the rest of byte 1 is untouched

    BitCursor w = RingCursor(ring);
    SkipBits(w, 20);                       // 16 bits from bit 20 wrap around
    Write16(w, 0xA5C3);
    EXPECT_EQ(w.count, 20);                // Write16 does not advance
    EXPECT_EQ(ReadBits(w, 16), 0xA5C3);
    EXPECT_EQ(ring[2], 0x0A);
    EXPECT_EQ(ring[0], 0x5C);
    EXPECT_EQ(ring[1] >> 4, 0x3);
}

TEST(LinearBitCursor, ReadsZerosPastItsEnd)
{
    std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78};
    LinearBitCursor c;
    Init(c, bytes.data(), bytes.data() + 2);
    EXPECT_EQ(ReadBits(c, 12), 0x123);
    EXPECT_EQ(ReadBits(c, 12), 0x400);     // 0x56 lies beyond the end
    EXPECT_EQ(c.count, 24);
    SkipBits(c, 100);
    EXPECT_EQ(ReadBits(c, 16), 0);
}

// Random fields of random widths written through one syntax table and read
// back through both cursors, at every starting bit offset.
TEST(Syntax, RoundTripsThroughBothCursors)
{
    std::mt19937 rng(7);
    for (unsigned offset = 0; offset < 8; ++offset) {
        uint16_t condOn = 1, condOff = 0;
        uint16_t written[12] = {}, readRing[12] = {}, readLinear[12] = {};
        SyntaxItem out[4], inRing[4], inLinear[4];
        const uint8_t widths[4] = {11, 3, 16, 5};
        const uint8_t counts[4] = {1, 3, 2, 3};
        const uint16_t* conds[4] = {&condOn, &condOff, &kAlwaysPresent, &condOff};
        const uint8_t senses[4] = {0, 1, 0, 0};   // the last item is absent
        unsigned slot = 0;
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < counts[i]; ++k)
                written[slot + k] = static_cast<uint16_t>(rng() & ((1u << widths[i]) - 1));
            out[i] = {widths[i], counts[i], conds[i], senses[i], written + slot};
            inRing[i] = {widths[i], counts[i], conds[i], senses[i], readRing + slot};
            inLinear[i] = {widths[i], counts[i], conds[i], senses[i], readLinear + slot};
            slot += counts[i];
        }
        std::vector<uint8_t> ring(16, 0x5A);
        BitCursor w = RingCursor(ring);
        SkipBits(w, offset);
        WriteSyntax(w, out, 0, 4);
        EXPECT_EQ(w.count, offset + 11 + 9 + 32);

        BitCursor r = RingCursor(ring);
        SkipBits(r, offset);
        ReadSyntax(r, inRing, 0, 4);
        LinearBitCursor l;
        Init(l, ring.data(), ring.data() + ring.size());
        SkipBits(l, offset);
        ReadSyntax(l, inLinear, 0, 4);
        for (unsigned i = 0; i < 6; ++i) {
            EXPECT_EQ(readRing[i], written[i]) << "offset " << offset << " value " << i;
            EXPECT_EQ(readLinear[i], written[i]) << "offset " << offset << " value " << i;
        }
        for (unsigned i = 6; i < 9; ++i)
            EXPECT_EQ(readRing[i], 0) << "an absent item keeps its destination";
        // The bits after the written fields still hold the fill pattern.
        unsigned pattern = 0;
        for (unsigned q = offset + 52; q < offset + 56; ++q)
            pattern = (pattern << 1) | ((0x5A >> (7 - q % 8)) & 1);
        EXPECT_EQ(ReadBits(r, 4), pattern);
    }
}

TEST(Crc16, MatchesTheMpegAudioCheckValue)
{
    // CRC-16 with polynomial 0x8005, initial 0xFFFF, no reflection, over
    // "123456789" is 0xAEE7 (the CRC-16/CMS check value).
    std::vector<uint8_t> text = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    LinearBitCursor c;
    Init(c, text.data(), text.data() + text.size());
    EXPECT_EQ(Crc16(c, 0xFFFF, 72), 0xAEE7);
}

} // namespace
