#include "Repacker.h"

#include <algorithm>
#include <cstring>

#include "FrameRewrite.h"
#include "XingHeader.h"

namespace {

constexpr uint64_t kLargestMainDataBegin = 511;  // MPEG-1; 255 for the others

uint32_t MaxMainDataBegin(const FrameHeader& h)
{
    return h.ID == 1 ? 511 : 255;
}

// Readers look for a header frame's tag in the first frame of a stream. When
// that frame codes nothing and lends its slot to the frames behind it, their
// data must not spell a tag there: the slot bytes up to the end of where a
// tag's name may stand are kept zero.
uint32_t TagNameReach(const FrameHeader& h, uint32_t headBytes, uint32_t slot)
{
    const uint32_t end = std::max(XingTagOffset(h), kVbriOffset) + 4;
    return std::min(end > headBytes ? end - headBytes : 0, slot);
}

bool g_converging = true;

// main_data_begin of a frame written silent: it reads nothing, but a
// decoder keeps of the bytes before the next frame only what this frame's
// main_data_begin and slot reach (libmpg123 does), so it reaches back to the
// end of the data before it, as far as the field allows.
uint64_t OpenBehind(uint64_t slotEnd, uint64_t dataEnd, const FrameHeader& h)
{
    return std::min<uint64_t>(slotEnd - dataEnd, MaxMainDataBegin(h));
}

} // namespace

void SetConvergingLayout(bool on)
{
    g_converging = on;
}

bool ConvergingLayout()
{
    return g_converging;
}

CRepacker::CRepacker(Sink sink) : m_sink(std::move(sink)), m_converging(g_converging)
{
}

// The earliest byte the frame's data may start at, or its place in the
// source counted back from its slot where the output's data ends at or
// before that place.
uint64_t CRepacker::DataStart(const RepackInput& in, uint64_t slotStart, uint32_t maxBegin) const
{
    if (in.keepSlot)
        return slotStart;
    // Not before what the decoder still holds: behind a frame without data
    // that may be less than the data end.
    const uint64_t earliest = std::max({m_dataEnd, m_heldFrom, slotStart > maxBegin ? slotStart - maxBegin : 0});
    const uint16_t begin = in.side.main_data_begin;
    if (!m_converging || !in.data || begin > slotStart || begin > maxBegin)
        return earliest;
    return std::max(earliest, slotStart - begin);
}

// How far the frame's data, starting at `start`, stands behind its place in
// the source (0 where it stands there, or where it has none).
uint64_t CRepacker::Lag(const RepackInput& in, uint64_t slotStart, uint64_t start, uint32_t maxBegin) const
{
    const uint16_t begin = in.side.main_data_begin;
    if (!m_converging || in.keepSlot || !in.data || begin > slotStart || begin > maxBegin)
        return 0;
    return start - (slotStart - begin);
}

// The lowest bit rate above `h`'s whose slot holds `slotBytes`; false
// (`h` kept) when there is none.
bool CRepacker::StepUp(FrameHeader& h, uint32_t headBytes, uint64_t slotBytes)
{
    for (uint16_t index = static_cast<uint16_t>(h.bitrate_index + 1); index < 15; ++index) {
        FrameHeader wider = h;
        wider.bitrate_index = index;
        if (ComputeFrameBits(wider) && wider.frame_bits / 8u - headBytes >= slotBytes) {
            h = wider;
            return true;
        }
    }
    return false;
}

