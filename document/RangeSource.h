// A stretch of a document's frames as the writer (and anyone else who reads
// frames run by run) sees it: the runs cut to the stretch, the levels of its
// frames, and the output's frame numbers counted from its first frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FrameEntry.h"
#include "WriterSource.h"

class CMireltaDoc;

// The runs of `runs` (a document's, in order) cut to document frames
// first..last.
std::vector<FrameRun> RunsOfRange(const std::vector<FrameRun>& runs, uint32_t first, uint32_t last);

class CRangeSource final : public CWriterSource {
public:
    // `step` is told every output frame number the writer asks a level for.
    CRangeSource(const CMireltaDoc& doc, uint32_t first, uint32_t last, std::function<void(uint32_t)> step = {});

    bool GetNextRun(std::string& path, uint64_t& fromPos, uint64_t& toPos, uint64_t& readStart) override;
    const FrameRun* CurrentRun() const override;
    int16_t GetFrameLevel(uint32_t index, uint16_t* sourceLevel) override;
    uint32_t NextLevelChange(uint32_t index, uint32_t end) override;

private:
    const CMireltaDoc& m_doc;
    uint32_t m_first;
    uint32_t m_count;
    std::vector<FrameRun> m_runs;
    size_t m_next = 0;
    std::function<void(uint32_t)> m_step;
};
