// Gain changes of a document: steps on top of the fades, one undo step each.
#include "Gain.h"

#include <algorithm>

#include "MireltaDoc.h"

namespace {

// Gain steps a frame can carry: beyond them any level is clamped anyway.
constexpr int kMaxSteps = 255;

} // namespace

int StepsForDb(double db)
{
    // 6 dB is 3.99 steps and gives 4; -2.3 dB is -1.53 steps and gives -2.
    return static_cast<int>(std::lround(db / kStepDb));
}

int16_t ComposeLevel(uint16_t sourceLevel, float gain, int steps, bool* clamped)
{
    const auto faded = static_cast<int>(static_cast<float>(sourceLevel) * gain);
    // Returning here leaves `clamped` untouched, so the caller must have set it to false.
    if (faded <= 0 || steps == 0)
        return static_cast<int16_t>(std::max(faded, 0));
    // Source level 200 at gain 0.5 fades to 100; 170 steps make 270, which is kept as 255 and
    // reported as clamped.
    const int level = faded + steps;
    const int kept = std::clamp(level, 1, 255);
    if (clamped)
        *clamped = kept != level;
    return static_cast<int16_t>(kept);
}

GainChange CMireltaDoc::PreviewGain(uint32_t first, uint32_t last, int steps) const
{
    GainChange change;
    if (!ClampRange(first, last))
        return change;
    // The total is limited just as in ChangeGain, so both count alike.
    m_frames.ForEach(first, last - first + 1, [&](const FrameEntry& e) {
        CountGain(change, e, std::clamp(e.steps + steps, -kMaxSteps, kMaxSteps));
    });
    return change;
}

void CMireltaDoc::CountGain(GainChange& change, const FrameEntry& e, int steps)
{
    bool clamped = false;
    const int16_t level = ComposeLevel(e.SourceLevel(), e.gain, steps, &clamped);
    ++change.frames;
    if (level > 0)
        ++change.audible;
    // ComposeLevel reports clamping only along with a level of at least 1, so these frames are
    // among the audible ones.
    if (clamped)
        ++change.clamped;
}

GainChange CMireltaDoc::ChangeGain(uint32_t first, uint32_t last, int steps)
{
    GainChange change;
    if (steps == 0 || !ClampRange(first, last))
        return change;
    CWaitCursor wait(m_services);
    PushLevelStep(first, last);
    m_frames.ForEach(first, last - first + 1, [&](FrameEntry& e) {
        // Steps beyond the limit are lost: 250 plus 10 stores 255, and taking 10 off again gives
        // 245.
        e.steps = static_cast<int16_t>(std::clamp(e.steps + steps, -kMaxSteps, kMaxSteps));
        CountGain(change, e, e.steps);
        e.SetLevel(ComposeLevel(e.SourceLevel(), e.gain, e.steps));
    });
    SetModifiedFlag();
    UpdateAllViews();
    return change;
}
