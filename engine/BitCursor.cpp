#include "BitCursor.h"

const uint16_t kAlwaysPresent = 1;

// ---- ring cursor ----------------------------------------------------------

void InitCursor(BitCursor& c, uint8_t* first, uint8_t* last)
{
    c.first = first;
    c.last = last;
    c.pointer = first;
    c.bitsLeft = 8;
    c.count = 0;
    c.cache = *first;
}

void ReloadCache(BitCursor& c)
{
    c.cache = static_cast<uint8_t>(*c.pointer << (8 - c.bitsLeft));
}

static void StepByte(BitCursor& c)
{
    c.pointer = c.pointer == c.last ? c.first : c.pointer + 1;
    c.cache = *c.pointer;
    c.bitsLeft = 8;
}

uint16_t ReadBits(BitCursor& c, unsigned n)
{
    uint32_t value = 0;
    c.count = static_cast<uint16_t>(c.count + n);
    while (n) {
        unsigned take = n < c.bitsLeft ? n : c.bitsLeft;
        value = (value << take) | (static_cast<unsigned>(c.cache) >> (8 - take));
        c.cache = static_cast<uint8_t>(c.cache << take);
        c.bitsLeft = static_cast<uint8_t>(c.bitsLeft - take);
        n -= take;
        if (c.bitsLeft == 0)
            StepByte(c);
    }
    return static_cast<uint16_t>(value);
}

unsigned ReadBit(BitCursor& c)
{
    return ReadBits(c, 1);
}

// Moves by `delta` bits in either direction, wrapping around the ring.
static void MoveBits(BitCursor& c, int64_t delta)
{
    const int64_t size = c.last - c.first + 1;
    int64_t bit = (c.pointer - c.first) * 8 + (8 - c.bitsLeft) + delta;
    bit %= size * 8;
    if (bit < 0)
        bit += size * 8;
    c.pointer = c.first + bit / 8;
    c.bitsLeft = static_cast<uint8_t>(8 - bit % 8);
    ReloadCache(c);
}

void SkipBits(BitCursor& c, uint32_t n)
{
    c.count = static_cast<uint16_t>(c.count + n);
    if (n < c.bitsLeft) {
        c.cache = static_cast<uint8_t>(c.cache << n);
        c.bitsLeft = static_cast<uint8_t>(c.bitsLeft - n);
        return;
    }
    MoveBits(c, n);
}

void UnreadBits(BitCursor& c, uint32_t n)
{
    c.count = static_cast<uint16_t>(c.count - n);
    MoveBits(c, -static_cast<int64_t>(n));
}

void WriteBits(BitCursor& c, uint16_t value, unsigned n)
{
    c.count = static_cast<uint16_t>(c.count + n);
    while (n) {
        unsigned take = n < c.bitsLeft ? n : c.bitsLeft;
        unsigned shift = c.bitsLeft - take;
        unsigned mask = ((1u << take) - 1) << shift;
        unsigned bits = (static_cast<unsigned>(value) >> (n - take)) << shift;
        *c.pointer = static_cast<uint8_t>((*c.pointer & ~mask) | (bits & mask));
        c.bitsLeft = static_cast<uint8_t>(c.bitsLeft - take);
        n -= take;
        if (c.bitsLeft == 0)
            StepByte(c);
        else
            ReloadCache(c);
    }
}

void Write16(BitCursor& c, uint16_t value)
{
    BitCursor writer = c;
    WriteBits(writer, value, 16);
    ReloadCache(c);
}

// ---- linear cursor --------------------------------------------------------

static uint8_t ByteAt(const LinearBitCursor& c, unsigned offset)
{
    return c.pointer + offset < c.end ? c.pointer[offset] : 0;
}

static void LoadWindow(LinearBitCursor& c)
{
    unsigned pair = (static_cast<unsigned>(ByteAt(c, 0)) << 8) | ByteAt(c, 1);
    c.window = static_cast<uint16_t>(pair << (8 - c.bitsLeft));
}

void Init(LinearBitCursor& c, uint8_t* pointer, uint8_t* end)
{
    c.pointer = pointer;
    c.end = end;
    c.bitsLeft = 8;
    c.count = 0;
    LoadWindow(c);
}

