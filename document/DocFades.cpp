// Fades: per-frame gains from a curve and a depth. Levels follow the gains
// (level = source level x gain, truncated, plus any gain steps); the bitstream is rewritten only
// when the frames are played or saved.
#include <algorithm>
#include <cmath>

#include "MireltaDoc.h"

namespace {

const char* const kSettings = "Settings";

float Pow5(float v) { return v * v * v * v * v; }

} // namespace

float CMireltaDoc::FadeCurveValue(int kind, float x)
{
    switch (kind) {
    case 0: return x;
    case 1: return 1.0f - Pow5(1.0f - x);
    case 2: return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
    case 3: return Pow5(x);
    default: return x;
    }
}

float CMireltaDoc::FadeDepth() const
{
    // A depth outside 0..100 % would push gains out of 0..1 and levels past
    // what a frame can carry.
    return static_cast<float>(std::clamp(m_profile.GetInt(kSettings, "Fade depth", 2), 0, 100)) * 0.01f;
}

void CMireltaDoc::SetGain(FrameEntry& e, float gain)
{
    e.gain = gain;
    e.SetLevel(ComposeLevel(e.SourceLevel(), gain, e.steps));
}

// Changes gains only; the caller files the undo step. A range of one frame
// is left alone.
void CMireltaDoc::ApplyFade(uint32_t first, uint32_t last, bool fadeIn)
{
    if (first == last)
        return;
    const float depth = FadeDepth();
    const auto span = static_cast<float>(last - first);
    uint32_t k = 0;  // frame first + k
    m_frames.ForEach(first, last - first + 1, [&](FrameEntry& e) {
        const float x = static_cast<float>(k++) / span;
        const float c = FadeCurveValue(m_fadeCurve, x);
        const float r = depth * (fadeIn ? 1.0f - c : c);
        SetGain(e, r >= e.gain ? 0.0f : e.gain - r);
    });
}

void CMireltaDoc::FinishLevels()
{
    SetModifiedFlag();
    UpdateAllViews();
}

void CMireltaDoc::FadeIn(uint32_t first, uint32_t last)
{
    if (!ClampRange(first, last) || first == last)
        return;
    CWaitCursor wait(m_services);
    PushLevelStep(first, last);
    ApplyFade(first, last, true);
    FinishLevels();
}

void CMireltaDoc::FadeOut(uint32_t first, uint32_t last)
{
    if (!ClampRange(first, last) || first == last)
        return;
    CWaitCursor wait(m_services);
    PushLevelStep(first, last);
    ApplyFade(first, last, false);
    FinishLevels();
}

// One undo step for both fades; none when both cover one frame only.
void CMireltaDoc::AutoFade(uint32_t first, uint32_t last)
{
    if (!ClampRange(first, last))
        return;
    const auto leadIn = static_cast<uint32_t>(std::max(0, m_profile.GetInt(kSettings, "Lead in", 20)));
    const auto leadOut = static_cast<uint32_t>(std::max(0, m_profile.GetInt(kSettings, "Lead out", 20)));
    const uint32_t inLast = last - first > leadIn ? first + leadIn : last;
    const uint32_t outFirst = last - first < leadOut ? first : last - leadOut;
    if (inLast == first && outFirst == last)
        return;
    CWaitCursor wait(m_services);
    PushLevelStep(first, last);
    ApplyFade(first, inLast, true);
    ApplyFade(outFirst, last, false);
    FinishLevels();
}

void CMireltaDoc::ClearFade(uint32_t first, uint32_t last)
{
    if (!ClampRange(first, last))
        return;
    CWaitCursor wait(m_services);
    PushLevelStep(first, last);
    m_frames.ForEach(first, last - first + 1, [this](FrameEntry& e) { SetGain(e, 1.0f); });
    FinishLevels();
}

void CMireltaDoc::StepGain(uint32_t first, uint32_t last, float delta)
{
    if (!ClampRange(first, last))
        return;
    PushLevelStep(first, last);
    m_frames.ForEach(first, last - first + 1,
                     [&](FrameEntry& e) { SetGain(e, std::clamp(e.gain + delta, 0.0f, 1.0f)); });
    FinishLevels();
}

void CMireltaDoc::FadeLevelDown(uint32_t first, uint32_t last) { StepGain(first, last, -FadeDepth()); }
void CMireltaDoc::FadeLevelUp(uint32_t first, uint32_t last) { StepGain(first, last, FadeDepth()); }
