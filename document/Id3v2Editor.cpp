#include "Id3v2Editor.h"

#include <cstring>

#include <taglib/chapterframe.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/mpegfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include "ByteOrder.h"
#include "Tags.h"

namespace {

using TagLib::ByteVector;
namespace Id3 = TagLib::ID3v2;

constexpr uint8_t kUnsynchronised = 0x80;
constexpr uint8_t kExtendedHeader = 0x40;
constexpr uint8_t kHasFooter = 0x10;
constexpr uint8_t kFrameUnsynchronised = 0x02;  // version 2.4, second flag byte
constexpr size_t kFrameHeaderBytes = 10;

uint32_t Syncsafe(const uint8_t* p)
{
    return Id3::SynchData::toUInt(ByteVector(reinterpret_cast<const char*>(p), 4));
}

void PutSyncsafe(uint8_t* p, uint32_t value)
{
    const ByteVector v = Id3::SynchData::fromUInt(value);
    std::memcpy(p, v.data(), 4);
}

std::vector<uint8_t> Bytes(const ByteVector& v)
{
    return std::vector<uint8_t>(v.begin(), v.end());
}

// A version 2.2 tag in version 2.3 form, through TagLib's reading and
// writing of a whole tag; empty when TagLib finds none.
std::vector<uint8_t> ConvertedTag(const std::vector<uint8_t>& tag)
{
    ByteVector data(reinterpret_cast<const char*>(tag.data()), static_cast<unsigned>(tag.size()));
    TagLib::ByteVectorStream stream(data);
    TagLib::MPEG::File file(&stream, Id3::FrameFactory::instance(), false);
    Id3::Tag* id3 = file.ID3v2Tag(false);
    if (!id3 || id3->frameList().isEmpty())
        return {};
    return Bytes(id3->render(Id3::v3));
}

// The frame's id, when the bytes at `p` can begin a frame: four upper-case
// letters or digits.
bool FrameId(const uint8_t* p, std::string& id)
{
    for (int i = 0; i < 4; ++i)
        if (!((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= '0' && p[i] <= '9')))
            return false;
    id.assign(reinterpret_cast<const char*>(p), 4);
    return true;
}

// Unsynchronisation: a 0x00 after every 0xFF that is followed by 0x00 or by
// a byte of 0xE0 or more (which would read as a frame sync), and after a
// final 0xFF.
std::vector<uint8_t> Unsynchronise(const uint8_t* p, size_t n)
{
    std::vector<uint8_t> out;
    out.reserve(n + n / 16);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        if (p[i] == 0xFF && (i + 1 == n || p[i + 1] == 0 || p[i + 1] >= 0xE0))
            out.push_back(0);
    }
    return out;
}

// TagLib renders a frame for the version in its frame header, which it
// keeps to itself; this reaches it through a derived class's view of the
// accessor.
struct CFrameVersion : Id3::Frame {
    static void Set(Id3::Frame& frame, unsigned version)
    {
        Id3::Frame::Header* (Id3::Frame::*header)() const = &CFrameVersion::header;
        (frame.*header)()->setVersion(version);
        // The sizes of a chapter's sub-frames follow the version as well.
        if (auto* chapter = dynamic_cast<Id3::ChapterFrame*>(&frame))
            for (Id3::Frame* sub : chapter->embeddedFrameList())
                Set(*sub, version);
    }
};

} // namespace

bool CId3v2Editor::Load(const std::vector<uint8_t>& tag, unsigned newVersion)
{
    m_frames.clear();
    m_tail.clear();
    m_flags = 0;
    m_version = newVersion;
    if (tag.empty())
        return true;
    const uint64_t length = tag.size() >= kId3v2HeaderBytes ? Id3v2Length(tag.data()) : 0;
    if (length == 0 || length > tag.size())
        return false;
    if (tag[3] == 2) {
        const std::vector<uint8_t> converted = ConvertedTag(tag);
        return !converted.empty() && converted[3] == 3 && Load(converted, newVersion);
    }
    m_version = tag[3];
    m_flags = tag[5];
    std::vector<uint8_t> body(tag.begin() + kId3v2HeaderBytes,
                              tag.begin() + kId3v2HeaderBytes + Syncsafe(tag.data() + 6));
    // Version 2.3 unsynchronises the whole body: undone here, and the tag is
    // written back without it (frame contents stay as they were). Version
    // 2.4 does it frame by frame, so its frames can be kept as they are.
    if (m_version == 3 && (m_flags & kUnsynchronised)) {
        const ByteVector plain = Id3::SynchData::decode(ByteVector(reinterpret_cast<const char*>(body.data()),
                                                                   static_cast<unsigned>(body.size())));
        body = Bytes(plain);
        m_flags &= ~kUnsynchronised;
    }
    size_t at = 0;
    // The extended header holds padding sizes and a CRC of the frames, which
    // would no longer be right: it is left out.
    if (m_flags & kExtendedHeader) {
        if (body.size() < 4)
            return false;
        const uint64_t extended = m_version == 3 ? uint64_t{4} + Be32(body.data()) : Syncsafe(body.data());
        if (extended > body.size())
            return false;
        at = static_cast<size_t>(extended);
        m_flags &= ~kExtendedHeader;
    }
    std::string id;
    while (body.size() - at >= kFrameHeaderBytes && FrameId(&body[at], id)) {
        const uint8_t* p = &body[at];
        const uint64_t size = m_version == 3 ? Be32(p + 4) : Syncsafe(p + 4);
        if (size > body.size() - at - kFrameHeaderBytes)
            break;
        const size_t whole = kFrameHeaderBytes + static_cast<size_t>(size);
        m_frames.push_back({id, std::vector<uint8_t>(p, p + whole)});
        at += whole;
    }
    m_tail.assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.end());
    return true;
}

