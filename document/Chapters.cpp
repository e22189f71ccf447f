#include "Chapters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include <taglib/chapterframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>
#include <zlib.h>

#include "ByteOrder.h"
#include "Id3v2Editor.h"

namespace {

using TagLib::ByteVector;
namespace Id3 = TagLib::ID3v2;

constexpr uint32_t kUnknownOffset = 0xFFFFFFFFu;  // "no byte offset": players seek by time
constexpr size_t kFrameHeaderBytes = 10;
constexpr size_t kTimesBytes = 16;  // start and end time, start and end offset
// A compressed frame names its size unpacked; more than this is damage (a
// chapter's pictures come nowhere near it) and must not become an allocation.
constexpr uLongf kMaxUnpackedBytes = 16u << 20;
constexpr uint8_t kTocTopLevel = 0x02;
constexpr uint8_t kTocOrdered = 0x01;

std::vector<uint8_t> Bytes(const ByteVector& v)
{
    return std::vector<uint8_t>(v.begin(), v.end());
}

std::string Text(const uint8_t* from, const uint8_t* to)
{
    return std::string(reinterpret_cast<const char*>(from), static_cast<size_t>(to - from));
}

ByteVector Vector(const std::vector<uint8_t>& v)
{
    return ByteVector(reinterpret_cast<const char*>(v.data()), static_cast<unsigned>(v.size()));
}

bool Unpack(const uint8_t* p, size_t n, uLongf unpacked, std::vector<uint8_t>& data)
{
    if (unpacked > kMaxUnpackedBytes)
        return false;
    data.resize(unpacked);
    return uncompress(data.data(), &unpacked, p, static_cast<uLong>(n)) == Z_OK && unpacked == data.size();
}

// The data of a frame, undone from the frame formats: grouping, compression
// and unsynchronisation. False for encrypted or damaged frames.
bool FrameData(unsigned version, const std::vector<uint8_t>& frame, std::vector<uint8_t>& data)
{
    const uint8_t format = frame[9];
    const uint8_t* p = frame.data() + kFrameHeaderBytes;
    size_t n = frame.size() - kFrameHeaderBytes;
    if (version == 3) {
        // Behind the header: the unpacked size, then the group.
        if (format & 0x40)
            return false;
        const size_t skip = (format & 0x80 ? 4 : 0) + (format & 0x20 ? 1 : 0);
        if (n < skip)
            return false;
        if (format & 0x80)
            return Unpack(p + skip, n - skip, Be32(p), data);
        data.assign(p + skip, p + n);
        return true;
    }
    // Version 2.4: the group, then the data length; packed, then unsynchronised.
    if (format & 0x04)
        return false;
    const size_t skip = (format & 0x40 ? 1 : 0) + (format & 0x01 ? 4 : 0);
    if (n < skip || ((format & 0x08) && !(format & 0x01)))
        return false;
    std::vector<uint8_t> stored(p + skip, p + n);
    if (format & 0x02)
        stored = Bytes(Id3::SynchData::decode(Vector(stored)));
    if (!(format & 0x08)) {
        data = std::move(stored);
        return true;
    }
    const uint8_t* length = p + skip - 4;
    return Unpack(stored.data(), stored.size(), Id3::SynchData::toUInt(ByteVector(reinterpret_cast<const char*>(length), 4)),
                  data);
}

// The whole sub-frames in `bytes` of a tag of `version`, as they stand.
std::vector<std::vector<uint8_t>> SubFrames(unsigned version, const uint8_t* p, size_t n)
{
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; n - at >= kFrameHeaderBytes && p[at] != 0;) {
        const uint32_t size = version == 3 ? Be32(p + at + 4)
                                           : Id3::SynchData::toUInt(ByteVector(reinterpret_cast<const char*>(p + at + 4), 4));
        if (size > n - at - kFrameHeaderBytes)
            break;
        frames.emplace_back(p + at, p + at + kFrameHeaderBytes + size);
        at += kFrameHeaderBytes + size;
    }
    return frames;
}

// The text of a title sub-frame. Only text frames are handed to TagLib: a
// chapter nested in a chapter is never followed.
std::string TitleText(unsigned version, const std::vector<uint8_t>& frame)
{
    Id3::Header header;
    header.setMajorVersion(version);
    std::unique_ptr<Id3::Frame> parsed(Id3::FrameFactory::instance()->createFrame(Vector(frame), &header));
    auto* text = dynamic_cast<Id3::TextIdentificationFrame*>(parsed.get());
    return text ? text->toString().to8Bit(true) : std::string();
}

