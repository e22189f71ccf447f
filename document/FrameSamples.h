// The samples of a stretch of a source file's frames, decoded on demand
// through the decoder adapter (the view's detail when zoomed in). A few
// frames before the stretch are decoded first and dropped, so that the
// stretch's first frame decodes as it sounds in its file.
#pragma once

#include <cstdint>
#include <vector>

class CFrameTable;

struct FrameSamples {
    uint32_t channels = 0;          // of the last frame decoded; 1 or 2
    std::vector<int16_t> samples;   // interleaved, frame after frame
    // Where each frame's samples start (in samples of one channel); one
    // entry more than frames. A frame that does not decode has none.
    std::vector<uint32_t> starts;
};

// Frames first..last (inclusive, below table.Count()) of `table`.
bool DecodeSourceFrames(const CFrameTable& table, uint32_t first, uint32_t last, FrameSamples& out);
