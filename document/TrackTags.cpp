#include "TrackTags.h"

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"

namespace {

using TagLib::ByteVector;

uint32_t SyncSafe(const uint8_t* p)
{
    return uint32_t{p[0]} << 21 | uint32_t{p[1]} << 14 | uint32_t{p[2]} << 7 | p[3];
}

void PutSyncSafe(uint8_t* p, uint32_t v)
{
    for (int i = 3; i >= 0; --i, v >>= 7)
        p[i] = static_cast<uint8_t>(v & 0x7F);
}

// A text frame as TagLib renders it in a tag of version 3 or 4: UTF-8
// where the version has it, else Latin-1 when the text fits, else UTF-16.
std::vector<uint8_t> TextFrame(const char* id, const std::string& text, unsigned version)
{
    const TagLib::String value(text, TagLib::String::UTF8);
    const TagLib::String::Type encoding =
        version >= 4 ? TagLib::String::UTF8 : value.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16;
    TagLib::ID3v2::Tag tag;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(ByteVector(id, 4), encoding);
    frame->setText(value);
    tag.addFrame(frame);
    // The tag holds this one frame behind its header, then padding.
    const ByteVector bytes = tag.render(version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
    if (bytes.size() < 2 * kId3v2HeaderBytes)
        return {};
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint32_t size = version == 3 ? Be32(b + 14) : SyncSafe(b + 14);
    const size_t end = std::min<size_t>(bytes.size(), 2 * kId3v2HeaderBytes + size);
    return {b + kId3v2HeaderBytes, b + end};
}

bool Replaced(const uint8_t* id)
{
    return std::memcmp(id, "TIT2", 4) == 0 || std::memcmp(id, "TRCK", 4) == 0;
}

// The tag with its TIT2 and TRCK frames replaced, the other frames and the
// header's flags kept; the padding shrinks to make room where it can. Empty
// when the tag is of a form this does not splice (ID3v2.2, unsynchronised
// as a whole, or damaged).
std::vector<uint8_t> SpliceFrames(const std::vector<uint8_t>& tag, const std::string& title, const std::string& track)
{
    if (tag.size() < kId3v2HeaderBytes)
        return {};
    const unsigned version = tag[3];
    const uint8_t flags = tag[5];
    if ((version != 3 && version != 4) || (flags & 0x80))
        return {};
    const size_t bodyEnd = std::min<size_t>(tag.size(), kId3v2HeaderBytes + SyncSafe(&tag[6]));
    size_t at = kId3v2HeaderBytes;
    if (flags & 0x40) {  // extended header: v2.3 size without itself, v2.4 syncsafe with itself
        if (at + 4 > bodyEnd)
            return {};
        at += version == 3 ? 4 + Be32(&tag[at]) : SyncSafe(&tag[at]);
    }
    if (at > bodyEnd)
        return {};
    std::vector<uint8_t> frames(tag.begin() + kId3v2HeaderBytes, tag.begin() + at);
    std::vector<uint8_t> fresh = TextFrame("TIT2", title, version);
    const std::vector<uint8_t> trck = TextFrame("TRCK", track, version);
    fresh.insert(fresh.end(), trck.begin(), trck.end());
    bool placed = false;
    while (at + 10 <= bodyEnd && tag[at] != 0) {
        const uint32_t size = version == 3 ? Be32(&tag[at + 4]) : SyncSafe(&tag[at + 4]);
        if (size > bodyEnd - at - 10)
            return {};
        if (Replaced(&tag[at])) {
            if (!placed)
                frames.insert(frames.end(), fresh.begin(), fresh.end());
            placed = true;
        } else {
            frames.insert(frames.end(), tag.begin() + at, tag.begin() + at + 10 + size);
        }
        at += 10 + size;
    }
    if (!placed)
        frames.insert(frames.end(), fresh.begin(), fresh.end());
    // The padding keeps the tag's size where the new frames fit in it.
    const size_t oldBody = bodyEnd - kId3v2HeaderBytes;
    const size_t body = std::max(oldBody, frames.size());
    frames.resize(body, 0);
    const bool footer = version == 4 && (flags & 0x10);
    std::vector<uint8_t> out(tag.begin(), tag.begin() + kId3v2HeaderBytes);
    PutSyncSafe(&out[6], static_cast<uint32_t>(body));
    out.insert(out.end(), frames.begin(), frames.end());
    if (footer) {
        std::vector<uint8_t> foot(out.begin(), out.begin() + kId3v2HeaderBytes);
        std::memcpy(foot.data(), "3DI", 3);
        out.insert(out.end(), foot.begin(), foot.end());
    }
    return out;
}

std::vector<uint8_t> NewTag(const std::string& title, const std::string& track)
{
    TagLib::ID3v2::Tag tag;
    tag.setTitle(TagLib::String(title, TagLib::String::UTF8));
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame("TRCK", TagLib::String::UTF8);
    frame->setText(TagLib::String(track, TagLib::String::UTF8));
    tag.addFrame(frame);
    const ByteVector bytes = tag.render(TagLib::ID3v2::v4);
    return {bytes.begin(), bytes.end()};
}

// ID3v1: title in bytes 3..32 (Latin-1, zero-filled), the track number in
// byte 126 of an ID3v1.1 tag (byte 125 zero), or made one when the comment
// leaves room for it.
std::vector<uint8_t> TrackId3v1(std::vector<uint8_t> tag, const std::string& title, uint32_t number)
{
    if (tag.size() != 128)
        return tag;
    const std::string latin1 = TagLib::String(title, TagLib::String::UTF8).to8Bit(false);
    std::fill(tag.begin() + 3, tag.begin() + 33, uint8_t{0});
    std::copy_n(latin1.begin(), std::min<size_t>(30, latin1.size()), tag.begin() + 3);
    if (tag[125] == 0 && number <= 255)
        tag[126] = static_cast<uint8_t>(number);
    return tag;
}

// Tag texts through TagLib: the tag bytes as a file of their own.
TagLib::String Text(const TagSet& tags, bool album)
{
    ByteVector bytes(reinterpret_cast<const char*>(tags.id3v2.data()), static_cast<unsigned>(tags.id3v2.size()));
    bytes.append(ByteVector(reinterpret_cast<const char*>(tags.id3v1.data()), static_cast<unsigned>(tags.id3v1.size())));
    TagLib::ByteVectorStream stream(bytes);
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    const TagLib::Tag* tag = file.tag();
    if (!tag)
        return {};
    return album ? tag->album() : tag->artist();
}

} // namespace

SourceTagTexts ReadTagTexts(const TagSet& tags)
{
    if (tags.id3v2.empty() && tags.id3v1.empty())
        return {tags.artist, {}};
    return {Text(tags, false).to8Bit(true), Text(tags, true).to8Bit(true)};
}

TagSet TrackTags(const TagSet& source, const std::string& title, uint32_t number, uint32_t total)
{
    TagSet out = source;
    const std::string track = std::to_string(number) + "/" + std::to_string(total);
    out.title = title;
    if (!source.id3v2.empty()) {
        std::vector<uint8_t> spliced = SpliceFrames(source.id3v2, title, track);
        if (!spliced.empty())
            out.id3v2 = std::move(spliced);
    } else {
        out.id3v2 = NewTag(title, track);
    }
    out.id3v1 = TrackId3v1(source.id3v1, title, number);
    return out;
}
