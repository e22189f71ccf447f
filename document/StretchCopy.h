// Saving at copy speed: a stretch of a run that the repacker would lay out
// as it stands in the source (CVerbatimWalk) is copied in large blocks, each
// frame's header and side information checked against its record on the
// way, and the repacker takes up again behind it. A frame whose level
// changes keeps its layout: its gains and CRC word are patched in the copy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FrameHeader.h"
#include "InputFile.h"

struct FrameRun;
struct MpegParser;
class CFrameTable;
class CRepacker;
class CWriterSource;

// One frame of a copied block, as the writer records it.
struct VerbatimFrame {
    FrameHeader header;
    uint32_t length;
    uint16_t level;  // largest global_gain
};

// Takes copied blocks: `length` bytes, the frames `frames` back to back.
class CBlockSink {
public:
    virtual ~CBlockSink() = default;
    virtual bool PutBlock(const uint8_t* bytes, uint64_t length, const std::vector<VerbatimFrame>& frames) = 0;
};

class CStretchCopier {
public:
    CStretchCopier(CWriterSource& source, CRepacker& repacker, CBlockSink& sink);

    // A new run, read through `file`.
    void StartRun(const FrameRun& run, std::shared_ptr<const CSourceFile> file);
    // Called with the parser holding frame `k` - 1 of the run (document
    // frame `index` - 1), which went to the repacker as a frame of the
    // source. Copies frames from `k` on, as far as they keep their layout,
    // and returns how many (0: none, the parser untouched). Behind
    // them the parser is placed to read frame `k` + the count.
    // `ok` turns false when the sink or the repacker failed.
    uint32_t Copy(uint32_t k, uint32_t index, MpegParser* parser, CInputFile& reader, bool& ok);

private:
    struct Held {
        VerbatimFrame frame;
        uint64_t offset;    // in the source
        uint64_t slotEnd;   // the output's slot and data ends in front of the frame
        uint64_t dataEnd;
        uint64_t heldFrom;  // CRepacker::HeldFrom there
        uint64_t finalAt;   // the output's slot end behind it
    };

    uint32_t LevelsKeptUntil(uint32_t k, uint32_t index);
    bool Have(uint64_t offset, uint64_t bytes, uint64_t limit, uint64_t step);
    bool Flush(uint64_t finalEnd, uint64_t safeFrom, const uint8_t* tail, uint32_t& written);

    CWriterSource& m_source;
    CRepacker& m_repacker;
    CBlockSink& m_sink;
    const FrameRun* m_run = nullptr;
    const CFrameTable* m_table = nullptr;
    std::shared_ptr<const CSourceFile> m_file;
    uint32_t m_retryAt = 0;         // run frame before which no copy is tried again
    // Document frames m_levelsFrom .. m_levelsTo - 1 keep their level; the
    // frame m_levelsTo changes it when it lies before m_levelsAsked.
    uint32_t m_levelsFrom = 0;
    uint32_t m_levelsTo = 0;
    uint32_t m_levelsAsked = 0;
    std::vector<uint8_t> m_block;   // source bytes from m_blockStart
    uint64_t m_blockStart = 0;
    uint64_t m_blockBytes = 0;
    std::vector<Held> m_held;       // checked, not yet written
    std::vector<VerbatimFrame> m_frames;
    std::vector<uint8_t> m_tail;
    bool m_released = false;  // the repacker handed on what it held
};

// Off: every frame goes through the repacker (tests compare both ways).
void SetStretchCopying(bool on);
bool StretchCopying();
