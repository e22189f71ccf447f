// Lays out output frames so that every frame's main data is whole, wherever
// its neighbours came from. The output's main-data stream is filled front to
// back: each frame's data starts at the earliest byte it may, which is the
// end of the previous frame's data but not more than main_data_begin allows
// before its own slot. Where the frame's data can stand where it stood in
// the source instead (counted back from the frame's header, the output's
// data so far ends at or before that place), it is put there, the bytes in
// between left as they are: from that frame on, while frames follow as in
// the source, the output's layout is the source's, and the writer copies
// such stretches as blocks (CVerbatimWalk). Both layouts decode alike.
// Behind a cut the output's data mostly lags behind the source's place (the
// frames in front of the cut left less room than the source had there), and
// an encoder that packs its reservoir tightly never leaves the room to catch
// up. Where a varying bit rate costs the output nothing and the run is long
// (SetSteppingFree), the lagging frame is written at the lowest bit rate
// whose slot takes the lag as well, and the next frame's data stands at its
// place in the source. A frame is handed on only once no later frame can
// write into its slot. A frame whose data does not fit is written one bit
// rate step higher; only when no step fits, or when its data is not in the
// source at all, does it become a silent frame. No frame is ever cut short.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "FrameHeader.h"
#include "MpegParser.h"

struct RepackedFrame {
    const uint8_t* bytes;
    uint32_t length;
    FrameHeader header;  // as written (the bit rate may have stepped up)
    uint16_t level;      // largest global_gain as written
    bool silenced;
    bool stepped;
    bool headerFrame;    // a VBR header frame, passed on with its slot as it was
    uint32_t tag;        // the caller's number for the frame
};

struct RepackInput {
    const uint8_t* frame;      // byte-aligned frame, header first
    FrameHeader header;
    SideInfo side;             // as read from `frame`
    uint16_t sideInfoEndBits;  // header and side information
    const uint8_t* data;       // the frame's main data, nullptr when the source lacks it
    uint32_t dataBytes;
    // Bytes that followed the data in the source, up to the end of the
    // frame's slot there. Decoders may read a few bits past a frame's data;
    // carrying these keeps what they read as it was, and makes an unedited
    // stretch come out byte for byte.
    uint32_t trailingBytes;
    bool keepSlot;             // the slot is the frame's own (a VBR header frame)
    int level;                 // level to impose, -1 to keep
    uint32_t tag;
};

class CRepacker {
public:
    // The sink returns false when it could not write; the repacker then
    // stops handing frames on.
    using Sink = std::function<bool(const RepackedFrame&)>;
    explicit CRepacker(Sink sink);

    bool AddFrame(const RepackInput& in);
    // Hands on every frame still held back.
    bool Finish() { return Emit(true); }

    // Where the output's slots and its main data end so far.
    uint64_t SlotEnd() const { return m_slotEnd; }
    uint64_t DataEnd() const { return m_dataEnd; }
    // Hands on every frame held back, the bytes from the end of the data
    // to the end of the last slot being `tail` (SlotEnd() - DataEnd()
    // bytes): what the frames that follow put there, when the caller writes
    // them as they stand in the source (see CVerbatimWalk).
    bool Release(const uint8_t* tail);
    // Where the bytes a decoder holds in front of the next frame begin: the
    // last frame's main_data_begin before its slot. No data starts earlier.
    uint64_t HeldFrom() const { return m_heldFrom; }
    // Takes up behind frames the caller wrote itself, as AddFrame would
    // have laid them out: nothing is held back, the output's slots and data
    // end at `slotEnd` and `dataEnd`, and what a decoder holds begins at
    // `heldFrom`.
    void Resume(uint64_t slotEnd, uint64_t dataEnd, uint64_t heldFrom);

    // True: the output records every frame's bit rate or has a header frame
    // that says it varies, and the frames to come are worth copying, so a
    // frame may be stepped up to meet the source's layout. Off by default.
    void SetSteppingFree(bool on) { m_steppingFree = on; }

