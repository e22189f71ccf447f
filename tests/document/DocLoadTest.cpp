// Loading files into documents, the progress arithmetic and the clipboard.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "Clipboard.h"
#include "DocTestUtil.h"
#include "RiffBuilder.h"
#include "TestUtil.h"

namespace {

// Each test starts with fresh recorders, but documents opened within one test share them.
// Messages, progress values and recent files therefore add up across those documents, and a check
// on a later document has to index past what earlier ones left or take a count first.
struct Loading : testing::Test {
    CRecordingServices services;
    CMemoryProfile profile;
};

// Encodes the records back to back, each at its index times kMarkerRecordBytes, with no header or
// count in front. The number of markers follows from the length alone, and an empty list gives an
// empty chunk.
std::vector<uint8_t> MarkChunk(const std::vector<MarkerRecord>& markers)
{
    std::vector<uint8_t> out(markers.size() * kMarkerRecordBytes);
    for (size_t i = 0; i < markers.size(); ++i)
        EncodeMarkerRecord(markers[i], out.data() + i * kMarkerRecordBytes);
    return out;
}

// The record is zeroed before its fields are set, so whatever SetMarkerName does not write stays
// zero.
MarkerRecord Marker(uint32_t position, int16_t type, int16_t number, const char* name)
{
    MarkerRecord m{};
    m.position = position;
    m.type = type;
    m.number = number;
    SetMarkerName(m, name);
    return m;
}

// Loading takes two calls: OnOpenDocument opens the file and puts up the progress display, and
// Scan reads the frames and takes the display down. The checks in between pin the state that holds
// only between the two.
TEST_F(Loading, PlainFileBecomesFrames)
{
    const std::string path = FixturePath("mpeg1-l3-44100-joint-128k.mp3");
    CTestDoc doc(services, profile);
    CRecordingView view;
    doc.AddView(&view);
    // A curve other than 0 is chosen first, so the later IsFadeCurve(0) check proves that loading
    // resets it; on an untouched document that check could pass without any reset.
    doc.SetFadeCurve(2);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(services.progressTitles.size(), 1u);
    EXPECT_EQ(services.progressTitles[0], "Loading " + path);
    // The progress range counts bits, not bytes, hence the factor 8.
    EXPECT_EQ(services.progressHigh, 17135 * 8);
    EXPECT_TRUE(services.progressShown);
    doc.Scan();
    EXPECT_FALSE(services.progressShown);
    EXPECT_TRUE(services.messages.empty());
    ASSERT_EQ(doc.GetFrameCount(), 41u);
    // The cut flag marks the ends of a stretch. A freshly loaded file is one stretch, so only
    // frames 0 and 40 of the 41 carry it.
    EXPECT_EQ(doc.GetEntry(0).cutFlag, 1);
    EXPECT_EQ(doc.GetEntry(1).cutFlag, 0);
    EXPECT_EQ(doc.GetEntry(40).cutFlag, 1);
    ASSERT_EQ(doc.GetRuns().size(), 1u);
    EXPECT_EQ(doc.GetRuns()[0].count, 41u);
    EXPECT_EQ(doc.GetEntry(0).Table()->GetPath(), path);
    EXPECT_TRUE(doc.IsFadeCurve(0));
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), "mpeg1-l3-44100-joint-128k.mp3");
    EXPECT_EQ(services.recent, std::vector<std::string>{path});
    EXPECT_EQ(view.updates, 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoCount(), 0u) << "loading pushes no undo step";
    // The total time is the stream's running time from the first frame of
    // sound: frame 0 is lame's Info frame, which plays none.
    ASSERT_TRUE(doc.StartsWithHeaderFrame());
    EXPECT_EQ(doc.GetTimeAt(1), 0u);
    const FrameEntry& last = doc.GetEntry(40);
    // The header frame's time is taken off the table's running time, because the table counts
    // frame 0 while the document plays nothing for it.
    EXPECT_EQ(doc.GetTimeAt(41), last.Table()->GetTime(last.sourceFrame) - last.Table()->GetTime(0));
    // The view is declared after the document and so is destroyed first; detaching it here keeps
    // the document from outliving a view it still points to.
    doc.RemoveView(&view);
}

