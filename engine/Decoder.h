// The MPEG audio decoder the player turns frames into PCM with. Nothing
// else in the program decodes; only the adapter behind CreateDecoder knows
// which library does the work.
//
// Use: CreateDecoder, then for each frame Feed its bytes (as they stand in
// the stream, after any level rewriting) and call Decode once; Destroy at
// the end. The decoder keeps its own input buffer and bit reservoir across
// frames, so bytes it accepted are never fed again.
#pragma once

#include <cstdint>

// 32-bit status values; the two top bits give the class.
using DecoderStatus = uint32_t;
enum : uint32_t {
    DECODER_OK = 0,
    DECODER_NOTE = 0x40000000u,     // success with a note (e.g. a frame that yields no samples)
    DECODER_FAILURE = 0x80000000u,  // classes 2 and 3: the call's output is not to be used
};

inline uint32_t DecoderStatusClass(DecoderStatus status)
{
    return status >> 30;
}
inline bool DecoderFailed(DecoderStatus status)
{
    return DecoderStatusClass(status) >= 2;
}

// One MPEG-1 Layer III frame of stereo 16-bit output.
constexpr uint32_t kDecodeBytes = 4608;
// The same in 32-bit floating point, for measurement: samples beyond full
// scale are kept, not clipped.
constexpr uint32_t kDecodeFloatBytes = 9216;

enum class DecoderSamples { Int16, Float32 };

struct DecoderOutputInfo {
    uint32_t channels = 0;    // 1 or 2; 0 before the first decoded frame
    uint32_t sampleRate = 0;  // Hz; 0 before the first decoded frame
};

class CDecoder {
public:
    // Hands over stream bytes; returns how many were accepted.
    virtual uint32_t Feed(const uint8_t* bytes, uint32_t length) = 0;
    // Writes the PCM of at most one frame (interleaved 16-bit little-endian
    // or floats, at most `capacity` bytes) and reports the bytes written.
    virtual DecoderStatus Decode(uint8_t* pcm, uint32_t capacity, uint32_t* produced) = 0;
    // Channel count and sample rate of the stream decoded last.
    virtual DecoderOutputInfo GetOutputInfo() const = 0;
    virtual void Destroy() = 0;

protected:
    virtual ~CDecoder() = default;
};

// A new decoder with default options: output at the stream's own rate and
// channel count, 16-bit samples (or native floats, nominally -1..1). On
// failure `*decoder` is null.
DecoderStatus CreateDecoder(CDecoder** decoder, DecoderSamples samples = DecoderSamples::Int16);
