// Playback through the document, with the recording output: what is played
// is what saving writes, ranges and loops hand out the right frames, the
// play head follows, and every play ends with exactly one report.
#include <algorithm>
#include <functional>

#include "DocTestUtil.h"

#include "PlayTestUtil.h"

namespace {

const char* const k128 = "mpeg1-l3-44100-joint-128k.mp3";
const char* const k48 = "mpeg1-l3-48000-stereo-192k-notag.mp3";
const char* const kMono = "mpeg1-l3-32000-mono-64k.mp3";
const char* const kMpeg2 = "mpeg2-l3-22050-joint-64k.mp3";
const char* const kBusy = "mpeg1-l3-44100-stereo-128k-busy.mp3";
const char* const kLayer2 = "mpeg1-l2-44100-stereo-192k.mp2";

struct Playback : testing::Test {
    CRecordingServices services;
    CMemoryProfile profile;
    CRecordingWaveOut output;
    CPlayView view;

    std::unique_ptr<CPlayDoc> Open(const std::string& name) { return Open(name, output); }
    std::unique_ptr<CPlayDoc> Open(const std::string& name, CWaveOut& out)
    {
        auto doc = OpenFixture(name, services, profile, out);
        EXPECT_TRUE(doc && doc->HasFrames()) << name;
        return doc;
    }
    std::unique_ptr<CPlayDoc> Empty() { return Empty(output); }
    std::unique_ptr<CPlayDoc> Empty(CWaveOut& out) { return std::make_unique<CPlayDoc>(services, profile, out); }
    // Plays and waits for the end; false when the play did not start.
    bool Run(CPlayDoc& doc, const std::function<bool(CPlayDoc&)>& play)
    {
        if (doc.GetFirstView() != &view)
            doc.AddView(&view);
        const int before = view.Finished();
        if (!play(doc))
            return false;
        EXPECT_TRUE(view.WaitFinished(before + 1)) << "no end of play";
        return true;
    }
};

// The document a play corresponds to, frame for frame: the ranges it plays
// pasted one after the other into an empty document.
struct Case {
    const char* name;
    std::function<std::unique_ptr<CPlayDoc>(Playback&, CWaveOut&)> make;
    std::function<bool(CPlayDoc&)> play;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // what the play amounts to
};

std::vector<Case> Cases()
{
    return {
        {"range inside one file",
         [](Playback& t, CWaveOut& o) { return t.Open(k128, o); },
         [](CPlayDoc& d) { return d.PlayRange(5, 30); },
         {{5, 30}}},
        {"whole document with two cuts and a fade",
         [](Playback& t, CWaveOut& o) {
             auto d = t.Open(kBusy, o);
             d->EraseRange(10, 14);
             d->EraseRange(30, 33);
             d->FadeOut(15, 25);
             return d;
         },
         [](CPlayDoc& d) { return d.PlayRange(0, d.GetFrameCount() - 1); },
         {{0, ~0u}}},
        {"range across three runs of two files",
         [](Playback& t, CWaveOut& o) {
             auto a = t.Open(k128);
             auto b = t.Open(kBusy);
             auto d = t.Empty(o);
             AppendFrames(*d, *a, 0, 20);
             AppendFrames(*d, *b, 6, 25);
             AppendFrames(*d, *a, 21, 40);
             d->FadeIn(15, 30);
             return d;
         },
         [](CPlayDoc& d) { return d.PlayRange(12, 50); },
         {{12, 50}}},
        {"around the selection",
         [](Playback& t, CWaveOut& o) { return t.Open(kBusy, o); },
         [](CPlayDoc& d) { return d.PlayAround(3, 12, 25, 36); },
         {{3, 12}, {25, 36}}},
        {"mono file",
         [](Playback& t, CWaveOut& o) { return t.Open(kMono, o); },
         [](CPlayDoc& d) { return d.PlayRange(2, 33); },
         {{2, 33}}},
        {"MPEG-2 file with a cut",
         [](Playback& t, CWaveOut& o) {
             auto d = t.Open(kMpeg2, o);
             d->EraseRange(17, 22);
             return d;
         },
         [](CPlayDoc& d) { return d.PlayRange(0, d.GetFrameCount() - 1); },
         {{0, ~0u}}},
        {"sample rate changes between runs",
         [](Playback& t, CWaveOut& o) {
             auto a = t.Open(k128);
             auto b = t.Open(k48);
             auto d = t.Empty(o);
             AppendFrames(*d, *a, 1, 25);
             AppendFrames(*d, *b, 0, 20);
             return d;
         },
         [](CPlayDoc& d) { return d.PlayRange(0, d.GetFrameCount() - 1); },
         {{0, ~0u}}},
    };
}

// What the player queued equals what libmpg123 makes of the file that
// saving writes for the same frames: every cut is re-packed as saving does
// it, not handed to the decoder as stored (which decodes another frame's
// data after every cut), and no frame is left out.
TEST_F(Playback, PlayedPcmEqualsDecodeOfSavedFile)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        CRecordingWaveOut out;
        CPlayView caseView;
        auto played = c.make(*this, out);
        ASSERT_TRUE(played);
        played->AddView(&caseView);
        ASSERT_TRUE(c.play(*played));
        ASSERT_TRUE(caseView.WaitFinished());

