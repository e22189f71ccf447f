/*
 * Measures the loudness and peaks of a range of document frames and plans from such figures a gain
 * change in whole steps. Measure cuts the range into stretches, which worker threads take one at a
 * time; each stretch decodes its frames as the repacker delivers them and feeds the samples to its
 * own libebur128 state and peak meter. Workers share the cancel flag, the progress count and the
 * best peak as atomics, while results stay in their stretch until the threads are joined. The
 * stretches are kept after Measure because Joint reads their states, for one meter or several
 * together.
 */
#include "Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "Decoder.h"
#include "FrameHeader.h"
#include "Gain.h"
#include "MireltaDoc.h"
#include "MpegParser.h"
#include "RangeSource.h"
#include "Repacker.h"
#include "TruePeak.h"
#include "Writer.h"

namespace {

// Peaks are measured beside libebur128 (CTruePeak), which oversamples only
// where a peak can be. The short-term mode is always on: it keeps 3 s of
// filtered samples, so the gating blocks are summed alike with or without
// the range and the integrated loudness comes out the same to the last bit.
int Mode(LoudnessParts parts)
{
    return EBUR128_MODE_I | EBUR128_MODE_S | (parts.range ? EBUR128_MODE_LRA : 0);
}

constexpr auto kProgressEvery = std::chrono::milliseconds(50);

double LinearToDb(double v)
{
    // Full scale (1.0) gives 0 dB and 0.5 about -6.02; digital silence gives minus infinity, which
    // PlanNormalise has to allow for.
    return v > 0 ? 20.0 * std::log10(v) : -HUGE_VAL;
}

// Frames decoded before a stretch so that the decoder holds what a decode
// from the start would (the previous granule's overlap and the synthesis
// history): one MPEG-1 frame, two of the half-length MPEG-2/2.5 frames.
uint32_t Primers(const CMireltaDoc& doc, uint32_t frame)
{
    return doc.GetEntry(frame).Table()->GetVersionCode() == VERSION_MPEG1 ? 1 : 2;
}

// Owns one decoder with float output. A decoder that could not be created shows as a null get(),
// and copying is barred because both copies would destroy the same decoder.
class CFloatDecoder {
public:
    CFloatDecoder() { CreateDecoder(&m_decoder, DecoderSamples::Float32); }
    ~CFloatDecoder()
    {
        if (m_decoder)
            m_decoder->Destroy();
    }
    CFloatDecoder(const CFloatDecoder&) = delete;
    CFloatDecoder& operator=(const CFloatDecoder&) = delete;
    CDecoder* get() const { return m_decoder; }

private:
    CDecoder* m_decoder = nullptr;
};

} // namespace

double LoudnessFigures::SamplePeakDb() const { return LinearToDb(samplePeak); }
double LoudnessFigures::TruePeakDb() const { return LinearToDb(truePeak); }

NormalisePlan PlanNormalise(const LoudnessFigures& figures, double targetLufs, double ceilingDbtp)
{
    NormalisePlan plan;
    if (figures.silent)
        return plan;
    plan.possible = true;
    plan.steps = StepsForDb(targetLufs - figures.integratedLufs);
    // Rounding errors of a step's dB must not push a peak that just fits
    // over the ceiling.
    constexpr double kSlack = 1e-9;
    const double peak = figures.TruePeakDb();
    // From -20 LUFS to -14 takes 4 steps (+6.02 dB). With a peak of -3 dB and a ceiling of -1,
    // steps are taken off until 1 is left (-1.49 dB), for a result of about -18.49 LUFS. An
    // infinite peak skips the loop.
    while (std::isfinite(peak) && peak + DbForSteps(plan.steps) > ceilingDbtp + kSlack) {
        --plan.steps;
        plan.peakLimited = true;
    }
    plan.resultLufs = figures.integratedLufs + DbForSteps(plan.steps);
    plan.resultTruePeakDb = peak + DbForSteps(plan.steps);
    return plan;
}

// One run of consecutive frames with everything measured from it. A single worker fills it, so its
// plain fields need no lock; only the best peak behind `bestPeak` is common to all stretches of a
// meter.
struct CLoudnessMeter::Stretch {
    Stretch(LoudnessParts p, std::atomic<float>* bestPeak) : parts(p), peak(bestPeak) {}
    LoudnessParts parts;
    uint32_t first = 0;
    uint32_t last = 0;
    ebur128_state* state = nullptr;
    CTruePeak peak;
    bool ok = false;
    std::string error;
    uint32_t measured = 0;
    uint32_t leftOut = 0;
    uint64_t leftOutMs = 0;
    std::vector<float> curve;
    uint64_t sinceCurve = 0;  // samples per channel since the last curve point