// CHAP: an element id ending in a NUL, the four 32-bit fields, sub-frames.
bool ParseChapter(unsigned version, const std::vector<uint8_t>& data, Chapter& chapter)
{
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data.data(), 0, data.size()));
    if (!nul || static_cast<size_t>(data.data() + data.size() - nul) - 1 < kTimesBytes)
        return false;
    chapter.elementId = Text(data.data(), nul);
    const uint8_t* times = nul + 1;
    chapter.startMs = Be32(times);
    chapter.endMs = Be32(times + 4);
    const uint8_t* subFrames = times + kTimesBytes;
    for (std::vector<uint8_t>& sub : SubFrames(version, subFrames, static_cast<size_t>(data.data() + data.size() - subFrames))) {
        if (chapter.titleFrame.empty() && std::memcmp(sub.data(), "TIT2", 4) == 0) {
            chapter.title = TitleText(version, sub);
            chapter.titleFrame = std::move(sub);
        } else {
            chapter.subFrames.insert(chapter.subFrames.end(), sub.begin(), sub.end());
        }
    }
    return true;
}

// CTOC: an element id ending in a NUL, flags, the number of entries, the
// entries' ids each ending in a NUL, sub-frames.
struct Toc {
    std::string elementId;
    uint8_t flags = 0;
    std::vector<std::string> children;
    std::vector<uint8_t> subFrames;
    std::vector<uint8_t> frame;  // as it stood in the tag
};

bool ParseToc(const std::vector<uint8_t>& data, Toc& toc)
{
    const auto* end = data.data() + data.size();
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data.data(), 0, data.size()));
    if (!nul || end - nul < 3)
        return false;
    toc.elementId = Text(data.data(), nul);
    toc.flags = nul[1];
    const uint8_t* p = nul + 3;
    for (unsigned i = 0; i < nul[2]; ++i) {
        const auto* childEnd = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
        if (!childEnd)
            return false;
        toc.children.push_back(Text(p, childEnd));
        p = childEnd + 1;
    }
    toc.subFrames.assign(p, end);
    return true;
}

std::vector<uint8_t> TocData(const Toc& toc)
{
    std::vector<uint8_t> data(toc.elementId.begin(), toc.elementId.end());
    data.push_back(0);
    data.push_back(toc.flags);
    data.push_back(static_cast<uint8_t>(toc.children.size()));
    for (const std::string& child : toc.children) {
        data.insert(data.end(), child.begin(), child.end());
        data.push_back(0);
    }
    data.insert(data.end(), toc.subFrames.begin(), toc.subFrames.end());
    return data;
}

// A chapter read from the tag, with new times or a new title: its id and
// sub-frames stay, the byte offsets are no longer known.
std::vector<uint8_t> ChangedChapterData(const CId3v2Editor& editor, const Chapter& c)
{
    std::vector<uint8_t> data(c.elementId.begin(), c.elementId.end());
    data.push_back(0);
    uint8_t times[kTimesBytes];
    PutBe32(times, c.startMs);
    PutBe32(times + 4, c.endMs);
    PutBe32(times + 8, kUnknownOffset);
    PutBe32(times + 12, kUnknownOffset);
    data.insert(data.end(), times, times + kTimesBytes);
    std::vector<uint8_t> title = c.titleFrame;
    if (title.empty() && !c.title.empty()) {
        const TagLib::String text(c.title, TagLib::String::UTF8);
        Id3::TextIdentificationFrame frame("TIT2", text.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16);
        frame.setText(text);
        title = editor.RenderFrame(frame);
    }
    data.insert(data.end(), title.begin(), title.end());
    data.insert(data.end(), c.subFrames.begin(), c.subFrames.end());
    return data;
}

void AddNewChapter(CId3v2Editor& editor, const Chapter& c, const std::string& id)
{
    Id3::ChapterFrame chapter(ByteVector(id.c_str()), c.startMs, c.endMs, kUnknownOffset, kUnknownOffset);
    if (!c.title.empty()) {
        const TagLib::String text(c.title, TagLib::String::UTF8);
        auto* title = new Id3::TextIdentificationFrame(
            "TIT2", text.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16);
        title->setText(text);
        chapter.addEmbeddedFrame(title);
    }
    editor.Add(chapter);
}

// An element id no frame uses yet: `stem` and the lowest free number.
std::string FreeId(const std::string& stem, std::set<std::string>& used)
{
    for (size_t i = 0;; ++i) {
        std::string id = stem + std::to_string(i);
        if (used.insert(id).second)
            return id;
    }
}

// Writes the chapters into `editor` (which holds no CHAP frame) and gives
// back their element ids, in order.
std::vector<std::string> AddChapters(CId3v2Editor& editor, const std::vector<Chapter>& chapters,
                                     std::set<std::string>& used)
{
    for (const Chapter& c : chapters)
        used.insert(c.elementId);
    std::vector<std::string> ids;
    for (const Chapter& c : chapters) {
        if (c.elementId.empty()) {
            ids.push_back(FreeId("chp", used));
            AddNewChapter(editor, c, ids.back());
            continue;
        }
        ids.push_back(c.elementId);
        if (c.unchanged && !c.frame.empty())
            editor.AddRaw("CHAP", c.frame);
        else
            editor.AddData("CHAP", ChangedChapterData(editor, c));
    }
    return ids;
}