bool CRepacker::AddFrame(const RepackInput& in)
{
    if (m_failed)
        return false;
    FrameHeader h = in.header;
    SideInfo side = in.side;
    const uint32_t headBytes = in.sideInfoEndBits / 8u;
    if (headBytes > kHeadBytes)
        return false;
    uint32_t slot = h.frame_bits / 8u - headBytes;
    const uint64_t slotStart = m_slotEnd;
    uint32_t dataBytes = in.dataBytes;
    const uint64_t start = DataStart(in, slotStart, MaxMainDataBegin(h));

    bool silenced = dataBytes > 0 && !in.data;
    bool stepped = false;
    // A slot longer by the lag leaves the next frame the room it had in the
    // source (and takes this frame's data, which fitted there).
    const uint64_t lag = m_steppingFree && dataBytes > 0 ? Lag(in, slotStart, start, MaxMainDataBegin(h)) : 0;
    if (!silenced && lag > 0)
        stepped = StepUp(h, headBytes, slot + lag);
    // The room before the slot is shorter than the source had: the next bit
    // rate whose slot takes the data.
    if (!silenced && !stepped && start + dataBytes > slotStart + slot) {
        stepped = StepUp(h, headBytes, start + dataBytes - slotStart);
        silenced = !stepped;
    }
    slot = h.frame_bits / 8u - headBytes;
    if (silenced) {
        SilenceSideInfo(h, side);
        dataBytes = 0;
        ++m_silenced;
    }
    m_stepped += stepped;
    // A frame without data keeps its own, which points at bytes the output
    // holds.
    if (dataBytes)
        side.main_data_begin = static_cast<uint16_t>(slotStart - start);
    else if (silenced)
        side.main_data_begin = static_cast<uint16_t>(OpenBehind(slotStart, m_dataEnd, h));
    else
        side.main_data_begin = static_cast<uint16_t>(std::min<uint64_t>(side.main_data_begin, slotStart));
    m_heldFrom = slotStart - side.main_data_begin;
    const bool regained = !silenced && in.level >= 0 &&
                          ApplyFrameLevel(h, side, static_cast<uint16_t>(std::clamp(in.level, 0, 255)));

    m_main.resize(static_cast<size_t>(slotStart + slot - m_mainBase), 0);
    if (dataBytes) {
        const uint64_t room = slotStart + slot - start;
        const auto copied = static_cast<uint32_t>(std::min<uint64_t>(dataBytes + in.trailingBytes, room));
        std::memcpy(MainAt(start), in.data, copied);
        m_dataEnd = start + dataBytes;
    }
    else if (slotStart == 0 && !in.keepSlot)
        m_dataEnd = TagNameReach(h, headBytes, slot);
    m_slotEnd = slotStart + slot;

    Pending f{{}, static_cast<uint8_t>(headBytes), h, slotStart, slot, FrameLevel(h, side), silenced, stepped,
              in.keepSlot, in.tag};
    std::memcpy(f.head.data(), in.frame, headBytes);
    WriteHead(f, in, side, silenced || stepped, regained);
    m_pending.push_back(f);
    return Emit(false);
}

bool CRepacker::Release(const uint8_t* tail)
{
    // Slots already handed on keep what they were written with.
    const uint64_t from = std::max(m_dataEnd, m_mainBase);
    std::memcpy(MainAt(from), tail + (from - m_dataEnd), static_cast<size_t>(m_slotEnd - from));
    return Emit(true);
}

void CRepacker::Resume(uint64_t slotEnd, uint64_t dataEnd, uint64_t heldFrom)
{
    m_pending.clear();
    m_slotEnd = slotEnd;
    m_dataEnd = dataEnd;
    m_heldFrom = heldFrom;
    // Later frames write from the data end on and read their own slots only.
    m_mainBase = m_keepFrom = dataEnd;
    m_main.assign(static_cast<size_t>(slotEnd - dataEnd), 0);
}

CVerbatimWalk::CVerbatimWalk(uint64_t slotEnd, uint64_t dataEnd, uint64_t heldFrom, uint32_t reservoirFill,
                             bool converging)
    : m_slotEnd(slotEnd), m_dataEnd(dataEnd), m_heldFrom(heldFrom), m_written(dataEnd), m_fill(reservoirFill),
      m_converging(converging)
{
}