    uint32_t SteppedFrames() const { return m_stepped; }
    uint32_t SilencedFrames() const { return m_silenced; }
    bool Converging() const { return m_converging; }

private:
    // Header, CRC and the largest side information (32 bytes).
    static constexpr uint32_t kHeadBytes = 4 + 2 + 32;
    struct Pending {
        std::array<uint8_t, kHeadBytes> head;  // header and side information
        uint8_t headBytes;
        FrameHeader header;
        uint64_t slotStart;
        uint32_t slotBytes;
        uint16_t level;
        bool silenced;
        bool stepped;
        bool headerFrame;
        uint32_t tag;
    };

    bool Emit(bool all);
    uint64_t DataStart(const RepackInput& in, uint64_t slotStart, uint32_t maxBegin) const;
    uint64_t Lag(const RepackInput& in, uint64_t slotStart, uint64_t start, uint32_t maxBegin) const;
    static bool StepUp(FrameHeader& h, uint32_t headBytes, uint64_t slotBytes);
    static void WriteHead(Pending& f, const RepackInput& in, const SideInfo& side, bool whole, bool regained);
    void Trim();
    uint8_t* MainAt(uint64_t position) { return m_main.data() + (position - m_mainBase); }

    Sink m_sink;
    std::deque<Pending> m_pending;
    std::vector<uint8_t> m_main;  // the output's main-data stream from m_mainBase on
    uint64_t m_keepFrom = 0;      // bytes before this are no longer needed
    uint64_t m_mainBase = 0;
    uint64_t m_slotEnd = 0;       // where the next frame's slot begins
    uint64_t m_dataEnd = 0;       // end of the last frame's data
    uint64_t m_heldFrom = 0;      // HeldFrom
    std::vector<uint8_t> m_out;
    uint32_t m_stepped = 0;
    uint32_t m_silenced = 0;
    bool m_failed = false;
    bool m_converging;  // data goes back to its place in the source where it can
    bool m_steppingFree = false;
};

// Off: every frame's data at the earliest place (tests compare both ways).
// Taken by repackers made afterwards.
void SetConvergingLayout(bool on);
bool ConvergingLayout();

// What CRepacker::AddFrame reads of a frame, taken straight from its bytes.
struct FrameGlance {
    FrameHeader header;
    uint32_t bytes;          // the whole frame
    uint32_t headBytes;      // header, CRC word and side information
    uint16_t mainDataBegin;
    uint32_t dataBytes;      // the granules' bits, rounded up to bytes
    uint16_t level;          // largest global_gain
};

// Follows the repacker's layout over frames that it would write exactly as
// they stand in the source: each frame's data starts where it started in the
// source, right at the end of the output's data or (converging) behind it,
// over bytes that what followed the frames' data in the source wrote, and no
// frame is handed on with a byte of its slot that no frame's data (with what
// followed it in the source) has written.
// Such frames need not pass through the repacker: a caller copies them, then
// lets the repacker take up again with Resume(SlotEnd(), DataEnd()) at the
// first frame that is still open to data of later frames.
class CVerbatimWalk {
public:
    // `reservoirFill`: the main-data bytes the parser holds from the run
    // (MpegParser::reservoirFill), which limits how far back data is found.
    // `converging`: the repacker's (CRepacker::Converging).
    CVerbatimWalk(uint64_t slotEnd, uint64_t dataEnd, uint64_t heldFrom, uint32_t reservoirFill, bool converging);
    // False when the repacker would lay out `f` (not a header frame)
    // otherwise; nothing changes then. Else its slot is added. A level
    // change moves nothing.
    bool Take(const FrameGlance& f);
    uint64_t SlotEnd() const { return m_slotEnd; }
    uint64_t DataEnd() const { return m_dataEnd; }
    uint64_t HeldFrom() const { return m_heldFrom; }
    // Frames whose slot ends here or before are handed on by the repacker:
    // no later frame writes into them.
    uint64_t FinalEnd() const;

private:
    uint64_t m_slotEnd;
    uint64_t m_dataEnd;
    uint64_t m_heldFrom;
    uint64_t m_written;  // where what the frames' data wrote ends
    uint32_t m_fill;
    bool m_converging;
};
