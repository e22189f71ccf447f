// Every change of a document is one step of the undo list: undone and
// redone, the saved file comes out byte for byte as before and after, and
// the modified mark follows whether the document is what was last saved.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "DocTestUtil.h"
#include "MarkerFiles.h"
#include "TempDir.h"
#include "TestUtil.h"

namespace {

struct Undo : testing::Test {
    CRecordingServices services;
    CMemoryProfile profile;
    CTempDir dir;
    int saves = 0;

    std::unique_ptr<CTestDoc> Open()
    {
        auto doc = std::make_unique<CTestDoc>(services, profile);
        EXPECT_TRUE(doc->OnOpenDocument(FixturePath("mpeg1-l3-44100-joint-128k.mp3")));
        doc->Scan();
        return doc;
    }
    // The RIFF file holds every frame with its level and the marker list.
    std::vector<uint8_t> Saved(CMireltaDoc& doc)
    {
        const std::string path = dir.Path() + "/saved" + std::to_string(++saves) + ".wav";
        EXPECT_TRUE(doc.SaveDocument(path, OutputKind::RiffBitstream, false));
        return ReadBytes(path);
    }
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = dir.Path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(Undo, EveryChangeIsOneStepThatComesBackByteForByte)
{
    const std::string labels = File("labels.txt", "0.3\t0.3\tverse\n0.5\t0.9\tchorus\n");
    const struct {
        const char* what;
        std::function<void(CTestDoc&)> change;
    } cases[] = {
        {"erase", [](CTestDoc& d) { d.EraseRange(10, 19); }},
        {"paste", [](CTestDoc& d) {
             ClipBlock block;
             d.CopyToClip(block, 30, 35);
             d.Paste(block, 5);
             FreeClip(block);
         }},
        {"fade in", [](CTestDoc& d) { d.FadeIn(0, 30); }},
        {"fade out", [](CTestDoc& d) { d.FadeOut(20, 38); }},
        {"auto fade: both ends", [](CTestDoc& d) { d.AutoFade(5, 39); }},
        {"fade deleted", [](CTestDoc& d) { d.ClearFade(0, 40); }},
        {"level down", [](CTestDoc& d) { d.FadeLevelDown(10, 12); }},
        {"level up", [](CTestDoc& d) { d.FadeLevelUp(28, 32); }},
        {"marker added", [](CTestDoc& d) { d.AddMarker(33, MARKER_CUE_OUT); }},
        {"marker removed", [](CTestDoc& d) { d.RemoveMarkerNear(20); }},
        {"marker renamed by typing", [](CTestDoc& d) {
             for (const char* typed : {"v", "ve", "ver", "vers", "verse"})
                 d.RenameMarker(1, typed);
         }},
        {"marker moved", [](CTestDoc& d) {
             d.BeginMarkerStep();
             d.RemoveMarkerNear(4);
             d.AddMarker(38, MARKER_CUE_IN);
             d.EndMarkerStep();
         }},
        {"markers at silences", [](CTestDoc& d) { d.AddMarkersAsOneStep({3, 9, 27}); }},
        {"markers imported", [&labels](CTestDoc& d) { EXPECT_TRUE(ImportMarkers(d, labels).error.empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = Open();
        ASSERT_GT(doc->GetFrameCount(), 40u);
        doc->AddMarker(4, MARKER_CUE_IN);
        doc->AddMarker(20, MARKER_PLAIN);
        doc->FadeOut(25, 40);
        const std::vector<uint8_t> before = Saved(*doc);
        EXPECT_FALSE(doc->IsModified());
        const size_t undo = doc->GetUndoCount();

        c.change(*doc);
        EXPECT_EQ(doc->GetUndoCount(), undo + 1) << "one step";
        EXPECT_TRUE(doc->IsModified());
        const std::vector<uint8_t> after = Saved(*doc);
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            doc->Undo();
            EXPECT_TRUE(doc->IsModified()) << "the file saved last is the changed one";
            EXPECT_EQ(Saved(*doc), before) << "round " << round;
            doc->Redo();
            EXPECT_TRUE(doc->IsModified());
            EXPECT_EQ(Saved(*doc), after) << "round " << round;
        }
    }
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(Undo, ModifiedMarkFollowsTheSavedState)
{
    auto doc = Open();
    EXPECT_FALSE(doc->IsModified()) << "just opened";
    doc->FadeLevelDown(0, 9);
    EXPECT_TRUE(doc->IsModified());
    doc->Undo();
    EXPECT_FALSE(doc->IsModified()) << "undone to what was opened";
    doc->Redo();
    EXPECT_TRUE(doc->IsModified());
    Saved(*doc);
    EXPECT_FALSE(doc->IsModified());
    doc->Undo();
    EXPECT_TRUE(doc->IsModified()) << "the opened state is not the saved one any more";
    doc->Redo();
    EXPECT_FALSE(doc->IsModified()) << "redone to what was saved";

    // Two steps of one command pass through a state of their own.
    doc->EraseOutside(10, 20);
    ASSERT_EQ(doc->GetUndoCount(), 3u);
    doc->Undo();
    EXPECT_TRUE(doc->IsModified()) << "half of erase outside undone";
    doc->Undo();
    EXPECT_FALSE(doc->IsModified());

    // A new change after an undo is a state never saved, even at the same depth.
    doc->Undo();
    doc->FadeLevelUp(0, 3);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Undo, TypingRenamesOneMarkerPerStep)
{
    auto doc = Open();
    doc->AddMarker(1, MARKER_PLAIN);
    doc->AddMarker(2, MARKER_PLAIN);
    const size_t base = doc->GetUndoCount();
    doc->RenameMarker(0, "a");
    doc->RenameMarker(0, "ab");
    doc->RenameMarker(0, "ab");  // no change, no step
    doc->RenameMarker(1, "c");
    doc->RenameMarker(1, "cd");
    doc->RenameMarker(0, "abc");  // another marker came between: a new step
    EXPECT_EQ(doc->GetUndoCount(), base + 3);
    doc->Undo();
    EXPECT_EQ(doc->GetMarkerName(0), "ab");
    doc->Undo();
    EXPECT_EQ(doc->GetMarkerName(1), "Marker 1");
    doc->Undo();
    EXPECT_EQ(doc->GetMarkerName(0), "Marker 0");
    // After an undo the next key starts a step of its own.
    doc->Redo();
    doc->RenameMarker(0, "abx");
    EXPECT_EQ(doc->GetUndoCount(), base + 2);

    // A marker step with nothing changed leaves no step.
    const size_t now = doc->GetUndoCount();
    doc->BeginMarkerStep();
    doc->RemoveMarkerNear(500);
    doc->EndMarkerStep();
    EXPECT_EQ(doc->GetUndoCount(), now);
}

TEST_F(Undo, LevelStepsKeepGainsExactlyAndReachTheDepth)
{
    auto doc = Open();
    for (size_t i = 0; i < kUndoDepth + 3; ++i)
        doc->FadeLevelDown(0, 5);
    EXPECT_EQ(doc->GetUndoCount(), kUndoDepth);
    while (doc->GetUndoCount() > 0)
        doc->Undo();
    // Three level steps fell off the end of the list: their effect stays.
    const float depth = 0.02f;
    EXPECT_NEAR(doc->GetEntry(0).gain, 1.0f - 3 * depth, 1e-5);
    EXPECT_EQ(doc->GetEntry(6).gain, 1.0f);
    EXPECT_FALSE(doc->PushLevelStep(doc->GetFrameCount(), doc->GetFrameCount() + 4)) << "outside the frames";
}

} // namespace