    ~Stretch()
    {
        if (state)
            ebur128_destroy(&state);
    }
    // Takes one frame's samples; false when the meter cannot be made.
    bool Add(const float* pcm, uint32_t frames, DecoderOutputInfo info);
};

bool CLoudnessMeter::Stretch::Add(const float* pcm, uint32_t frames, DecoderOutputInfo info)
{
    // The meter is made on the first decoded frame, since channels and sample rate are not known
    // earlier. A stretch without any usable sound keeps a null state, which Joint passes over.
    if (!state) {
        state = ebur128_init(info.channels, info.sampleRate, Mode(parts));
        if (!state)
            return false;
        peak.Reset(info.channels);
    } else if (state->channels != info.channels || state->samplerate != info.sampleRate) {
        // A pasted stretch of another format: the filters start again, the
        // gating blocks so far stay.
        const int r = ebur128_change_parameters(state, info.channels, info.sampleRate);
        if (r != EBUR128_SUCCESS && r != EBUR128_ERROR_NO_CHANGE)
            return false;
        peak.Reset(info.channels);
    }
    peak.Add(pcm, frames);
    if (ebur128_add_frames_float(state, pcm, frames) != EBUR128_SUCCESS)
        return false;
    if (!parts.curve)
        return true;
    sinceCurve += frames;
    const uint64_t step = uint64_t{info.sampleRate} * kCurveStepMs / 1000;
    // The remainder carries over, so points do not drift against the frame length. Were the step
    // 100 ms, at 44100 Hz it would be 4410 samples: four frames of 1152 make 4608, giving one
    // point and leaving 198.
    while (sinceCurve >= step) {
        double st = -HUGE_VAL;
        ebur128_loudness_shortterm(state, &st);
        curve.push_back(static_cast<float>(st));
        sinceCurve -= step;
    }
    return true;
}

// Defined here, where Stretch is a complete type, because destroying the stretches needs its
// destructor.
CLoudnessMeter::CLoudnessMeter() = default;
CLoudnessMeter::~CLoudnessMeter() = default;

void CLoudnessMeter::MeasureStretch(const CMireltaDoc& doc, Stretch& s)
{
    // The subtraction stops at 0: a stretch at frame 0 has no primers, while one at frame 1000 of
    // an MPEG-1 source starts decoding at 999.
    const uint32_t start = s.first - std::min(s.first, Primers(doc, s.first));
    CFloatDecoder decoder;
    MpegParser* p = CreateParser(kDefaultInputRing);
    if (!decoder.get() || !p) {
        if (p)
            FreeParser(p);
        s.error = std::strerror(ENOMEM);
        return;
    }
    SetRepacking(p, true);
    std::vector<float> pcm(kDecodeFloatBytes / sizeof(float));
    bool meterOk = true;
    // Runs for each repacked frame, primers included, and returns false to stop on cancellation or
    // a meter failure. The frame's tag counts from `start`, not from the stretch's first frame.
    CRepacker repacker([&](const RepackedFrame& f) {
        decoder.get()->Feed(f.bytes, f.length);
        uint32_t produced = 0;
        if (DecoderFailed(decoder.get()->Decode(reinterpret_cast<uint8_t*>(pcm.data()), kDecodeFloatBytes,
                                                &produced)))
            produced = 0;
        const uint32_t index = start + f.tag;
        // A primer has done its work once decoded. Leaving before the count keeps it out of the
        // progress and the figures, as it belongs to the stretch before.
        if (index < s.first)
            return !m_cancel.load(std::memory_order_relaxed);
        m_done.fetch_add(1, std::memory_order_relaxed);
        const DecoderOutputInfo info = decoder.get()->GetOutputInfo();
        const FrameEntry& e = doc.GetEntry(index);
        // Written without any gain though the document wants one: the
        // source lacks the frame's data and saving writes it silent.
        const bool missing = f.silenced || (f.level == 0 && e.Level() != 0);
        if (f.headerFrame) {
            // A VBR header frame holds no sound.
        } else if (produced == 0 || missing || info.channels == 0) {
            ++s.leftOut;
            s.leftOutMs += e.Table()->GetDuration(e.sourceFrame);
        } else {
            ++s.measured;
            // `produced` is in bytes, the meter wants samples per channel: 9216 bytes of stereo
            // float make 1152.
            meterOk = s.Add(pcm.data(), produced / (sizeof(float) * info.channels), info);
        }
        return meterOk && !m_cancel.load(std::memory_order_relaxed);
    });
    CRangeSource source(doc, start, s.last);
    RepackCount count;
    bool ok = RepackSource(source, p, repacker, count, s.error);
    FreeParser(p);
    ok = ok && repacker.Finish();
    // A meter failure also ends the repacking early, so it is tested first to name the real cause.
    // Cancelling leaves the error empty.
    if (!meterOk)
        s.error = "the loudness meter could not be set up";
    else if (!ok && s.error.empty() && !m_cancel.load())
        s.error = "the frames could not be read";
    s.ok = ok && meterOk;
}