// The tables of contents of the tag, each with the chapters still written:
// the top-level one lists every chapter in order (and the tables it listed
// that are still there); a table left with no entry goes.
void AddTables(CId3v2Editor& editor, std::vector<Toc> tocs, const std::vector<std::string>& chapterIds,
               std::set<std::string>& used)
{
    std::set<std::string> present(chapterIds.begin(), chapterIds.end());
    for (const Toc& t : tocs)
        present.insert(t.elementId);
    auto top = std::find_if(tocs.begin(), tocs.end(), [](const Toc& t) { return t.flags & kTocTopLevel; });
    if (top == tocs.end()) {
        Toc toc;
        toc.elementId = used.insert("toc").second ? "toc" : FreeId("toc", used);
        toc.flags = kTocTopLevel | kTocOrdered;
        tocs.insert(tocs.begin(), toc);
        top = tocs.begin();
    }
    for (Toc& t : tocs) {
        std::vector<std::string> children;
        if (&t == &*top)
            children = chapterIds;
        for (const std::string& child : t.children)
            if (present.count(child) && std::find(children.begin(), children.end(), child) == children.end())
                children.push_back(child);
        // An entry count is one byte.
        if (children.size() > 255)
            children.resize(255);
        if (children.empty())
            continue;
        if (children == t.children && !t.frame.empty()) {
            editor.AddRaw("CTOC", t.frame);
            continue;
        }
        t.children = std::move(children);
        editor.AddData("CTOC", TocData(t));
    }
}

std::vector<Toc> ReadTocs(const CId3v2Editor& editor)
{
    std::vector<Toc> tocs;
    std::vector<uint8_t> data;
    for (const CId3v2Editor::RawFrame& f : editor.Frames()) {
        Toc toc;
        if (f.id == "CTOC" && FrameData(editor.Version(), f.bytes, data) && ParseToc(data, toc)) {
            toc.frame = f.bytes;
            tocs.push_back(std::move(toc));
        }
    }
    return tocs;
}

// The CHAP and CTOC frames of an editor, in order.
std::vector<CId3v2Editor::RawFrame> ChapterFrames(const CId3v2Editor& editor)
{
    std::vector<CId3v2Editor::RawFrame> frames;
    for (const CId3v2Editor::RawFrame& f : editor.Frames())
        if (f.id == "CHAP" || f.id == "CTOC")
            frames.push_back(f);
    return frames;
}

bool SameFrames(const std::vector<CId3v2Editor::RawFrame>& a, const std::vector<CId3v2Editor::RawFrame>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CId3v2Editor::RawFrame& x, const CId3v2Editor::RawFrame& y) { return x.bytes == y.bytes; });
}

} // namespace

bool WriteChapters(const std::vector<uint8_t>& tag, const std::vector<Chapter>& chapters,
                   std::vector<uint8_t>& out)
{
    CId3v2Editor editor;
    if (!editor.Load(tag, 3))
        return false;
    const std::vector<CId3v2Editor::RawFrame> before = ChapterFrames(editor);
    const std::vector<Toc> tocs = ReadTocs(editor);
    std::set<std::string> used;
    for (const Toc& t : tocs)
        used.insert(t.elementId);
    editor.Remove("CHAP");
    editor.Remove("CTOC");
    if (!chapters.empty())
        AddTables(editor, tocs, AddChapters(editor, chapters, used), used);
    // Frames kept as they were, in the order they were: the tag as it was.
    if (!tag.empty() && SameFrames(before, ChapterFrames(editor))) {
        out = tag;
        return true;
    }
    out = editor.Render();
    return true;
}

std::vector<Chapter> ReadChapters(const std::vector<uint8_t>& tag, uint32_t* leftOut)
{
    std::vector<Chapter> chapters;
    uint32_t unread = 0;
    CId3v2Editor editor;
    if (editor.Load(tag)) {
        std::vector<uint8_t> data;
        for (const CId3v2Editor::RawFrame& f : editor.Frames()) {
            if (f.id != "CHAP")
                continue;
            Chapter chapter;
            if (chapters.size() < kMaxChapters && FrameData(editor.Version(), f.bytes, data) &&
                ParseChapter(editor.Version(), data, chapter)) {
                chapter.frame = f.bytes;
                chapters.push_back(std::move(chapter));
            } else {
                ++unread;
            }
        }
    }
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const Chapter& a, const Chapter& b) { return a.startMs < b.startMs; });
    if (leftOut)
        *leftOut = unread;
    return chapters;
}
