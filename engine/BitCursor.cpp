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

// Up to 16 bits lie within the current byte and the next two; the bytes are
// taken at once (wrapping at the ring's end) instead of bit group by group.
uint16_t ReadBits(BitCursor& c, unsigned n)
{
    if (n == 0)
        return 0;
    const uint8_t* p1 = c.pointer == c.last ? c.first : c.pointer + 1;
    const uint8_t* p2 = p1 == c.last ? c.first : p1 + 1;
    const unsigned offset = 8u - c.bitsLeft;
    const uint32_t bytes = static_cast<uint32_t>(*c.pointer) << 16 | static_cast<uint32_t>(*p1) << 8 | *p2;
    const uint32_t value = ((bytes << offset) & 0xFFFFFFu) >> (24u - n);
    const unsigned total = offset + n;
    c.count = static_cast<uint16_t>(c.count + n);
    c.pointer = const_cast<uint8_t*>(total >= 16 ? p2 : total >= 8 ? p1 : c.pointer);
    c.bitsLeft = static_cast<uint8_t>(8u - total % 8u);
    ReloadCache(c);
    return static_cast<uint16_t>(value);
}

unsigned ReadBit(BitCursor& c)
{
    return ReadBits(c, 1);
}

// Moves by `delta` bits in either direction, wrapping around the ring. The
// header search moves a few dozen bits back and a frame forward for every
// frame, always less than the ring's size: no division needed then.
static void MoveBits(BitCursor& c, int64_t delta)
{
    const int64_t size = (c.last - c.first + 1) * 8;
    if (delta >= size || -delta >= size)
        delta %= size;
    int64_t bit = (c.pointer - c.first) * 8 + (8 - c.bitsLeft) + delta;
    if (bit < 0)
        bit += size;
    else if (bit >= size)
        bit -= size;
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


// Eight bytes from `byte` on, most significant first, near the end of the
// buffer: bytes past it read as zero.
uint64_t LoadTail64(const LinearBitCursor& c, uint32_t byte)
{
    const uint8_t* p = c.pointer + byte;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | (p + i < c.end ? p[i] : 0u);
    return v;
}

void Init(LinearBitCursor& c, uint8_t* pointer, uint8_t* end)
{
    c.pointer = pointer;
    c.end = end;
    c.bit = 0;
    c.count = 0;
}

void SkipBits(LinearBitCursor& c, uint32_t n)
{
    c.count = static_cast<uint16_t>(c.count + n);
    c.bit += n;
}

void WriteBits(LinearBitCursor& c, uint16_t value, unsigned n)
{
    c.count = static_cast<uint16_t>(c.count + n);
    while (n) {
        uint8_t* byte = c.pointer + c.bit / 8u;
        const unsigned bitsLeft = 8u - c.bit % 8u;
        const unsigned take = n < bitsLeft ? n : bitsLeft;
        const unsigned shift = bitsLeft - take;
        const unsigned mask = ((1u << take) - 1) << shift;
        const unsigned bits = (static_cast<unsigned>(value) >> (n - take)) << shift;
        if (byte < c.end)
            *byte = static_cast<uint8_t>((*byte & ~mask) | (bits & mask));
        c.bit += take;
        n -= take;
    }
}

// ---- syntax tables --------------------------------------------------------

// Works on a local copy of the cursor: the destinations are 16-bit fields
// like the cursor's counter, and the compiler would otherwise have to assume
// every store might change the cursor.
template <typename Cursor>
static void ReadSyntaxT(Cursor& cursor, const SyntaxItem* table, unsigned first, unsigned count)
{
    Cursor c = cursor;
    for (unsigned i = first; i < first + count; ++i) {
        const SyntaxItem& item = table[i];
        if (!IsPresent(item))
            continue;
        for (unsigned k = 0; k < item.count; ++k)
            item.destination[k] = ReadBits(c, item.bits);
    }
    cursor = c;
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
