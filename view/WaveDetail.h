// The samples of the frames a zoomed-in view shows, decoded on demand (they
// are few) and kept while the view scrolls over them; frames that leave the
// view are dropped, and any change of the document drops them all. Each
// frame's samples are scaled by its level change, as its peaks are.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CMireltaDoc;

class CWaveDetail {
public:
    // Decodes what is missing of document frames first..last.
    void Prepare(const CMireltaDoc& doc, uint32_t first, uint32_t last);
    // Samples of document frame i (interleaved, `count` per channel), or
    // null when it has none.
    const int16_t* Samples(uint32_t i, uint32_t& count, uint32_t& channels) const;
    void Clear() { m_frames.clear(); }

private:
    struct Frame {
        uint32_t channels;
        std::vector<int16_t> samples;
    };
    std::unordered_map<uint32_t, Frame> m_frames;
};
