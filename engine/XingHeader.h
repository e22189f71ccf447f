// The VBR header frame most MP3 files begin with: a Layer III frame that
// codes no sound and carries, behind its side information, "Xing" (VBR) or
// "Info" (CBR), the stream's frame and byte counts, a seek table, and often
// an encoder extension with the encoder delay and padding and two CRCs.
// Some encoders write "VBRI" at a fixed place instead. After an edit every
// figure in it is stale, so saving builds it anew from the written stream.
#pragma once

#include <cstdint>
#include <memory>

#include "FrameHeader.h"
#include "MusicCrc.h"

constexpr uint32_t kXingTocEntries = 100;
constexpr uint32_t kLameExtensionBytes = 36;

struct XingHeader {
    bool vbri = false;        // a "VBRI" header (no encoder extension read)
    bool hasQuality = false;
    uint32_t quality = 0;
    bool hasLame = false;
    uint8_t lame[kLameExtensionBytes] = {};  // as found; figures replaced when written
    uint16_t encoderDelay = 0;               // samples, 0..4095
    uint16_t padding = 0;                    // samples, 0..4095
};

// Where a header frame's tag starts: behind header and side information.
uint32_t XingTagOffset(const FrameHeader& header);
// Where a "VBRI" tag stands, whatever the frame's format.
constexpr uint32_t kVbriOffset = 36;

// Reads the header-frame tag of a byte-aligned frame; false when the frame
// is an ordinary one.
bool ReadXingHeader(const uint8_t* frame, uint32_t length, const FrameHeader& header, XingHeader& out);

// The figures of a written stream, counted from the header frame's first
// byte to the end of the last audio frame.
struct XingFigures {
    uint32_t audioFrames;  // frames behind the header frame
    uint32_t bytes;        // header frame included
    uint8_t toc[kXingTocEntries];
    uint16_t musicCrc;     // over the audio frames' bytes
    bool variableBitrate;
    uint16_t encoderDelay;
    uint16_t padding;
};

// A header frame carries its tag in its slot: the slot is its own, not room
// for other frames' data, and its gains are not a level. It codes no sound:
// a frame whose side information gives its granules bits (`granuleBits`,
// the sum of part2_3_length) has main data of its own, tag or not.
inline bool IsHeaderFrame(const uint8_t* frame, uint32_t length, const FrameHeader& header, uint32_t granuleBits)
{
    XingHeader ignored;
    return granuleBits == 0 && ReadXingHeader(frame, length, header, ignored);
}

// The header of a frame that holds the whole tag: `like`'s version,
// sample rate and mode, no CRC word, no padding, and the smallest bit rate
// from `like`'s upwards whose frame is long enough. False when none is.
bool XingFrameHeader(const FrameHeader& like, bool withLame, FrameHeader& out);

// Writes a complete header frame of `header`'s length (zero side
// information, "Xing" or "Info", frames, bytes, seek table, quality, and the
// encoder extension when `source` has one, with its CRCs recomputed).
void BuildXingFrame(const FrameHeader& header, const XingHeader& source, const XingFigures& figures, uint8_t* frame);

// The CRC-16 the encoder extension uses (polynomial 0x8005, bits reflected,
// starting at 0), continued from `crc`.
uint16_t LameCrc16(const uint8_t* bytes, uint32_t count, uint16_t crc = 0);

// Gathers a header frame's figures while the stream behind it is written.
class CXingCounter {
public:
    // `audioFrames`: how many frames will follow the header frame, which
    // places the seek table's points.
    // `musicCrc`: the header frame carries an encoder extension, whose CRC
    // over every audio byte is then kept; other header frames have none.
    void Begin(uint32_t headerFrameBytes, uint32_t audioFrames, bool musicCrc);
    void AddFrame(const uint8_t* bytes, uint32_t length, uint16_t bitrateIndex);
    XingFigures Figures(uint16_t encoderDelay, uint16_t padding);
    bool Varies() const { return m_variable; }

private:
    uint32_t m_expected = 0;
    uint32_t m_frames = 0;
    uint64_t m_bytes = 0;
    std::unique_ptr<CMusicCrc> m_crc;  // when the header frame has an encoder extension
    uint16_t m_bitrateIndex = 0;
    bool m_variable = false;
    uint32_t m_points = 0;  // seek-table points placed so far
    uint64_t m_pointOffset[kXingTocEntries] = {};
};
