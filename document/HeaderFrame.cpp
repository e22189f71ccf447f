#include "HeaderFrame.h"

#include <algorithm>
#include <cstring>

#include "MpegParser.h"
#include "MpegStream.h"
#include "RunFrames.h"
#include "Tags.h"

bool FindSourceHeaderFrame(const CFrameTable& table, FrameHeader& frameHeader, XingHeader& header, uint32_t& firstAudio)
{
    std::shared_ptr<const CSourceFile> source = table.GetSource();
    if (!source || table.Count() == 0)
        return false;
    CSourceReader reader(source);
    const uint64_t first = table.GetPosition(0);
    // A RIFF file of ours indexes its frames: only the first indexed one
    // can be a header frame there. A plain file's frames begin behind its
    // ID3v2 tag.
    uint8_t head[10] = {};
    const bool read = reader.Seek(0) && reader.Read(head, sizeof head) == static_cast<long>(sizeof head);
    const bool riff = read && std::memcmp(head, "RIFF", 4) == 0;
    const uint64_t from = riff ? first / 8 : std::min(read ? Id3v2Length(head) : 0, first / 8);

    MpegParser* p = CreateParser(kDefaultInputRing);
    if (!p)
        return false;
    SetRepacking(p, true);
    Reseek(p, &reader, from);
    std::vector<uint8_t> frame(kScratchBytes);
    bool found = false;
    for (;;) {
        const int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT) {
            if (!ReadInput(p, &reader))
                break;
            continue;
        }
        if (r != PARSE_FRAME_READY || p->header.layer != LAYER_III)
            continue;
        if (p->framePosition > first)
            break;
        CopyFrameBytes(p, frame.data());
        found = p->granuleBits == 0 && ReadXingHeader(frame.data(), p->header.frame_bits / 8u, p->header, header);
        frameHeader = p->header;
        firstAudio = p->framePosition == first ? 1 : 0;
        break;
    }
    FreeParser(p);
    return found;
}

CHeaderFrameWriter::CHeaderFrameWriter(const HeaderFramePlan& plan) : m_plan(plan) {}

bool CHeaderFrameWriter::StartHeader(const FrameHeader& like, const XingHeader& source, uint32_t audioFrames)
{
    if (!XingFrameHeader(like, source.hasLame, m_header))
        return false;
    m_source = source;
    m_hasHeader = true;
    m_frame.assign(m_header.frame_bits / 8u, 0);
    m_counter.Begin(static_cast<uint32_t>(m_frame.size()), audioFrames, source.hasLame);
    // A complete frame already, so that the reserved place holds a frame
    // even before the figures are known.
    BuildXingFrame(m_header, m_source, m_counter.Figures(0, 0), m_frame.data());
    return true;
}

bool VaryingCostsNothing(const HeaderFramePlan& plan)
{
    FrameHeader frame{};
    XingHeader header;
    uint32_t firstAudio = 0;
    return !plan.allowFresh || plan.variableBitrate ||
           (plan.first.table && FindSourceHeaderFrame(*plan.first.table, frame, header, firstAudio));
}

CHeaderFrameWriter::Placement CHeaderFrameWriter::Frame(uint32_t index, bool isHeader, const uint8_t*& bytes,
                                                        uint32_t& length, const FrameHeader& header)
{
    XingHeader found;
    if (index == 0 && isHeader && ReadXingHeader(bytes, length, header, found)) {
        // The document begins with a header frame: it is rebuilt in place.
        const FrameOrigin firstAudio{m_plan.first.table, m_plan.first.sourceFrame + 1};
        m_keepDelay = m_plan.frameCount > 1 && m_plan.second == firstAudio;
        if (StartHeader(header, found, m_plan.frameCount - 1)) {
            bytes = m_frame.data();
            length = static_cast<uint32_t>(m_frame.size());
            return Placement::Header;
        }
    } else if (index == 0 && m_plan.allowFresh) {
        XingHeader source;
        FrameHeader sourceFrame{};
        uint32_t firstAudio = 0;
        const bool sourceHas =
            m_plan.first.table && FindSourceHeaderFrame(*m_plan.first.table, sourceFrame, source, firstAudio);
        m_keepDelay = sourceHas && m_plan.first == FrameOrigin{m_plan.first.table, firstAudio};
        // The first frame's format; the bit rate of the source's header frame
        // where that has the same format, else the smallest rate that holds
        // the tag for a varying stream and the stream's own for a constant one.
        FrameHeader like = header;
        if (sourceHas && sourceFrame.version_code == header.version_code &&
            sourceFrame.sampling_frequency == header.sampling_frequency && sourceFrame.mode == header.mode)
            like.bitrate_index = sourceFrame.bitrate_index;
        else if (m_plan.variableBitrate)
            like.bitrate_index = 1;
        if ((sourceHas || m_plan.variableBitrate) && StartHeader(like, source, m_plan.frameCount))
            return Placement::Fresh;
        // Frames given a higher bit rate by the repacker make even a
        // constant stream vary: a header frame is kept ready for that.
        like.bitrate_index = 1;
        m_pending = !sourceHas && StartHeader(like, source, m_plan.frameCount);
        return m_pending ? Placement::Pending : Placement::Ordinary;
    }
    if (!isHeader)
        return Placement::Ordinary;
    // A header frame anywhere else codes silence already; its tag would only
    // mislead players that look for one.
    m_cleared.assign(bytes, bytes + length);
    const uint32_t from = std::min(XingTagOffset(header), length);
    std::fill(m_cleared.begin() + from, m_cleared.end(), uint8_t{0});
    bytes = m_cleared.data();
    return Placement::Ordinary;
}

void CHeaderFrameWriter::Written(const uint8_t* bytes, uint32_t length, uint16_t bitrateIndex)
{
    if (m_hasHeader)
        m_counter.AddFrame(bytes, length, bitrateIndex);
}

const std::vector<uint8_t>& CHeaderFrameWriter::Finish()
{
    // The padding belongs to the last frame of the file the header frame
    // came from, whichever table holds that file's frames.
    const CFrameTable* header = m_plan.first.table;
    const CFrameTable* last = m_plan.last.table;
    const bool sameFile = header && last && (header == last || header->GetPath() == last->GetPath());
    const bool keepPadding = sameFile && m_plan.last.sourceFrame + 1 == last->Count();
    const XingFigures f = m_counter.Figures(m_keepDelay ? m_source.encoderDelay : 0,
                                            keepPadding ? m_source.padding : 0);
    BuildXingFrame(m_header, m_source, f, m_frame.data());
    return m_frame;
}
