// The VBR header frame of a saved stream. When the output begins with one,
// or when the first frame's source file had one, or when the bit rate
// varies, the saved stream begins with a header frame whose figures describe
// the saved stream itself: its place is kept while the frames are written and
// it is filled in at the end. Header frames further on (pasted from the start
// of another file) are written as plain silent frames.
#pragma once

#include <cstdint>
#include <vector>

#include "FrameTable.h"
#include "XingHeader.h"

// A document frame's origin: which table, which record.
struct FrameOrigin {
    const CFrameTable* table = nullptr;
    uint32_t sourceFrame = 0;

    bool operator==(const FrameOrigin&) const = default;
};

// What the writer is told about the stream it is to write.
struct HeaderFramePlan {
    uint32_t frameCount = 0;
    // A plain stream may get a header frame in front of the document's
    // frames; a RIFF file indexes its frames and needs none.
    bool allowFresh = false;
    bool variableBitrate = false;  // the document's frames have more than one bit rate
    FrameOrigin first;             // document frames 0, 1 and the last
    FrameOrigin second;
    FrameOrigin last;
};

// The header frame of the file `table` was read from, when its first frame
// is one or one stands before its first frame (behind bytes that are not a
// tag, where the table leaves it out). `frame` is its frame header,
// `firstAudio` the table record of the file's first frame of sound.
bool FindSourceHeaderFrame(const CFrameTable& table, FrameHeader& frame, XingHeader& header, uint32_t& firstAudio);

// Whether a stream written to `plan` may vary its bit rate at no cost: RIFF
// output indexes every frame's, and a stream that begins with a header frame
// in any case says that it varies there. A constant plain stream without one
// would have to make room for one in front of all its frames.
bool VaryingCostsNothing(const HeaderFramePlan& plan);

class CHeaderFrameWriter {
public:
    explicit CHeaderFrameWriter(const HeaderFramePlan& plan);

    // Called for every frame in output order (`isHeader`: it is a header
    // frame) with the frame's bytes, which
    // it may replace (`bytes` and `length` then point at its own copy).
    //   Header: the frame is the header frame, reserved for now (not
    //           counted as a frame of sound).
    //   Fresh:  write HeaderBytes() in front of this frame, as the header
    //           frame; the frame itself is an ordinary one.
    //   Pending: a constant stream with no header frame; note this place,
    //           where one goes should the stream turn out to vary
    //           (Varies()), and write the frame as an ordinary one.
    enum class Placement { Ordinary, Header, Fresh, Pending };
    Placement Frame(uint32_t index, bool isHeader, const uint8_t*& bytes, uint32_t& length,
                    const FrameHeader& header);
    // Counts a frame of sound written behind the header frame.
    void Written(const uint8_t* bytes, uint32_t length, uint16_t bitrateIndex);

    bool HasHeader() const { return m_hasHeader; }
    // The header frame is only wanted if the stream varies.
    bool Pending() const { return m_pending; }
    // The frames written since the header frame have more than one bit
    // rate: the repacker gave some frames a higher one where their data did
    // not fit.
    bool Varies() const { return m_counter.Varies(); }
    const FrameHeader& Header() const { return m_header; }
    const std::vector<uint8_t>& HeaderBytes() const { return m_frame; }
    // Where the header frame stands in the output, set by the writer.
    void SetHeaderOffset(uint64_t offset) { m_headerOffset = offset; }
    uint64_t HeaderOffset() const { return m_headerOffset; }
    // The header frame with the figures of everything written since.
    const std::vector<uint8_t>& Finish();

private:
    bool StartHeader(const FrameHeader& like, const XingHeader& source, uint32_t audioFrames);

    HeaderFramePlan m_plan;
    bool m_hasHeader = false;
    bool m_pending = false;
    FrameHeader m_header{};
    XingHeader m_source;       // the header frame the figures replace
    bool m_keepDelay = false;  // the first frame of sound is the source's first
    uint64_t m_headerOffset = 0;
    CXingCounter m_counter;
    std::vector<uint8_t> m_frame;    // the header frame being built
    std::vector<uint8_t> m_cleared;  // a header frame further on, made plain
};