        auto same = Empty();
        uint32_t frames = 0;
        for (auto [first, last] : c.ranges) {
            last = std::min(last, played->GetFrameCount() - 1);
            AppendFrames(*same, *played, first, last);
            frames += last - first + 1;
        }
        const DecodedAudio reference = DecodeSaved(*same);
        ASSERT_TRUE(reference.opened);
        const std::vector<int16_t> expected = AsStereo(reference);
        const std::vector<int16_t> pcm = out.Pcm();
        // One buffer per frame: the play head moves once per frame.
        EXPECT_EQ(out.BuffersWritten(), frames);
        EXPECT_EQ(pcm.size(), expected.size());
        const auto differing = DifferingPairs(pcm, expected);
        EXPECT_TRUE(differing.empty()) << differing.size() << " sample pairs differ, the first at "
                                       << differing.front();
        EXPECT_EQ(played->GetPlayRequestStatus(), 0);
    }
}

TEST_F(Playback, MonoIsPlayedOnBothChannels)
{
    auto doc = Open(kMono);
    ASSERT_TRUE(Run(*doc, [](CPlayDoc& d) { return d.PlayRange(0, d.GetFrameCount() - 1); }));
    const std::vector<int16_t> pcm = output.Pcm();
    ASSERT_FALSE(pcm.empty());
    size_t loud = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        ASSERT_EQ(pcm[i], pcm[i + 1]) << "pair " << i / 2;
        loud += pcm[i] != 0;
    }
    EXPECT_GT(loud, pcm.size() / 8);
}

TEST_F(Playback, DeviceReopensAtTheNextRunsRate)
{
    auto a = Open(k128);
    auto b = Open(k48);
    auto doc = Empty();
    AppendFrames(*doc, *a, 1, 25);
    AppendFrames(*doc, *b, 0, 20);
    AppendFrames(*doc, *a, 26, 30);
    ASSERT_TRUE(Run(*doc, [](CPlayDoc& d) { return d.PlayRange(0, d.GetFrameCount() - 1); }));
    const auto segments = output.Segments();
    ASSERT_EQ(segments.size(), 3u);
    const uint32_t rates[] = {44100, 48000, 44100};
    const size_t frames[] = {25, 21, 5};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(segments[i].rate, rates[i]);
        // Each device got exactly its run's frames: nothing was cut off when
        // it closed.
        EXPECT_EQ(segments[i].bufferBytes.size(), frames[i]);
        EXPECT_EQ(segments[i].pcm.size(), frames[i] * 1152 * 2);
    }
    EXPECT_EQ(output.OpenDevices(), 0);
}

