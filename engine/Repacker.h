// Lays out output frames so that every frame's main data is whole, wherever
// its neighbours came from. The output's main-data stream is filled front to
// back: each frame's data starts at the earliest byte it may, which is the
// end of the previous frame's data but not more than main_data_begin allows
// before its own slot. A frame is handed on only once no later frame can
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
    explicit CRepacker(Sink sink) : m_sink(std::move(sink)) {}

    bool AddFrame(const RepackInput& in);
    // Hands on every frame still held back.
    bool Finish() { return Emit(true); }

    uint32_t SteppedFrames() const { return m_stepped; }
    uint32_t SilencedFrames() const { return m_silenced; }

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
    std::vector<uint8_t> m_out;
    uint32_t m_stepped = 0;
    uint32_t m_silenced = 0;
    bool m_failed = false;
};
