// Bit readers and writers over MPEG audio bytes, most significant bit first,
// and the table-driven syntax reader that reads or writes header and side
// information fields as 16-bit values.
#pragma once

#include <cstdint>

// A cursor over the parser's input ring. Stepping past `last` continues at
// `first` and stepping back before `first` continues at `last`.
struct BitCursor {
    uint8_t* pointer;  // byte holding the next bit
    uint8_t* first;
    uint8_t* last;
    uint8_t cache;     // current byte shifted so that the next bit is bit 7
    uint8_t bitsLeft;  // 1..8 unread bits of the current byte
    uint16_t count;    // wraps; only differences are meaningful
};

void InitCursor(BitCursor& c, uint8_t* first, uint8_t* last);
void ReloadCache(BitCursor& c);
uint16_t ReadBits(BitCursor& c, unsigned n);  // n <= 16
unsigned ReadBit(BitCursor& c);
void SkipBits(BitCursor& c, uint32_t n);
void UnreadBits(BitCursor& c, uint32_t n);
void WriteBits(BitCursor& c, uint16_t value, unsigned n);  // n <= 16, advances
void Write16(BitCursor& c, uint16_t value);                // does not advance

// A cursor over contiguous memory: the bit position from `pointer`. Bytes at
// or beyond `end` read as zero, so a reader never leaves its buffer; callers
// check the count once a whole structure has been read.
struct LinearBitCursor {
    uint8_t* pointer;
    uint8_t* end;
    uint32_t bit;      // next bit, counted from pointer
    uint16_t count;
};

void Init(LinearBitCursor& c, uint8_t* pointer, uint8_t* end);
void SkipBits(LinearBitCursor& c, uint32_t n);
uint64_t LoadTail64(const LinearBitCursor& c, uint32_t byte);

// Inline: the side-information reader calls this some seventy times a frame.
inline uint16_t ReadBits(LinearBitCursor& c, unsigned n)  // n <= 16
{
    if (n == 0)
        return 0;
    const uint32_t byte = c.bit / 8u;
    uint64_t word;
    if (c.pointer + byte + 8 <= c.end) {
        __builtin_memcpy(&word, c.pointer + byte, sizeof word);
        word = __builtin_bswap64(word);
    } else {
        word = LoadTail64(c, byte);
    }
    const uint64_t bits = word << (c.bit % 8u);
    c.bit += n;
    c.count = static_cast<uint16_t>(c.count + n);
    return static_cast<uint16_t>(bits >> (64u - n));
}

inline unsigned ReadBit(LinearBitCursor& c)
{
    return ReadBits(c, 1);
}

void WriteBits(LinearBitCursor& c, uint16_t value, unsigned n);

// One entry of a bitstream syntax table: `count` values of `bits` bits each,
// present when *condition is non-zero (sense 0) or zero (sense 1).
struct SyntaxItem {
    uint8_t bits;   // 1..16
    uint8_t count;  // 1..3
    const uint16_t* condition;
    uint8_t sense;
    uint16_t* destination;
};

extern const uint16_t kAlwaysPresent;  // the constant 1 that unconditional items point at

inline bool IsPresent(const SyntaxItem& item)
{
    return (*item.condition != 0) != (item.sense != 0);
}

void ReadSyntax(BitCursor& c, const SyntaxItem* table, unsigned first, unsigned count);
void ReadSyntax(LinearBitCursor& c, const SyntaxItem* table, unsigned first, unsigned count);
void WriteSyntax(BitCursor& c, const SyntaxItem* table, unsigned first, unsigned count);
void WriteSyntax(LinearBitCursor& c, const SyntaxItem* table, unsigned first, unsigned count);

// MPEG audio CRC-16 (polynomial 0x8005, MSB first) over n bits read from a
// cursor; start with crc = 0xFFFF.
uint16_t Crc16(BitCursor& c, uint16_t crc, uint32_t n);
uint16_t Crc16(LinearBitCursor& c, uint16_t crc, uint32_t n);
