// Finds the silences of a document: runs of frames whose decoded level (RMS
// of both channels, dBFS) stays below a threshold for at least a minimum
// time. Frames are decoded as saving would write them (levels and fades
// applied, the reservoir repaired at cuts), but only where a silence can
// be: the document is cut into blocks of half the shortest silence, and of
// each block only the frame with the lowest global_gain level is decoded
// first. Every silence covers a whole block, so it holds a quiet probe; the
// stretches around quiet probes are then decoded whole. The result is the
// one a decode of every frame gives.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Regions.h"

class CMireltaDoc;

struct SilenceSettings {
    float thresholdDb = -50.0f;  // a frame is quiet below this, dBFS
    uint64_t minMs = 1500;       // shortest silence
};

// The level given to a frame with no samples (a header frame) or with
// digital silence: below any threshold.
constexpr float kSilentDb = -144.0f;

struct SilenceResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
    std::vector<SilenceRun> silences;
    // The quietest stretch looked at, for choosing a threshold when
    // nothing was found: the frames around the quietest frame decoded that
    // stay within 6 dB of it.
    bool haveQuietest = false;
    SilenceRun quietest;
    uint32_t decodedFrames = 0;  // frames decoded, primers included
};

class CSilenceFinder {
public:
    // `progress(done, total)` is called now and then; false cancels.
    using Progress = std::function<bool(uint64_t done, uint64_t total)>;

    explicit CSilenceFinder(const CMireltaDoc& doc);

    // `everyFrame`: decode all frames (what the shortcut must equal).
    SilenceResult Find(const SilenceSettings& settings, bool everyFrame = false, const Progress& progress = {});

    // Each frame's level from the last Find, dBFS; NaN where not decoded
    // and for a leading header frame, which holds no sound.
    const std::vector<float>& Levels() const { return m_levels; }

private:
    bool DecodeRange(uint32_t first, uint32_t last, SilenceResult& result);
    std::vector<SilenceRun> Runs(const SilenceSettings& settings) const;
    void FindQuietest(uint32_t block, SilenceResult& result);
    bool Step(SilenceResult& result);

    const CMireltaDoc& m_doc;
    std::vector<float> m_levels;
    Progress m_progress;
    uint64_t m_work = 0;       // frames decoded so far, for the progress
    uint64_t m_workTotal = 0;
    uint32_t m_firstAudio = 0;  // 1 behind a header frame
};
