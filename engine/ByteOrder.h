// Multi-byte fields of file formats: RIFF is little-endian, MPEG headers,
// ID3v2 and the VBR header frame are big-endian.
#pragma once

#include <cstdint>

// A little-endian field of `bytes` bytes (1..8).
inline uint64_t GetLe(const uint8_t* p, unsigned bytes)
{
    uint64_t v = 0;
    for (unsigned i = bytes; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

inline void PutLe(uint8_t* p, uint64_t v, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

inline uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(GetLe(p, 4));
}

inline uint32_t Be32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline void PutLe32(uint8_t* p, uint32_t v)
{
    PutLe(p, v, 4);
}

inline void PutBe32(uint8_t* p, uint32_t v)
{
    for (int i = 3; i >= 0; --i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

inline void PutBe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
