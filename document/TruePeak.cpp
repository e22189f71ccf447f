#include "TruePeak.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr unsigned kTaps = 49;
constexpr unsigned kFactor = 4;
// Coefficients below this are zeros of the sinc or the window: left out.
constexpr double kAlmostZero = 0.000001;

struct Phase {
    unsigned count = 0;
    std::array<unsigned, CTruePeak::kHistory + 1> back{};  // samples back
    std::array<double, CTruePeak::kHistory + 1> coeff{};
};

struct Filter {
    std::array<Phase, kFactor> phases;
    double bound = 0;  // the largest sum of a phase's |coefficients|
};

// Computed as libebur128 computes them, so that the sums come out the same
// to the last bit.
Filter MakeFilter()
{
    Filter filter;
    for (unsigned j = 0; j < kTaps; ++j) {
        const double m = static_cast<double>(j) - static_cast<double>(kTaps - 1) / 2.0;
        double c = 1.0;
        if (std::fabs(m) > kAlmostZero)
            c = std::sin(m * std::numbers::pi / kFactor) / (m * std::numbers::pi / kFactor);
        c *= 0.5 * (1 - std::cos(2 * std::numbers::pi * j / (kTaps - 1)));
        if (std::fabs(c) > kAlmostZero) {
            Phase& p = filter.phases[j % kFactor];
            p.back[p.count] = j / kFactor;
            p.coeff[p.count] = c;
            ++p.count;
        }
    }
    for (const Phase& p : filter.phases) {
        double sum = 0;
        for (unsigned t = 0; t < p.count; ++t)
            sum += std::fabs(p.coeff[t]);
        filter.bound = std::max(filter.bound, sum);
    }
    return filter;
}

const Filter& TheFilter()
{
    static const Filter filter = MakeFilter();
    return filter;
}

// Headroom for rounding: a sum of 13 products in double, then rounded to
// float, stays far within a millionth of the bound.
constexpr double kBoundSlack = 1.000001;

} // namespace

CTruePeak::CTruePeak(std::atomic<float>* best) : m_best(best ? best : &m_ownBest) {}

void CTruePeak::Reset(unsigned channels)
{
    m_channels = channels;
    m_history.assign(channels, {});
}

float CTruePeak::TruePeak() const
{
    return std::max(m_interpolatedPeak, m_samplePeak);
}

void CTruePeak::Raise(float peak)
{
    float known = m_best->load(std::memory_order_relaxed);
    while (peak > known && !m_best->compare_exchange_weak(known, peak, std::memory_order_relaxed)) {
    }
}

void CTruePeak::Add(const float* pcm, uint32_t frames)
{
    const Filter& filter = TheFilter();
    m_in.resize(kHistory + frames);
    for (unsigned ch = 0; ch < m_channels; ++ch) {
        std::array<float, kHistory>& history = m_history[ch];
        std::copy(history.begin(), history.end(), m_in.begin());
        float blockPeak = 0;
        for (uint32_t i = 0; i < frames; ++i) {
            const float v = pcm[size_t{i} * m_channels + ch];
            m_in[kHistory + i] = v;
            blockPeak = std::max(blockPeak, std::fabs(v));
        }
        m_samplePeak = std::max(m_samplePeak, blockPeak);
        Raise(blockPeak);
        float reach = blockPeak;
        for (float v : history)
            reach = std::max(reach, std::fabs(v));
        if (reach * filter.bound * kBoundSlack > m_best->load(std::memory_order_relaxed)) {
            Oversample(m_in.data() + kHistory, frames);
            ++m_oversampled;
        } else {
            ++m_skipped;
        }
        std::copy(m_in.end() - kHistory, m_in.end(), history.begin());
    }
}

namespace {

// The thread sanitizer's runtime is not up yet when the loader runs an
// ifunc resolver, so its builds keep the one default version.
#if defined(__SANITIZE_THREAD__)
#define MIRELTA_WIDER_WHERE_SUPPORTED
#else
#define MIRELTA_WIDER_WHERE_SUPPORTED __attribute__((target_clones("avx2", "default")))
#endif

// Sums `in` (kHistory samples before it) through one phase into `acc`, in
// the order libebur128 sums each value; the loop over the values vectorises
// (wider where the processor has AVX2) without changing a sum.
MIRELTA_WIDER_WHERE_SUPPORTED
void SumPhase(const double* in, uint32_t frames, const Phase& p, double* acc)
{
    std::fill(acc, acc + frames, 0.0);
    for (unsigned t = 0; t < p.count; ++t) {
        const double* from = in - p.back[t];
        const double c = p.coeff[t];
        for (uint32_t k = 0; k < frames; ++k)
            acc[k] += from[k] * c;
    }
}

} // namespace

// Every phase's values for one channel of a block; `in` has kHistory
// samples before it.
void CTruePeak::Oversample(const float* in, uint32_t frames)
{
    m_wide.resize(kHistory + frames);
    std::copy(in - kHistory, in + frames, m_wide.begin());
    m_acc.resize(frames);
    float peak = 0;
    for (const Phase& p : TheFilter().phases) {
        SumPhase(m_wide.data() + kHistory, frames, p, m_acc.data());
        for (uint32_t k = 0; k < frames; ++k)
            peak = std::max(peak, std::fabs(static_cast<float>(m_acc[k])));
    }
    m_interpolatedPeak = std::max(m_interpolatedPeak, peak);
    Raise(peak);
}
