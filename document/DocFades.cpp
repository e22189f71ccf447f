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

void CMireltaDoc::Fade(uint32_t first, uint32_t last, bool fadeIn)
{
    if (!ClampRange(first, last) || first == last)
        return;
    const float depth = FadeDepth();
    CWaitCursor wait(m_services);
    const auto span = static_cast<float>(last - first);
    uint32_t k = 0;  // frame first + k
    m_frames.ForEach(first, last - first + 1, [&](FrameEntry& e) {
        const float x = static_cast<float>(k++) / span;
        const float c = FadeCurveValue(m_fadeCurve, x);
        const float r = depth * (fadeIn ? 1.0f - c : c);
        SetGain(e, r >= e.gain ? 0.0f : e.gain - r);
    });
    ForgetRedo();
    SetModifiedFlag();
    UpdateAllViews();
}

void CMireltaDoc::FadeIn(uint32_t first, uint32_t last) { Fade(first, last, true); }
void CMireltaDoc::FadeOut(uint32_t first, uint32_t last) { Fade(first, last, false); }

void CMireltaDoc::AutoFade(uint32_t first, uint32_t last)
{
    if (!ClampRange(first, last))
        return;
    CWaitCursor wait(m_services);
    const auto leadIn = static_cast<uint32_t>(std::max(0, m_profile.GetInt(kSettings, "Lead in", 20)));
    const auto leadOut = static_cast<uint32_t>(std::max(0, m_profile.GetInt(kSettings, "Lead out", 20)));
    FadeIn(first, last - first > leadIn ? first + leadIn : last);
    FadeOut(last - first < leadOut ? first : last - leadOut, last);
}

void CMireltaDoc::ClearFade(uint32_t first, uint32_t last)
{
    if (!ClampRange(first, last))
        return;
    CWaitCursor wait(m_services);
    m_frames.ForEach(first, last - first + 1, [this](FrameEntry& e) { SetGain(e, 1.0f); });
    ForgetRedo();
    SetModifiedFlag();
    UpdateAllViews();
}

void CMireltaDoc::StepGain(uint32_t first, uint32_t last, float delta)
{
    if (!ClampRange(first, last))
        return;
    m_frames.ForEach(first, last - first + 1,
                     [&](FrameEntry& e) { SetGain(e, std::clamp(e.gain + delta, 0.0f, 1.0f)); });
    ForgetRedo();
    SetModifiedFlag();
    UpdateAllViews();
}

void CMireltaDoc::FadeLevelDown(uint32_t first, uint32_t last) { StepGain(first, last, -FadeDepth()); }
void CMireltaDoc::FadeLevelUp(uint32_t first, uint32_t last) { StepGain(first, last, FadeDepth()); }