void SkipBits(LinearBitCursor& c, uint32_t n)
{
    c.count = static_cast<uint16_t>(c.count + n);
    uint32_t bit = (8u - c.bitsLeft) + n;
    c.pointer += bit / 8;
    c.bitsLeft = static_cast<uint8_t>(8 - bit % 8);
    LoadWindow(c);
}

uint16_t ReadBits(LinearBitCursor& c, unsigned n)
{
    uint32_t value = 0;
    c.count = static_cast<uint16_t>(c.count + n);
    while (n) {
        unsigned take = n < c.bitsLeft ? n : c.bitsLeft;
        value = (value << take) | (static_cast<unsigned>(c.window) >> (16 - take));
        c.window = static_cast<uint16_t>(c.window << take);
        c.bitsLeft = static_cast<uint8_t>(c.bitsLeft - take);
        n -= take;
        if (c.bitsLeft == 0) {
            ++c.pointer;
            c.bitsLeft = 8;
            LoadWindow(c);
        }
    }
    return static_cast<uint16_t>(value);
}

unsigned ReadBit(LinearBitCursor& c)
{
    return ReadBits(c, 1);
}

void WriteBits(LinearBitCursor& c, uint16_t value, unsigned n)
{
    c.count = static_cast<uint16_t>(c.count + n);
    while (n) {
        unsigned take = n < c.bitsLeft ? n : c.bitsLeft;
        unsigned shift = c.bitsLeft - take;
        unsigned mask = ((1u << take) - 1) << shift;
        unsigned bits = (static_cast<unsigned>(value) >> (n - take)) << shift;
        if (c.pointer < c.end)
            *c.pointer = static_cast<uint8_t>((*c.pointer & ~mask) | (bits & mask));
        c.bitsLeft = static_cast<uint8_t>(c.bitsLeft - take);
        n -= take;
        if (c.bitsLeft == 0) {
            ++c.pointer;
            c.bitsLeft = 8;
        }
        LoadWindow(c);
    }
}

// ---- syntax tables --------------------------------------------------------

template <typename Cursor>
static void ReadSyntaxT(Cursor& c, const SyntaxItem* table, unsigned first, unsigned count)
{
    for (unsigned i = first; i < first + count; ++i) {
        const SyntaxItem& item = table[i];
        if (!IsPresent(item))
            continue;
        for (unsigned k = 0; k < item.count; ++k)
            item.destination[k] = ReadBits(c, item.bits);
    }
}

template <typename Cursor>
static void WriteSyntaxT(Cursor& c, const SyntaxItem* table, unsigned first, unsigned count)
{
    for (unsigned i = first; i < first + count; ++i) {
        const SyntaxItem& item = table[i];
        if (!IsPresent(item))
            continue;
        for (unsigned k = 0; k < item.count; ++k)
            WriteBits(c, item.destination[k], item.bits);
    }
}

void ReadSyntax(BitCursor& c, const SyntaxItem* t, unsigned first, unsigned count) { ReadSyntaxT(c, t, first, count); }
void ReadSyntax(LinearBitCursor& c, const SyntaxItem* t, unsigned first, unsigned count) { ReadSyntaxT(c, t, first, count); }
void WriteSyntax(BitCursor& c, const SyntaxItem* t, unsigned first, unsigned count) { WriteSyntaxT(c, t, first, count); }
void WriteSyntax(LinearBitCursor& c, const SyntaxItem* t, unsigned first, unsigned count) { WriteSyntaxT(c, t, first, count); }

// ---- CRC-16 ---------------------------------------------------------------

template <typename Cursor>
static uint16_t Crc16T(Cursor& c, uint16_t crc, uint32_t n)
{
    while (n--) {
        unsigned top = (crc >> 15) & 1;
        crc = static_cast<uint16_t>(crc << 1);
        if (top ^ ReadBit(c))
            crc ^= 0x8005;
    }
    return crc;
}

uint16_t Crc16(BitCursor& c, uint16_t crc, uint32_t n) { return Crc16T(c, crc, n); }
uint16_t Crc16(LinearBitCursor& c, uint16_t crc, uint32_t n) { return Crc16T(c, crc, n); }