// A file can fail at two points. A missing one makes OnOpenDocument return false, while one
// without usable frames opens normally and is rejected only by Scan, so a true result does not yet
// mean there are frames.
TEST_F(Loading, FailuresShowTheirMessages)
{
    {
        CTestDoc doc(services, profile);
        EXPECT_FALSE(doc.OnOpenDocument("/nonexistent/a.mp3"));
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_EQ(services.messages[0].text, "/nonexistent/a.mp3\ncan't open!\nNo such file or directory");
        EXPECT_EQ(services.messages[0].icon, MessageIcon::Warning);
    }
    {
        const std::string path = FixturePath("mpeg1-l2-44100-stereo-192k.mp2");
        CTestDoc doc(services, profile);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        doc.Scan();
        EXPECT_FALSE(doc.HasFrames());
        // The recorder is shared with the block above, whose message is still at index 0; this
        // file's own message is the second.
        ASSERT_EQ(services.messages.size(), 2u);
        EXPECT_EQ(services.messages[1].text, path + " has a bad format.");
        EXPECT_TRUE(services.recent.empty()) << "a file that showed nothing is no recent file";
    }
}

// Runs `check` in a child process under an unprivileged user when the test
// runs as root, for whom every file is readable; true when it passed.
bool AsOrdinaryUser(const std::function<bool()>& check)
{
    if (geteuid() != 0)
        return check();
    // The child works on a copy of the process, so a test failure recorded there would never reach
    // the parent. Only the exit code carries the result back.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: once the user id is no longer root, the process may not
        // switch its group any more.
        const bool switched = setgid(65534) == 0 && setuid(65534) == 0;
        // _exit ends the child without running exit handlers or flushing stdio buffers inherited
        // from the parent, which would otherwise run or print twice. A failed switch of user
        // counts as a failed check.
        _exit(switched && check() ? 0 : 1);
    }
    int status = 0;
    // The test for child > 0 comes first because a failed fork returns -1, and waitpid(-1) would
    // wait for whichever child there is. WIFEXITED makes a crash of the child count as a failure
    // too.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(Loading, OpenErrorsAddTheSystemsReason)
{
    CTempFile unreadable("locked.mp3");
    unreadable.Write({0xFF, 0xFB, 0x90, 0x64});
    // Mode 0 takes read permission even from the owner, but root ignores it, which is why the
    // cases run through AsOrdinaryUser.
    chmod(unreadable.Path().c_str(), 0);
    CTempFile pcm("pcm.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(1, 4, 0x10)}, {"data", {1, 2, 3, 4}}}));
    const std::string folder = std::filesystem::path(pcm.Path()).parent_path().string();
    // The reasons come from strerror instead of fixed text, so they match whatever wording the C
    // library uses. The last case opens without a system error and is refused for its content, so
    // its message ends after "can't open!".
    const struct {
        const char* what;
        std::string path;
        std::string reason;  // the second line; empty: none
    } cases[] = {
        {"missing", "/nonexistent/a.mp3", std::strerror(ENOENT)},
        {"a folder", folder, std::strerror(EISDIR)},
        {"no permission to read", unreadable.Path(), std::strerror(EACCES)},
        {"readable, but a RIFF form without MPEG audio", pcm.Path(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = c.path + "\ncan't open!" + (c.reason.empty() ? "" : "\n" + c.reason);
        EXPECT_TRUE(AsOrdinaryUser([&] {
            // A recorder of its own lets each case expect exactly one message, whether the check
            // runs in a child or directly in the test process.
            CRecordingServices own;
            CTestDoc doc(own, profile);
            const bool opened = doc.OnOpenDocument(c.path);
            if (opened || own.messages.size() != 1 || own.messages[0].text != expected) {
                // Text on stderr is visible from the child as well, where a failed expectation
                // would be lost with the process.
                std::fprintf(stderr, "opened %d, %zu messages: %s\n", opened, own.messages.size(),
                             own.messages.empty() ? "" : own.messages[0].text.c_str());
                return false;
            }
            return own.messages[0].icon == MessageIcon::Warning && own.recent.empty();
        }));
    }
}

TEST_F(Loading, MarkersComeFromTheMarkChunk)
{
    const auto syn1 = Syn1Records({FrameInfo{0, 44100, 26, 150, 1, 128, 26}, FrameInfo{3336, 44100, 52, 160, 1, 128, 26}});
    MarkerRecord noZero = Marker(1, MARKER_CUE_OUT, 7, "");
    // Fills the whole name field, leaving no terminating zero. The loader has to end the string
    // itself, so 99 characters come back.
    std::memset(noZero.name, 'z', sizeof noZero.name);
    auto marks = MarkChunk({Marker(0, MARKER_CUE_IN, 3, "Intro"), noZero});
    // Two records of 108 bytes make 216, so resizing to 250 leaves a tail of 34 bytes that must
    // not turn into a third marker.
    marks.resize(250, 0xEE);  // 34 bytes that are not a whole record
    CTempFile file("m.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"syn1", syn1}, {"mark", marks}}));
    CTestDoc doc(services, profile);
    ASSERT_TRUE(doc.OnOpenDocument(file.Path()));
    doc.Scan();
    ASSERT_EQ(doc.GetMarkerCount(), 2);
    EXPECT_EQ(doc.GetMarkerName(0), "Intro");
    EXPECT_EQ(doc.GetMarkers()[0].number, 3);
    EXPECT_EQ(doc.GetMarkerType(1), MARKER_CUE_OUT);
    EXPECT_EQ(doc.GetMarkerName(1), std::string(99, 'z'));
    EXPECT_EQ(services.uiRuns, 1) << "the records' release lets the user interface run";
    ASSERT_EQ(doc.GetFrameCount(), 2u);
    EXPECT_EQ(doc.GetEntry(1).Level(), 160);

    // More markers than a document holds: the first 1000 are taken, and the
    // user is told; so are markers beyond the last frame, which are dropped.
    std::vector<MarkerRecord> many;
    // Markers 0 to 997 alternate between frames 0 and 1; the rest sit at 5, past the last frame.
    // Of the first 1000 read, numbers 998 and 999 are dropped, which leaves 998. The ten after
    // them are never taken and so do not count as dropped.
    for (int i = 0; i < 1010; ++i)
        many.push_back(Marker(static_cast<uint32_t>(i < 998 ? i % 2 : 5), MARKER_PLAIN, static_cast<int16_t>(i), "m"));
    CTempFile big("b.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"syn1", syn1}, {"mark", MarkChunk(many)}}));
    // The first document may have left messages in the shared recorder, so the new ones are
    // counted from here.
    const size_t messagesBefore = services.messages.size();
    CTestDoc full(services, profile);
    ASSERT_TRUE(full.OnOpenDocument(big.Path()));
    full.Scan();
    EXPECT_TRUE(full.MarksCut());
    EXPECT_EQ(full.GetDroppedMarkers(), 2u);
    EXPECT_EQ(full.GetMarkerCount(), 998);
    // The records place no frame inside the file either (there is no data).
    ASSERT_EQ(services.messages.size(), messagesBefore + 3);
    EXPECT_EQ(services.messages[messagesBefore].text,
              big.Path() + "\nhas markers beyond its last frame; they were dropped.");
    EXPECT_EQ(services.messages[messagesBefore + 1].text,
              big.Path() + "\nhas a damaged frame index: frames it names that the file does not hold are silent.");
    EXPECT_EQ(services.messages[messagesBefore + 2].text,
              big.Path() + "\nholds more markers than the 1000 that were read.");
}

TEST_F(Loading, FilesOfMoreThan2To31BitsReportScaledProgress)
{
    // A sparse file of 300 MB: the records lie in front, the size decides.
    const uint64_t size = 300ull << 20;
    const auto syn1 = Syn1Records({FrameInfo{(size - 1000) * 8, 44100, 26, 150, 1, 128, 26}});
    CTempFile file("big.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"syn1", syn1}}));
    // truncate lengthens the file without writing its contents, so the test gets the size without
    // the cost of 300 MB of data.
    ASSERT_EQ(truncate(file.Path().c_str(), static_cast<off_t>(size)), 0);
    CTestDoc doc(services, profile);
    ASSERT_TRUE(doc.OnOpenDocument(file.Path()));
    EXPECT_EQ(services.progressHigh, static_cast<int32_t>(size * 8 / 65536));
    services.now += 1;  // a new second, so the step shows
    doc.Scan();
    ASSERT_FALSE(services.progressPositions.empty());
    // The last step reports where the final frame lies, not the end of the file: 1000 bytes before
    // it, which scales to 38399 instead of 38400.
    EXPECT_EQ(services.progressPositions.back(), static_cast<int32_t>((size - 1000) * 8 / 65536));
}

// The clock is services.now and moves only when the test advances it, so elapsed and remaining
// times are exact and nothing has to wait.
TEST(ProgressDlg, ChangesAtMostOncePerSecond)
{
    CRecordingServices services;
    CProgressDlg progress(services);
    progress.Start(0, 1000, "Loading x");
    // Start may already have recorded positions, so the check compares with this count and not
    // with zero.
    const size_t shown = services.progressPositions.size();
    progress.Step(100);
    EXPECT_EQ(services.progressPositions.size(), shown) << "same second: nothing changes";
    services.now += 1;
    progress.Step(0);
    EXPECT_EQ(services.lastElapsed, "00:00:01");
    EXPECT_EQ(services.lastRemaining, "") << "at the start position the remaining time stays empty";
    services.now += 9;
    // Remaining time is elapsed time multiplied by the part left over the part done: 10 s * 750 /
    // 250 = 30 s.
    progress.Step(250);  // a quarter in 10 s: 30 s to go
    EXPECT_EQ(services.lastElapsed, "00:00:10");
    EXPECT_EQ(services.lastRemaining, "00:00:30");
    services.now += 3600;
    // 1 + 9 + 3600 s have passed, or 01:00:10. At the halfway point the remaining time equals the
    // elapsed time.
    progress.Step(500);
    EXPECT_EQ(services.lastElapsed, "01:00:10");
    EXPECT_EQ(services.lastRemaining, "01:00:10");
    EXPECT_EQ(CProgressDlg::FormatSpan(3 * 3600 + 61), "03:01:01");
}

// The clipboard belongs to the fixture while the documents are locals of the tests, so a copied
// block can outlast the document it came from.
struct Clip : testing::Test {
    CRecordingServices services;
    CMemoryProfile profile;
    CInProcessClipboard clipboard;
};

TEST_F(Clip, FramesOutliveTheDocumentTheyCameFrom)
{
    // Held by pointer so that the test can destroy the source before anything is pasted.
    auto source = std::make_unique<CTestDoc>(services, profile);
    const std::string path = FixturePath("mpeg1-l3-48000-stereo-192k-notag.mp3");
    ASSERT_TRUE(source->OnOpenDocument(path));
    source->Scan();
    // Both ends of the range are included: 10 to 14 is five frames, and 3 to 3 below is one.
    CopyToClipboard(*source, clipboard, 10, 14);
    CopyToClipboard(*source, clipboard, 3, 3);  // replaces the first block
    ASSERT_EQ(clipboard.OurBlock()->count, 1u);
    CopyToClipboard(*source, clipboard, 10, 14);
    // From here only the clipboard's block keeps the frame table in use. If its entries held no
    // references of their own, the pastes below would read a destroyed table.
    source.reset();

    CTestDoc target(services, profile);
    EXPECT_EQ(PasteFromClipboard(target, clipboard, 0), 5u) << "an empty document skips the layer check";
    EXPECT_EQ(PasteFromClipboard(target, clipboard, 5), 5u);
    EXPECT_EQ(target.GetUndoCount(), 2u) << "each paste is one undo step";
    ASSERT_EQ(target.GetFrameCount(), 10u);
    EXPECT_EQ(target.GetEntry(0).Table()->GetPath(), path);
    EXPECT_EQ(target.GetEntry(0).sourceFrame, 10u);
    // Index 9 is the fifth frame of the second paste, so it shows source frame 14 again: the block
    // survives being pasted.
    EXPECT_EQ(target.GetEntry(9).sourceFrame, 14u);
    EXPECT_EQ(target.GetTimeAt(10), 10u * 24) << "48 kHz frames of 24 ms, measured in the source table";
}

TEST_F(Clip, DifferentLayersAreRefused)
{
    CTableHolder layer2(10, 100, LAYER_II);
    CTableHolder layer3(10, 100, LAYER_III);
    CTestDoc other(services, profile);
    ClipBlock block = MakeBlock(layer2.get(), {0, 1}, LAYER_II);
    other.Paste(block, 0);
    // Pasted frames stay valid after this, since the document keeps its own hold on the table; the
    // block still has to be freed by whoever made it.
    FreeClip(block);
    ASSERT_EQ(other.GetLayer(), LAYER_II);

    CTestDoc doc(services, profile);
    ClipBlock three = MakeBlock(layer3.get(), {0, 1, 2});
    doc.Paste(three, 0);
    FreeClip(three);
    CopyToClipboard(doc, clipboard, 0, 2);
    EXPECT_EQ(clipboard.OurBlock()->layer, LAYER_III);
    // A refusal returns 0, shows one message and leaves the two frames already there untouched.
    EXPECT_EQ(PasteFromClipboard(other, clipboard, 0), 0u);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "Different MPEG-Layer\ncan\u00B4t insert");
    EXPECT_EQ(other.GetFrameCount(), 2u);
    EXPECT_EQ(PasteFromClipboard(doc, clipboard, 3), 3u) << "the block is still there for its own layer";

    // Copying from a document without frames leaves the block empty, with a null frame list, so
    // users of a block have to check before reading entries.
    CTestDoc empty(services, profile);
    ClipBlock nothing;
    empty.CopyToClip(nothing, 0, 0);
    EXPECT_EQ(nothing.count, 0u);
    EXPECT_EQ(nothing.frames, nullptr);
}

} // namespace