// The cases of CRepacker::AddFrame in which a frame keeps its bytes, and
// the parser's reservoir (CopyFrameData) holds its data.
bool CVerbatimWalk::Take(const FrameGlance& f)
{
    const uint32_t slot = f.bytes - f.headBytes;
    const uint32_t fill = std::min(m_fill + slot, kReservoirBytes);
    uint64_t dataEnd = m_dataEnd, written = m_written;
    if (f.dataBytes) {
        // Starts where it did in the source (main_data_begin has at most
        // MaxMainDataBegin bits), is not stepped up and is found whole. A gap
        // in front of it holds what followed the data before it there.
        const uint64_t open = m_slotEnd - m_dataEnd;
        const bool placed = (m_converging ? f.mainDataBegin <= open && m_slotEnd - f.mainDataBegin <= m_written
                                          : f.mainDataBegin == open) &&
                            m_slotEnd - f.mainDataBegin >= m_heldFrom;
        if (!placed || f.dataBytes > f.mainDataBegin + slot || f.mainDataBegin + slot > fill)
            return false;
        dataEnd = m_dataEnd + f.dataBytes;
        written = m_slotEnd + slot;
    } else if (f.mainDataBegin > m_slotEnd || m_slotEnd == 0) {
        return false;
    }
    // A slot handed on for its distance alone must be written whole.
    if (m_slotEnd + slot > written + kLargestMainDataBegin)
        return false;
    m_heldFrom = m_slotEnd - f.mainDataBegin;
    m_slotEnd += slot;
    m_dataEnd = dataEnd;
    m_written = written;
    m_fill = fill;
    return true;
}

uint64_t CVerbatimWalk::FinalEnd() const
{
    return std::max(m_dataEnd, m_slotEnd > kLargestMainDataBegin ? m_slotEnd - kLargestMainDataBegin : 0);
}

// Most frames keep their side information but for main_data_begin, and
// writing just the fields that changed keeps saving cheap.
void CRepacker::WriteHead(Pending& f, const RepackInput& in, const SideInfo& side, bool whole, bool regained)
{
    uint8_t* head = f.head.data();
    LinearBitCursor c;
    Init(c, head, head + f.headBytes);
    if (whole) {
        WriteHeaderAndSideInfo(head, f.header, side);
    } else {
        const bool moved = side.main_data_begin != in.side.main_data_begin;
        if (!moved && !regained)
            return;
        if (moved) {
            LinearBitCursor field = c;
            SkipBits(field, f.header.header_bits);
            WriteBits(field, side.main_data_begin, MainDataBeginBits(f.header));
        }
        if (regained)
            RewriteGains(c, f.header, side);
    }
    RewriteCrc(c, f.header);
}

// Drops what was handed on, in large steps so that the held bytes are not
// moved for every frame.
void CRepacker::Trim()
{
    constexpr uint64_t kTrimStep = 64 * 1024;
    if (m_keepFrom - m_mainBase < kTrimStep)
        return;
    m_main.erase(m_main.begin(), m_main.begin() + static_cast<std::ptrdiff_t>(m_keepFrom - m_mainBase));
    m_mainBase = m_keepFrom;
}

// A slot is final once the data written so far reaches past it, or once the
// next slot begins further behind it than any main_data_begin reaches.
bool CRepacker::Emit(bool all)
{
    while (!m_pending.empty() && !m_failed) {
        const Pending& f = m_pending.front();
        const uint64_t end = f.slotStart + f.slotBytes;
        if (!all && m_dataEnd < end && m_slotEnd < end + kLargestMainDataBegin)
            break;
        m_out.assign(f.head.begin(), f.head.begin() + f.headBytes);
        m_out.insert(m_out.end(), MainAt(f.slotStart), MainAt(end));
        RepackedFrame out{m_out.data(), static_cast<uint32_t>(m_out.size()), f.header, f.level, f.silenced, f.stepped,
                          f.headerFrame, f.tag};
        if (!m_sink(out))
            m_failed = true;
        m_pending.pop_front();
        m_keepFrom = m_pending.empty() ? m_slotEnd : m_pending.front().slotStart;
        Trim();
    }
    return !m_failed;
}