// A play that finds no Layer III frame where the records say still ends.
// Each missing frame plays as the silent frame saving writes in its place:
// one buffer per frame, so the play head moves as over any other frame.
TEST_F(Playback, PlayWithNothingToQueueStillEnds)
{
    // Frames said to lie in a file that holds only Layer II frames.
    CTableHolder table(20);
    table.get()->SetPath(FixturePath(kLayer2));
    auto doc = Empty();
    ClipBlock block = MakeBlock(table.get(), Range(0, 19));
    doc->Paste(block, 0);
    FreeClip(block);
    ASSERT_TRUE(Run(*doc, [](CPlayDoc& d) { return d.PlayRange(0, d.GetFrameCount() - 1); }));
    EXPECT_EQ(output.BuffersWritten(), 20u);
    const std::vector<int16_t> pcm = output.Pcm();
    EXPECT_EQ(pcm.size(), 20u * 1152 * 2);
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(view.Finished(), 1);
    EXPECT_EQ(doc->GetPlayRequestStatus(), 0);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(Playback, LoopRestartsWithTheRangesFirstFrame)
{
    auto doc = Open(kBusy);
    view.SetLoopRestarts(2);
    ASSERT_TRUE(Run(*doc, [](CPlayDoc& d) { return d.PlayRange(10, 20); }));
    std::vector<uint32_t> expected;
    for (int pass = 0; pass < 3; ++pass)
        for (uint32_t f = 10; f <= 20; ++f)
            expected.push_back(f);
    EXPECT_EQ(doc->AskedFrames(), expected);

    // Three passes sound like the range saved three times over.
    auto same = Empty();
    for (int pass = 0; pass < 3; ++pass)
        AppendFrames(*same, *doc, 10, 20);
    const std::vector<int16_t> reference = AsStereo(DecodeSaved(*same));
    EXPECT_EQ(output.Pcm(), reference);
}

// From `head`: {n, f} is n advances of one frame, then a jump to f; {-1, 0}
// is the end of the play.
std::vector<CPlayView::Event> Expect(uint32_t head, std::initializer_list<std::pair<int, uint32_t>> steps)
{
    std::vector<CPlayView::Event> out;
    for (auto [n, f] : steps) {
        if (n < 0) {
            out.push_back({CPlayView::Kind::Finished, head});
            continue;
        }
        for (int i = 0; i < n; ++i)
            out.push_back({CPlayView::Kind::Advance, ++head});
        out.push_back({CPlayView::Kind::Jump, head = f});
    }
    return out;
}

struct HeadCase {
    const char* name;
    int restarts;
    std::function<bool(CPlayDoc&)> play;
    std::vector<CPlayView::Event> events;  // from the range's first frame on
};

// The head moves one frame per played buffer and jumps when a phase has
// played out: to the next phase, to the start again in loop mode, or at
// the end back to where the last phase started.
TEST_F(Playback, PlayHeadJumpsAtPhaseBoundaries)
{
    auto one = Open(kBusy);
    auto doc = Empty();
    while (doc->GetFrameCount() < 620)
        AppendFrames(*doc, *one, 0, one->GetFrameCount() - 1);
    const HeadCase cases[] = {
        {"range", 0, [](CPlayDoc& d) { return d.PlayRange(10, 20); }, Expect(10, {{10, 10}, {-1, 0}})},
        {"range, looping once", 1, [](CPlayDoc& d) { return d.PlayRange(10, 20); },
         Expect(10, {{10, 10}, {10, 10}, {-1, 0}})},
        {"around", 0, [](CPlayDoc& d) { return d.PlayAround(100, 300, 400, 600); },
         Expect(100, {{200, 400}, {200, 400}, {-1, 0}})},
        {"around, looping once", 1, [](CPlayDoc& d) { return d.PlayAround(100, 300, 400, 600); },
         Expect(100, {{200, 400}, {200, 100}, {200, 400}, {200, 400}, {-1, 0}})},
        // Phases shorter than what the player reads ahead.
        {"short around, looping twice", 2, [](CPlayDoc& d) { return d.PlayAround(0, 2, 5, 7); },
         Expect(0, {{2, 5}, {2, 0}, {2, 5}, {2, 0}, {2, 5}, {2, 5}, {-1, 0}})},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetPlayHead(c.events.front().frame - 1);  // where the view puts it when it starts a play
        view.Clear();
        view.SetLoopRestarts(c.restarts);
        ASSERT_TRUE(Run(*doc, c.play));
        const auto events = view.Events();
        ASSERT_EQ(events.size(), c.events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].kind, c.events[i].kind) << "event " << i;
            EXPECT_EQ(events[i].frame, c.events[i].frame) << "event " << i;
        }
    }
}

TEST_F(Playback, FrameGainIsTheDocumentLevel)
{
    auto doc = Open(k128);
    doc->FadeOut(10, 20);
    for (uint32_t i : {0u, 15u, 40u})
        EXPECT_EQ(doc->FrameGain(i), doc->GetEntry(i).Level());
    EXPECT_EQ(static_cast<uint16_t>(doc->FrameGain(41)), 0xFFFF);
    EXPECT_EQ(static_cast<uint16_t>(doc->FrameGain(1000000)), 0xFFFF);
}

TEST_F(Playback, MissingFileIsReportedAndEndsThePlay)
{
    // A table whose file is gone and was never opened.
    auto source = Open(k128);
    auto doc = Empty();
    {
        CTableHolder lost(30);
        lost.get()->SetPath("/nonexistent/lost.mp3");
        ClipBlock block = MakeBlock(lost.get(), Range(0, 29));
        doc->Paste(block, 0);
        FreeClip(block);
    }
    AppendFrames(*doc, *source, 0, 40);
    const std::string message =
        "/nonexistent/lost.mp3\nCannot find this file\nor it is opened by someone.\n"
        "Please verify that the correct path and file name are given.";

    // The first piece: Play fails.
    doc->AddView(&view);
    EXPECT_FALSE(doc->PlayRange(0, 40));
    EXPECT_EQ(doc->GetPlayRequestStatus(), 0);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, message);
    EXPECT_EQ(services.messages[0].icon, MessageIcon::Warning);

    // A later piece: what came before plays, then the play ends.
    services.messages.clear();
    ClipBlock tail;
    doc->CopyToClip(tail, 0, 29);
    doc->EraseRange(0, 29);
    doc->Paste(tail, doc->GetFrameCount());
    FreeClip(tail);
    ASSERT_TRUE(Run(*doc, [](CPlayDoc& d) { return d.PlayRange(30, 50); }));
    EXPECT_EQ(output.BuffersWritten(), 11u);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, message);
    EXPECT_EQ(doc->GetPlayRequestStatus(), 0);
}

