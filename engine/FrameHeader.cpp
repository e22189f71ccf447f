#include "FrameHeader.h"

#include <array>
#include <cstddef>

namespace {

// Sample rates in Hz by version code and sampling_frequency; row 3 is the
// combination not_mpeg25 = 0 with ID = 1, which is not a version.
constexpr uint32_t kSampleRate[4][4] = {
    {22050, 24000, 16000, 0}, // MPEG-2
    {44100, 48000, 32000, 0}, // MPEG-1
    {11025, 12000, 8000, 0},  // MPEG-2.5
    {0, 0, 0, 0},
};

// The same rates in kHz, single precision: frame durations come from these.
constexpr float kSampleRateKHz[4][4] = {
    {22.05f, 24.0f, 16.0f, 0.0f},
    {44.1f, 48.0f, 32.0f, 0.0f},
    {11.025f, 12.0f, 8.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
};

// Bit rates in kbit/s by ID, layer code and bitrate_index: ISO/IEC 11172-3
// Table for ID = 1, ISO/IEC 13818-3 for ID = 0 (Layers II and III share a
// row). Index 0 is free format, index 15 forbidden.
constexpr int kBitrate[2][4][16] = {
    { // ID = 0
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
    },
    { // ID = 1
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
    },
};

// Samples per frame by ID and layer code.
constexpr int kSamplesPerFrame[2][4] = {
    {0, 576, 1152, 384},
    {0, 1152, 1152, 384},
};

// Slot size in bits by layer code.
constexpr int kSlotBits[4] = {8, 8, 8, 32};

// Layer III side information by ID and channel count - 1.
constexpr uint16_t kMainDataBeginBits[2][2] = {{8, 8}, {9, 9}};
constexpr uint16_t kPrivateBits[2][2] = {{1, 2}, {5, 3}};
constexpr uint16_t kSideInfoBits[2][2] = {{72, 136}, {136, 256}};

constexpr const char* kModeText[4] = {"stereo", "joint stereo", "dual channel", "mono"};

} // namespace

uint16_t VersionCode(uint16_t notMpeg25, uint16_t id)
{
    // (0, 1) maps to 3, the row of invalid rates.
    return static_cast<uint16_t>((id & 1) + (notMpeg25 & 1 ? 0 : 2));
}

uint32_t SampleRateHz(const FrameHeader& h)
{
    return kSampleRate[VersionCode(h.not_mpeg25, h.ID)][h.sampling_frequency & 3];
}

int BitrateKbps(const FrameHeader& h)
{
    return kBitrate[h.ID & 1][h.layer & 3][h.bitrate_index & 15];
}

const char* ModeText(uint16_t mode)
{
    return mode < 4 ? kModeText[mode] : "";
}

uint16_t MainDataBeginBits(const FrameHeader& h)
{
    return kMainDataBeginBits[h.ID & 1][ChannelCount(h) - 1];
}

uint16_t PrivateBitsWidth(const FrameHeader& h)
{
    return kPrivateBits[h.ID & 1][ChannelCount(h) - 1];
}

uint16_t SideInfoBits(const FrameHeader& h)
{
    return kSideInfoBits[h.ID & 1][ChannelCount(h) - 1];
}

uint16_t ComputeFrameBits(FrameHeader& h)
{
    h.frame_bits = 0;
    if (h.ID > 1 || (h.layer != LAYER_III && h.layer != LAYER_II) || h.bitrate_index > 15 ||
        h.sampling_frequency > 2)
        return 0;
    // MPEG-2.5 exists for Layer III only. Its Layer II frames would run to
    // 2880 bytes, longer than the reader keeps ahead of itself, and a walk
    // would stop at the first one.
    if (h.not_mpeg25 == 0 && h.layer != LAYER_III)
        return 0;
    int32_t bitsPerSecond = BitrateKbps(h) * 1000;
    if (bitsPerSecond <= 0)
        return 0;
    int32_t rate = static_cast<int32_t>(SampleRateHz(h));
    if (rate == 0)
        return 0;
    const int32_t slot = kSlotBits[h.layer];
    uint16_t bits = static_cast<uint16_t>(kSamplesPerFrame[h.ID][h.layer] * bitsPerSecond / rate);
    bits = static_cast<uint16_t>(bits / slot * slot);
    if (h.padding_bit == 1)
        bits = static_cast<uint16_t>(bits + slot);
    h.frame_bits = bits;
    return bits;
}

// By version code (whose low bit is ID) and sampling_frequency; 0 for a
// reserved rate. Every frame is timed as Layer III, whatever its layer. A
// table, not a division, because the scan times every frame.
constexpr auto kFrameDurationMs = [] {
    std::array<std::array<double, 4>, 4> ms{};
    for (std::size_t v = 0; v < 4; ++v)
        for (std::size_t sf = 0; sf < 4; ++sf)
            if (kSampleRateKHz[v][sf] != 0.0f)
                ms[v][sf] = kSamplesPerFrame[v & 1][LAYER_III] / static_cast<double>(kSampleRateKHz[v][sf]);
    return ms;
}();

double FrameDurationMs(const FrameHeader& h)
{
    return kFrameDurationMs[VersionCode(h.not_mpeg25, h.ID)][h.sampling_frequency & 3];
}