bool CLoudnessMeter::Measure(const CMireltaDoc& doc, uint32_t first, uint32_t last, unsigned threads,
                             const Progress& progress)
{
    m_stretches.clear();
    m_curve.clear();
    m_cancel = false;
    m_cancelled = false;
    m_done = 0;
    m_bestPeak = 0;
    m_error.clear();
    m_measuredFrames = m_leftOutFrames = 0;
    m_leftOutMs = 0;
    if (!doc.HasFrames() || first >= doc.GetFrameCount()) {
        m_error = "there are no frames to measure";
        return false;
    }
    last = std::min(last, doc.GetFrameCount() - 1);
    // The 64-bit counter cannot wrap when `last` lies near the top of the 32-bit range. The final
    // stretch may be shorter than the others.
    for (uint64_t f = first; f <= last; f += kStretchFrames) {
        auto s = std::make_unique<Stretch>(m_parts, &m_bestPeak);
        s->first = static_cast<uint32_t>(f);
        s->last = static_cast<uint32_t>(std::min<uint64_t>(last, f + kStretchFrames - 1));
        m_stretches.push_back(std::move(s));
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1. More
    // threads than stretches would find nothing to do.
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(m_stretches.size()));
    const uint64_t total = last - first + 1;
    // Asked before any thread exists, so a refusal can return at once with nothing to join.
    if (progress && !progress(0, total)) {
        m_cancelled = true;
        return false;
    }

    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = threads;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // The atomic increment hands each index to one worker only. A stretch that fails does
            // not stop the others.
            for (size_t k; (k = next++) < m_stretches.size() && !m_cancel.load();)
                MeasureStretch(doc, *m_stretches[k]);
            std::lock_guard lock(mutex);
            --running;
            finished.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            // The timeout sets the pace of progress calls; `running`, rechecked under the lock,
            // decides when to stop, so a spurious wakeup does no harm.
            finished.wait_for(lock, kProgressEvery);
            if (progress && running > 0) {
                // Progress runs on the calling thread with the mutex released, so that workers can
                // sign off meanwhile. After a refusal the loop still waits for them to notice
                // m_cancel.
                lock.unlock();
                if (!progress(m_done.load(), total))
                    m_cancel = true;
                lock.lock();
            }
        }
    }
    // The workers use this function's locals by reference, so they must end before it returns;
    // joining also makes their results visible here.
    for (std::thread& w : workers)
        w.join();
    m_cancelled = m_cancel.load();
    bool ok = !m_cancelled;
    // Stretches are joined in document order, whichever finished first, so the curve runs on
    // correctly and the earliest failure supplies the error.
    for (const auto& s : m_stretches) {
        m_measuredFrames += s->measured;
        m_leftOutFrames += s->leftOut;
        m_leftOutMs += s->leftOutMs;
        m_curve.insert(m_curve.end(), s->curve.begin(), s->curve.end());
        if (!s->ok && ok) {
            ok = false;
            m_error = s->error;
        }
    }
    if (ok && m_measuredFrames == 0) {
        m_error = "no frame could be decoded";
        ok = false;
    }
    return ok;
}

LoudnessFigures CLoudnessMeter::Figures() const
{
    return Joint({this});
}

// Loudness cannot be averaged over stretches, because the relative gate depends on all blocks
// together; libebur128 therefore gates the pooled blocks of every state. Peaks simply take the
// largest.
LoudnessFigures CLoudnessMeter::Joint(const std::vector<const CLoudnessMeter*>& meters)
{
    LoudnessFigures figures;
    std::vector<ebur128_state*> states;
    for (const CLoudnessMeter* m : meters)
        for (const auto& s : m->m_stretches)
            if (s->state) {
                states.push_back(s->state);
                figures.samplePeak = std::max<double>(figures.samplePeak, s->peak.SamplePeak());
                figures.truePeak = std::max<double>(figures.truePeak, s->peak.TruePeak());
            }
    figures.integratedLufs = -HUGE_VAL;
    if (states.empty())
        return figures;
    double v = -HUGE_VAL;
    // With no block above the gate the result is minus infinity, so the figures are not marked as
    // having sound.
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &v) == EBUR128_SUCCESS && std::isfinite(v)) {
        figures.silent = false;
        figures.integratedLufs = v;
    }
    // States made without the range mode return an error here, which leaves rangeLu at its
    // default.
    if (ebur128_loudness_range_multiple(states.data(), states.size(), &v) == EBUR128_SUCCESS && std::isfinite(v))
        figures.rangeLu = v;
    return figures;
}
