// TagLib as an independent reader and maker of tagged files for the chapter
// tests: it writes the tags of the files a podcast tool would make and
// reads back the chapters that Mirelta writes.
#pragma once

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>

#include <filesystem>
#include <string>
#include <vector>

// Reads the ID3v2 tag of an MP3 file into plain structs and makes tagged copies of a fixture, both
// through TagLib. A chapter has the same form in both directions, so a test can write a list, let
// the program work on the file and compare what is read back. Strings are UTF-8 on this side,
// whatever encoding the frames use. The functions share no state; each opens the file anew, so a
// file must be completely saved before it is read.
struct OracleChapter {
    std::string id;
    uint32_t startMs;
    uint32_t endMs;
    std::string title;
};

struct OracleTag {
    unsigned version = 0;        // 0: no ID3v2 tag
    // In the order of the CHAP frames in the tag, which is independent of the order that the table
    // of contents gives in tocChildren.
    std::vector<OracleChapter> chapters;
    std::vector<std::string> tocChildren;  // of the top-level table of contents
    bool tocOrdered = false;
    std::string title;
    // Stays 0 without a picture; with several, it is the size of the last.
    size_t pictureBytes = 0;
};

inline OracleTag ReadWithTagLib(const std::string& path)
{
    OracleTag out;
    // The false skips reading the audio properties, which are not needed for tags.
    TagLib::MPEG::File file(path.c_str(), false);
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(false);
    if (!tag)
        return out;
    out.version = tag->header()->majorVersion();
    out.title = tag->title().to8Bit(true);
    for (TagLib::ID3v2::Frame* f : tag->frameList("CHAP")) {
        auto* c = dynamic_cast<TagLib::ID3v2::ChapterFrame*>(f);
        // Built from pointer and length, since an element ID is a byte string and a zero byte in
        // it must not cut it short.
        OracleChapter oc{std::string(c->elementID().data(), c->elementID().size()), c->startTime(), c->endTime(), ""};
        const TagLib::ID3v2::FrameList& titles = c->embeddedFrameList("TIT2");
        if (!titles.isEmpty())
            oc.title = titles.front()->toString().to8Bit(true);
        out.chapters.push_back(oc);
    }
    if (auto* toc = TagLib::ID3v2::TableOfContentsFrame::findTopLevel(tag)) {
        out.tocOrdered = toc->isOrdered();
        for (const TagLib::ByteVector& child : toc->childElements())
            out.tocChildren.emplace_back(child.data(), child.size());
    }
    for (TagLib::ID3v2::Frame* f : tag->frameList("APIC"))
        out.pictureBytes = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f)->picture().size();
    return out;
}

// A copy of `source` with a podcast's tag of `version` (3 or 4): title,
// artist, a comment, a picture of `pictureBytes` bytes and `chapters`.
inline void WriteWithTagLib(const std::string& source, const std::string& target, int version,
                            const std::vector<OracleChapter>& chapters, size_t pictureBytes = 3000)
{
    // The tag is written to the copy, so the source fixture stays as it is and a target name can
    // be used again.
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    TagLib::MPEG::File file(target.c_str(), false);
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    tag->setTitle(TagLib::String("Folge 12: Über Kapitel", TagLib::String::UTF8));
    tag->setArtist("Brook Radio");
    // Frames are created with new and never deleted here: addFrame and addEmbeddedFrame hand them
    // to the tag or the chapter, and the tag belongs to the file object.
    auto* comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF16);
    comment->setText("Shownotes");
    tag->addFrame(comment);
    if (pictureBytes) {
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
        TagLib::ByteVector data(static_cast<unsigned>(pictureBytes), '\0');
        // The shifted term changes the pattern every 256 bytes, so a lost or moved block would
        // alter the data. Byte 73 is 73 * 7 = 511, stored as 0xFF.
        for (unsigned i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(i * 7 + (i >> 8));   // 0xFF bytes included
        picture->setMimeType("image/png");
        picture->setPicture(data);
        tag->addFrame(picture);
    }
    // Without chapters there is no table of contents either, as in a file that never had any.
    if (!chapters.empty()) {
        auto* toc = new TagLib::ID3v2::TableOfContentsFrame("toc");
        toc->setIsTopLevel(true);
        toc->setIsOrdered(true);
        for (const OracleChapter& c : chapters) {
            // All bits set in the two byte offsets tells readers to ignore them and use the times
            // in milliseconds.
            auto* chap = new TagLib::ID3v2::ChapterFrame(TagLib::ByteVector(c.id.c_str()), c.startMs, c.endMs,
                                                         0xFFFFFFFF, 0xFFFFFFFF);
            auto* title = new TagLib::ID3v2::TextIdentificationFrame("TIT2", TagLib::String::UTF16);
            title->setText(TagLib::String(c.title, TagLib::String::UTF8));
            chap->addEmbeddedFrame(title);
            tag->addFrame(chap);
            // The table refers to chapters by element ID, so it must get the same bytes as the
            // chapter frame.
            toc->addChildElement(TagLib::ByteVector(c.id.c_str()));
        }
        tag->addFrame(toc);
    }
    // StripOthers removes other kinds of tag from the copy, leaving ID3v2 as the one source of
    // metadata. A version other than 3 is written as 2.4.
    file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
              version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
}
