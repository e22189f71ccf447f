// An ID3v2 tag held as bytes, opened up into its frames so that some can be
// removed and others added while every frame left alone keeps its bytes.
// New frames are made with TagLib and rendered for the tag's version.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TagLib::ID3v2 {
class Frame;
}

class CId3v2Editor {
public:
    struct RawFrame {
        std::string id;              // four characters
        std::vector<uint8_t> bytes;  // header and data as they stand in the tag
    };

    // `tag` is a whole tag (header, frames, padding, footer). An empty one
    // starts a new tag of `newVersion` (3 or 4). A version 2.2 tag is
    // converted to 2.3 (its frames cannot hold chapters or long ids), so its
    // frames change form. False when the bytes are no tag.
    bool Load(const std::vector<uint8_t>& tag, unsigned newVersion = 3);

    unsigned Version() const { return m_version; }
    const std::vector<RawFrame>& Frames() const { return m_frames; }
    // Removes every frame with this id.
    void Remove(const std::string& id);
    // Removes every frame `drop` picks.
    void RemoveIf(const std::function<bool(const RawFrame&)>& drop);
    // Appends a frame made with TagLib, rendered for this tag's version.
    void Add(TagLib::ID3v2::Frame& frame);
    // Appends a frame as it stood in a tag of this version.
    void AddRaw(const std::string& id, const std::vector<uint8_t>& bytes);
    // Appends a frame of plain `data` (no compression or other formats).
    void AddData(const std::string& id, const std::vector<uint8_t>& data);
    // A frame made with TagLib as this tag's version writes it, for use as
    // a sub-frame.
    std::vector<uint8_t> RenderFrame(TagLib::ID3v2::Frame& frame) const;
    // Replaces every frame with this id (a text frame, "TIT2", "TRCK"...) by
    // one holding `utf8`; an empty text only removes them.
    void SetText(const std::string& id, const std::string& utf8);
    // The whole tag; empty when no frame is left.
    std::vector<uint8_t> Render() const;

private:
    unsigned m_version = 3;
    uint8_t m_flags = 0;            // of the tag header, as written back
    std::vector<RawFrame> m_frames;
    std::vector<uint8_t> m_tail;    // padding, or bytes behind the last readable frame
};
