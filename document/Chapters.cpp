#include "Chapters.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <taglib/chapterframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>

#include "ByteOrder.h"
#include "Id3v2Editor.h"

namespace {

using TagLib::ByteVector;
namespace Id3 = TagLib::ID3v2;

constexpr uint32_t kUnknownOffset = 0xFFFFFFFFu;  // "no byte offset": players seek by time
constexpr size_t kFrameHeaderBytes = 10;
constexpr size_t kTimesBytes = 16;  // start and end time, start and end offset

ByteVector ElementId(size_t i)
{
    return ByteVector(("chp" + std::to_string(i)).c_str());
}

Id3::ChapterFrame* MakeChapter(const Chapter& c, size_t i)
{
    auto* chapter = new Id3::ChapterFrame(ElementId(i), c.startMs, c.endMs, kUnknownOffset, kUnknownOffset);
    if (!c.title.empty()) {
        const TagLib::String text(c.title, TagLib::String::UTF8);
        auto* title = new Id3::TextIdentificationFrame(
            "TIT2", text.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16);
        title->setText(text);
        chapter->addEmbeddedFrame(title);
    }
    return chapter;
}

// The frame data of a CHAP frame, undone from the 2.4 frame formats that
// leave it readable; false for compressed or encrypted frames.
bool FrameData(unsigned version, const std::vector<uint8_t>& frame, ByteVector& data)
{
    const uint8_t format = frame[9];
    size_t skip = 0;
    if (version == 3) {
        if (format & 0xC0)
            return false;
        skip = format & 0x20 ? 1 : 0;
    } else {
        if (format & 0x0C)
            return false;
        skip = (format & 0x40 ? 1 : 0) + (format & 0x01 ? 4 : 0);
    }
    if (frame.size() < kFrameHeaderBytes + skip)
        return false;
    data = ByteVector(reinterpret_cast<const char*>(frame.data() + kFrameHeaderBytes + skip),
                      static_cast<unsigned>(frame.size() - kFrameHeaderBytes - skip));
    if (version == 4 && (format & 0x02))
        data = Id3::SynchData::decode(data);
    return true;
}

// The title sub-frame among the frames that follow a chapter's times. Only
// text frames are handed to TagLib, one at a time: a chapter nested in a
// chapter is never followed.
std::string ChapterTitle(const Id3::Header& header, const ByteVector& frames)
{
    const unsigned version = header.majorVersion();
    for (unsigned at = 0; frames.size() - at >= kFrameHeaderBytes;) {
        const ByteVector sizeField = frames.mid(at + 4, 4);
        const unsigned size = version == 3 ? sizeField.toUInt() : Id3::SynchData::toUInt(sizeField);
        if (size > frames.size() - at - kFrameHeaderBytes)
            break;
        if (frames.mid(at, 4) == "TIT2") {
            std::unique_ptr<Id3::Frame> frame(
                Id3::FrameFactory::instance()->createFrame(frames.mid(at, kFrameHeaderBytes + size), &header));
            if (auto* text = dynamic_cast<Id3::TextIdentificationFrame*>(frame.get()))
                return text->toString().to8Bit(true);
        }
        at += kFrameHeaderBytes + size;
    }
    return {};
}

// CHAP: an element id ending in a NUL, the four 32-bit fields, sub-frames.
bool ParseChapter(const Id3::Header& header, const ByteVector& data, Chapter& chapter)
{
    const int nul = data.find('\0');
    if (nul < 0 || data.size() - static_cast<unsigned>(nul) - 1 < kTimesBytes)
        return false;
    const auto* times = reinterpret_cast<const uint8_t*>(data.data()) + nul + 1;
    chapter.startMs = Be32(times);
    chapter.endMs = Be32(times + 4);
    chapter.title = ChapterTitle(header, data.mid(static_cast<unsigned>(nul) + 1 + kTimesBytes));
    return true;
}

} // namespace

bool WriteChapters(const std::vector<uint8_t>& tag, const std::vector<Chapter>& chapters,
                   std::vector<uint8_t>& out)
{
    CId3v2Editor editor;
    if (!editor.Load(tag, 3))
        return false;
    editor.Remove("CHAP");
    editor.Remove("CTOC");
    if (!chapters.empty()) {
        Id3::TableOfContentsFrame toc("toc");
        toc.setIsTopLevel(true);
        toc.setIsOrdered(true);
        for (size_t i = 0; i < chapters.size(); ++i) {
            std::unique_ptr<Id3::ChapterFrame> chapter(MakeChapter(chapters[i], i));
            editor.Add(*chapter);
            toc.addChildElement(ElementId(i));
        }
        editor.Add(toc);
    }
    out = editor.Render();
    return true;
}

std::vector<Chapter> ReadChapters(const std::vector<uint8_t>& tag)
{
    std::vector<Chapter> chapters;
    CId3v2Editor editor;
    if (!editor.Load(tag))
        return chapters;
    Id3::Header header;
    header.setMajorVersion(editor.Version());
    ByteVector data;
    for (const CId3v2Editor::RawFrame& f : editor.Frames()) {
        if (chapters.size() == kMaxChapters)
            break;
        Chapter chapter;
        if (f.id == "CHAP" && FrameData(editor.Version(), f.bytes, data) && ParseChapter(header, data, chapter))
            chapters.push_back(std::move(chapter));
    }
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const Chapter& a, const Chapter& b) { return a.startMs < b.startMs; });
    return chapters;
}
