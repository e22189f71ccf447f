// Loudness of a document, a stretch of it or several documents together
// (EBU R 128 / ITU-R BS.1770 through libebur128): integrated loudness,
// loudness range, sample peak and true peak. Frames are decoded as saving
// would write them (levels, fades and gain steps applied), in floating
// point so that overs are measured, not clipped.
//
// A long range is cut into stretches of a fixed number of frames, each
// decoded from a little before its start (the decoder's pre-roll) by
// whichever worker thread is free; the stretches' gating blocks are pooled
// at the end. The cut does not depend on the number of threads, so a
// measurement gives the same figures every time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMireltaDoc;

struct LoudnessFigures {
    bool silent = true;          // no gating block above the absolute gate: no loudness
    double integratedLufs = 0;   // -inf when silent
    double rangeLu = 0;
    double samplePeak = 0;       // linear, 1.0 = full scale
    double truePeak = 0;         // linear
    double SamplePeakDb() const;
    double TruePeakDb() const;
};

// Loudness targets offered, LUFS: ReplayGain 2.0's reference first (the
// default), then common streaming and broadcast levels.
constexpr double kLoudnessTargets[] = {-18.0, -16.0, -23.0};
constexpr double kDefaultCeilingDbtp = -1.0;

// A normalisation in whole gain steps and where it leads.
struct NormalisePlan {
    bool possible = false;     // false for silence: there is no loudness to move
    int steps = 0;
    double resultLufs = 0;
    double resultTruePeakDb = 0;
    bool peakLimited = false;  // fewer steps than the target asks, for the ceiling
};

// The steps that bring `figures` nearest `targetLufs`, lowered until the
// true peak stays at or below `ceilingDbtp`.
NormalisePlan PlanNormalise(const LoudnessFigures& figures, double targetLufs, double ceilingDbtp);

// What a measurement finds besides the integrated loudness and the peaks;
// each part costs a sum over seconds of samples, every second.
struct LoudnessParts {
    bool range = true;  // the loudness range
    bool curve = true;  // the short-term loudness over time
};

class CLoudnessMeter {
public:
    // Frames per stretch: about 7 minutes at 44.1 kHz (MPEG-1 frames).
    static constexpr uint32_t kStretchFrames = 16384;
    // Short-term loudness is kept once per this many milliseconds, for a
    // graph over time.
    static constexpr uint32_t kCurveStepMs = 1000;

    // `progress(done, total)` in frames, called on the calling thread once
    // before the work and then about every 50 ms; false cancels.
    using Progress = std::function<bool(uint64_t done, uint64_t total)>;

    CLoudnessMeter();
    ~CLoudnessMeter();
    CLoudnessMeter(const CLoudnessMeter&) = delete;
    CLoudnessMeter& operator=(const CLoudnessMeter&) = delete;

    // For the measurements to come; without the range, Figures() gives 0 LU.
    void SetParts(LoudnessParts parts) { m_parts = parts; }

    // Measures frames first..last (inclusive, cut to the document) on up to
    // `threads` threads (0: as many as the machine has). False when
    // cancelled or nothing could be decoded (`Error()` says why).
    bool Measure(const CMireltaDoc& doc, uint32_t first, uint32_t last, unsigned threads = 0,
                 const Progress& progress = {});

    LoudnessFigures Figures() const;
    // The figures of several measurements taken as one programme (an album).
    static LoudnessFigures Joint(const std::vector<const CLoudnessMeter*>& meters);

    bool Cancelled() const { return m_cancelled; }
    const std::string& Error() const { return m_error; }
    uint32_t MeasuredFrames() const { return m_measuredFrames; }
    // Frames that gave no samples (damaged, or data missing from the
    // source) and were measured as if absent, and their length.
    uint32_t LeftOutFrames() const { return m_leftOutFrames; }
    uint64_t LeftOutMs() const { return m_leftOutMs; }
    // Short-term (3 s) loudness every kCurveStepMs, LUFS; -inf in silence.
    const std::vector<float>& Curve() const { return m_curve; }

private:
    struct Stretch;
    void MeasureStretch(const CMireltaDoc& doc, Stretch& stretch);

    LoudnessParts m_parts;
    std::vector<std::unique_ptr<Stretch>> m_stretches;
    std::atomic<bool> m_cancel{false};
    std::atomic<uint64_t> m_done{0};
    std::atomic<float> m_bestPeak{0};  // the highest peak of any stretch so far
    bool m_cancelled = false;
    std::string m_error;
    uint32_t m_measuredFrames = 0;
    uint32_t m_leftOutFrames = 0;
    uint64_t m_leftOutMs = 0;
    std::vector<float> m_curve;
};