void CId3v2Editor::Remove(const std::string& id)
{
    std::erase_if(m_frames, [&](const RawFrame& f) { return f.id == id; });
}

void CId3v2Editor::RemoveIf(const std::function<bool(const RawFrame&)>& drop)
{
    std::erase_if(m_frames, drop);
}

void CId3v2Editor::Add(TagLib::ID3v2::Frame& frame)
{
    const std::vector<uint8_t> bytes = RenderFrame(frame);
    if (bytes.size() < kFrameHeaderBytes)
        return;
    AddData(std::string(reinterpret_cast<const char*>(bytes.data()), 4),
            std::vector<uint8_t>(bytes.begin() + kFrameHeaderBytes, bytes.end()));
}

std::vector<uint8_t> CId3v2Editor::RenderFrame(TagLib::ID3v2::Frame& frame) const
{
    CFrameVersion::Set(frame, m_version);
    return Bytes(frame.render());
}

void CId3v2Editor::AddRaw(const std::string& id, const std::vector<uint8_t>& bytes)
{
    m_frames.push_back({id, bytes});
}

void CId3v2Editor::AddData(const std::string& id, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes(kFrameHeaderBytes);
    std::memcpy(bytes.data(), id.data(), 4);
    // A version 2.4 tag marked unsynchronised promises it of every frame.
    const bool unsynchronise = m_version == 4 && (m_flags & kUnsynchronised);
    const std::vector<uint8_t> stored = unsynchronise ? Unsynchronise(data.data(), data.size()) : data;
    if (m_version == 4)
        PutSyncsafe(&bytes[4], static_cast<uint32_t>(stored.size()));
    else
        PutBe32(&bytes[4], static_cast<uint32_t>(stored.size()));
    if (unsynchronise)
        bytes[9] = kFrameUnsynchronised;
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    m_frames.push_back({id, std::move(bytes)});
}

void CId3v2Editor::SetText(const std::string& id, const std::string& utf8)
{
    Remove(id);
    if (utf8.empty())
        return;
    const TagLib::String text(utf8, TagLib::String::UTF8);
    // Latin-1 where it suffices; otherwise UTF-16 with a byte order mark,
    // which both versions read (UTF-8 is 2.4 only).
    const TagLib::String::Type encoding = text.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16;
    Id3::TextIdentificationFrame frame(ByteVector(id.c_str(), 4), encoding);
    frame.setText(text);
    Add(frame);
}

std::vector<uint8_t> CId3v2Editor::Render() const
{
    if (m_frames.empty())
        return {};
    std::vector<uint8_t> out(kId3v2HeaderBytes);
    for (const RawFrame& f : m_frames)
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    // A tag with a footer may have no padding.
    if (!(m_flags & kHasFooter))
        out.insert(out.end(), m_tail.begin(), m_tail.end());
    std::memcpy(out.data(), "ID3", 3);
    out[3] = static_cast<uint8_t>(m_version);
    out[4] = 0;
    out[5] = m_flags;
    PutSyncsafe(&out[6], static_cast<uint32_t>(out.size() - kId3v2HeaderBytes));
    if (m_flags & kHasFooter) {
        std::vector<uint8_t> footer(out.begin(), out.begin() + kId3v2HeaderBytes);
        std::memcpy(footer.data(), "3DI", 3);
        out.insert(out.end(), footer.begin(), footer.end());
    }
    return out;
}