TEST_F(Playback, NoAudioDeviceIsReportedOncePerPlay)
{
    output.devices.clear();
    auto doc = Open(k128);
    for (int play = 1; play <= 2; ++play) {
        ASSERT_TRUE(Run(*doc, [](CPlayDoc& d) { return d.PlayRange(0, 40); }));
        ASSERT_EQ(services.messages.size(), static_cast<size_t>(play));
        EXPECT_EQ(services.messages.back().text, "No valid audio devices!");
        EXPECT_EQ(doc->GetPlayRequestStatus(), 0);
    }
    EXPECT_EQ(output.BuffersWritten(), 0u);
}

// "audio device" picks the first index to try (default: the last device);
// unreadable devices are skipped and failing ones give way to lower ones.
TEST_F(Playback, DeviceChoiceFollowsTheProfile)
{
    struct DeviceCase {
        const char* name;
        int setting;  // -100: no entry
        std::vector<CRecordingWaveOut::Device> devices;
        std::vector<uint32_t> attempts;
        size_t messages;
    };
    const DeviceCase cases[] = {
        {"default is the last", -100, {{"a"}, {"b"}, {"c"}}, {2}, 0},
        {"setting", 1, {{"a"}, {"b"}, {"c"}}, {1}, 0},
        {"setting past the end", 7, {{"a"}, {"b"}, {"c"}}, {2}, 0},
        {"unreadable skipped", -100, {{"a"}, {"b"}, {"c", false}}, {1}, 0},
        {"failing falls back", -100, {{"a"}, {"b", true, WAVE_ERROR}, {"c", true, WAVE_ERROR}}, {2, 1, 0}, 0},
        {"all failing", -100, {{"a", true, WAVE_ERROR}, {"b", true, WAVE_ERROR}}, {1, 0}, 1},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingServices quiet;
        CMemoryProfile settings;
        if (c.setting != -100)
            settings.WriteInt("Settings", "audio device", c.setting);
        CRecordingWaveOut out;
        out.devices = c.devices;
        CPlayView caseView;
        auto doc = OpenFixture(k128, quiet, settings, out);
        ASSERT_TRUE(doc);
        doc->AddView(&caseView);
        ASSERT_TRUE(doc->PlayRange(0, 5));
        ASSERT_TRUE(caseView.WaitFinished());
        EXPECT_EQ(out.OpenAttempts(), c.attempts);
        ASSERT_EQ(quiet.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(quiet.messages[0].text, "No valid audio devices!\ntest device error 1");
        }
    }
}

// While a play request is active the frame list stays as it is; a user
// stop ends the request at once, without an end report.
TEST_F(Playback, PlayRequestBlocksEditsUntilStopped)
{
    CRecordingWaveOut manual(false);
    auto doc = OpenFixture(k128, services, profile, manual);
    doc->AddView(&view);
    ASSERT_TRUE(doc->PlayRange(0, 40));
    ASSERT_TRUE(manual.WaitQueued(kMaxBuffersAhead));
    EXPECT_EQ(doc->GetPlayRequestStatus(), 2);
    doc->EraseRange(0, 10);
    EXPECT_EQ(doc->GetFrameCount(), 41u);
    manual.Complete(3);
    ASSERT_TRUE(view.WaitEvents(3));
    doc->Pause();
    EXPECT_TRUE(manual.Paused());
    doc->Resume();
    EXPECT_FALSE(manual.Paused());
    doc->StopPlay();
    EXPECT_EQ(doc->GetPlayRequestStatus(), 0);
    doc->EraseRange(0, 10);
    EXPECT_EQ(doc->GetFrameCount(), 30u);
    EXPECT_EQ(view.Finished(), 0);
    // Every buffer comes back to the player.
    for (int i = 0; i < 10000 && doc->GetBuffersOutstanding() > 1; ++i)
        usleep(1000);
    EXPECT_EQ(doc->GetBuffersOutstanding(), 1u);
    EXPECT_EQ(manual.Queued(), 0u);
    // Three buffers played before the stop.
    int advances = 0;
    for (const auto& e : view.Events())
        advances += e.kind == CPlayView::Kind::Advance;
    EXPECT_EQ(advances, 3);
}

TEST(PlayerReadStart, DefaultIsFourKilobytesBeforeTheRange)
{
    const std::pair<uint64_t, uint64_t> cases[] = {
        {0, 0}, {4096 * 8, 0}, {4097 * 8, 1}, {5000 * 8 + 3, 904}, {1000000 * 8, 1000000 - 4096}};
    for (auto [from, start] : cases)
        EXPECT_EQ(CMpegPlayer::DefaultReadStart(from), start) << from;
}

} // namespace
