#include "TrackTags.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include <algorithm>

#include "Id3v2Editor.h"

namespace {

using TagLib::ByteVector;

// ID3v1: title in bytes 3..32 (Latin-1, zero-filled); the track number in
// byte 126 where byte 125 is zero (an ID3v1.1 tag, or a comment short
// enough to leave room for one).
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
    // A tag that cannot be opened is carried as it is.
    CId3v2Editor editor;
    if (editor.Load(source.id3v2)) {
        editor.SetText("TIT2", title);
        editor.SetText("TRCK", track);
        out.id3v2 = editor.Render();
    }
    out.id3v1 = TrackId3v1(source.id3v1, title, number);
    return out;
}
