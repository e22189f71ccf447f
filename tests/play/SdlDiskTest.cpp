// One play through SDL2 with its disk driver, which writes the PCM to a
// file at playing speed: what reaches the sound system is what saving
// writes, apart from the silence SDL adds while nothing is queued.
#include <cstdlib>

#include "PlayTestUtil.h"
#include "SdlWaveOut.h"

namespace {

// True when `played` is `expected` with silent sample pairs inserted
// anywhere (before it, after it, or where the queue ran dry).
bool SameWithSilence(const std::vector<int16_t>& played, const std::vector<int16_t>& expected, size_t& inserted)
{
    size_t j = 0;
    inserted = 0;
    for (size_t i = 0; i + 1 < expected.size(); i += 2) {
        for (;;) {
            if (j + 1 >= played.size())
                return false;
            if (played[j] == expected[i] && played[j + 1] == expected[i + 1])
                break;
            if (played[j] != 0 || played[j + 1] != 0)
                return false;
            j += 2;
            ++inserted;
        }
        j += 2;
    }
    for (; j < played.size(); ++j)
        if (played[j] != 0)
            return false;
    return true;
}

TEST(SdlDiskOutput, PlaysWhatSavingWrites)
{
    CScratchFile disk("disk-output.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", disk.Path().c_str(), 1);
    CRecordingServices services;
    CMemoryProfile profile;
    CSdlWaveOut output;
    // The disk driver plays only on the default, which SDL lists as its one
    // device: listed once, as the system default.
    ASSERT_EQ(output.GetDeviceCount(), 1u);
    std::string name;
    EXPECT_TRUE(output.GetDeviceName(0, name));
    EXPECT_EQ(name, "Default output device");
    EXPECT_FALSE(output.GetDeviceName(1, name));

    CPlayView view;
    auto doc = OpenFixture("mpeg1-l3-44100-stereo-128k-busy.mp3", services, profile, output);
    ASSERT_TRUE(doc);
    doc->EraseRange(12, 17);
    doc->FadeIn(0, 8);
    doc->AddView(&view);
    ASSERT_TRUE(doc->PlayRange(0, doc->GetFrameCount() - 1));
    ASSERT_TRUE(view.WaitFinished());
    EXPECT_TRUE(services.messages.empty());

    const std::vector<uint8_t> bytes = ReadBytes(disk.Path());
    std::vector<int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), played.size() * 2);
    const std::vector<int16_t> expected = AsStereo(DecodeSaved(*doc));
    ASSERT_FALSE(expected.empty());
    size_t inserted = 0;
    EXPECT_TRUE(SameWithSilence(played, expected, inserted))
        << played.size() / 2 << " sample pairs played, " << expected.size() / 2 << " expected";
}

} // namespace
