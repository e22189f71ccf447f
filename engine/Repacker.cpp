#include "Repacker.h"

#include <algorithm>
#include <cstring>

#include "FrameRewrite.h"

namespace {

constexpr uint64_t kLargestMainDataBegin = 511;  // MPEG-1; 255 for the others

uint32_t MaxMainDataBegin(const FrameHeader& h)
{
    return h.ID == 1 ? 511 : 255;
}

} // namespace

bool CRepacker::AddFrame(const RepackInput& in)
{
    if (m_failed)
        return false;
    FrameHeader h = in.header;
    SideInfo side = in.side;
    const uint32_t headBytes = in.sideInfoEndBits / 8u;
    uint32_t slot = h.frame_bits / 8u - headBytes;
    const uint64_t slotStart = m_slotEnd;
    uint32_t dataBytes = in.dataBytes;
    const uint64_t earliest = slotStart > MaxMainDataBegin(h) ? slotStart - MaxMainDataBegin(h) : 0;
    const uint64_t start = in.keepSlot ? slotStart : std::max(m_dataEnd, earliest);

    bool silenced = dataBytes > 0 && !in.data;
    bool stepped = false;
    if (!silenced && start + dataBytes > slotStart + slot) {
        // The room before the slot is shorter than the source had: the next
        // bit rate whose slot takes the data.
        for (uint16_t index = static_cast<uint16_t>(h.bitrate_index + 1); index < 15 && !stepped; ++index) {
            FrameHeader wider = h;
            wider.bitrate_index = index;
            if (ComputeFrameBits(wider) && start + dataBytes <= slotStart + (wider.frame_bits / 8u - headBytes)) {
                h = wider;
                slot = h.frame_bits / 8u - headBytes;
                stepped = true;
            }
        }
        silenced = !stepped;
    }
    if (silenced) {
        SilenceSideInfo(h, side);
        dataBytes = 0;
        ++m_silenced;
    }
    m_stepped += stepped;
    // A frame without data reads nothing; its main_data_begin only has to
    // point at bytes the output holds.
    side.main_data_begin = dataBytes ? static_cast<uint16_t>(slotStart - start)
                                     : static_cast<uint16_t>(std::min<uint64_t>(side.main_data_begin, slotStart));
    if (!silenced && in.level >= 0)
        ApplyFrameLevel(h, side, static_cast<uint16_t>(std::clamp(in.level, 0, 255)));

    m_main.resize(static_cast<size_t>(slotStart + slot - m_mainBase), 0);
    if (dataBytes) {
        const uint64_t room = slotStart + slot - start;
        const auto copied = static_cast<uint32_t>(std::min<uint64_t>(dataBytes + in.trailingBytes, room));
        std::memcpy(MainAt(start), in.data, copied);
        m_dataEnd = start + dataBytes;
    }
    m_slotEnd = slotStart + slot;

    Pending f{std::vector<uint8_t>(in.frame, in.frame + headBytes), h, slotStart, slot, FrameLevel(h, side),
              silenced, stepped, in.tag};
    WriteHeaderAndSideInfo(f.head.data(), h, side);
    LinearBitCursor c;
    Init(c, f.head.data(), f.head.data() + f.head.size());
    RewriteCrc(c, h);
    m_pending.push_back(std::move(f));
    return Emit(false);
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
        m_out.assign(f.head.begin(), f.head.end());
        m_out.insert(m_out.end(), MainAt(f.slotStart), MainAt(end));
        RepackedFrame out{m_out.data(), static_cast<uint32_t>(m_out.size()), f.header, f.level, f.silenced, f.stepped,
                          f.tag};
        if (!m_sink(out))
            m_failed = true;
        m_pending.pop_front();
        const uint64_t keepFrom = m_pending.empty() ? m_slotEnd : m_pending.front().slotStart;
        m_main.erase(m_main.begin(), m_main.begin() + static_cast<std::ptrdiff_t>(keepFrom - m_mainBase));
        m_mainBase = keepFrom;
    }
    return !m_failed;
}
