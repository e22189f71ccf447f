// Marker > Import markers... and Export markers..., and the chapters check
// box of Save As, used through the menu bar and the file dialog with mouse
// and keyboard.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "AppRig.h"
#include "MenuClicks.h"
#include "CommandIds.h"
#include "ShellTestUtil.h"
#include "TempDir.h"
#include "chapters/FfprobeChapters.h"

namespace {

// Each test runs the real application and checks what is left afterwards: the document's markers,
// the recorded messages, the profile or the file written. The order is the same throughout:
// WhenDialogOpens arms a callback, then ChooseFromMenu opens the file dialog, and the callback
// fills it in through TypeNameAndAccept while that dialog is modal. Checks after ChooseFromMenu
// therefore rely on the dialog having closed before it returns. Questions the program asks are
// answered from the rig's answer, so it has to be set before the menu is used.
const char kJoint[] = "mpeg1-l3-44100-joint-128k.mp3";

// Looks for the file dialog until it is up, then `use` fills it in as a
// person would.
void UseDialogOnceUp(const std::function<void(QFileDialog&)>& use)
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
        // The timer fires after this call has returned, so the lambda holds its own copy of the
        // callback instead of a reference.
        QTimer::singleShot(20, [use] { UseDialogOnceUp(use); });
        return;
    }
    use(*dialog);
}

// Has to be called before the menu command: the timer then fires inside an event loop that runs
// while the dialog is up, when the test itself is held in ChooseFromMenu.
void WhenDialogOpens(std::function<void(QFileDialog&)> use)
{
    QTimer::singleShot(0, [use] { UseDialogOnceUp(use); });
}

// Clicks into the name field, types `path` over what it holds and presses
// Enter; again, as a person would, when the dialog was still looking the
// name up and did not take the first one.
void TypeNameAndAccept(QFileDialog& dialog, const QString& path)
{
    // The object name belongs to Qt's own dialog widgets; a native platform dialog has no such
    // child, and the assertion below would fail.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton);
    // Save As may already propose a name, so the whole text is selected and deleted before typing.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, path);
    // Up to three presses of Enter, each waiting at most 2 s for the focus and then 1 s for the
    // dialog to go; the loop ends as soon as it has closed.
    for (int attempt = 0; attempt < 3 && dialog.isVisible(); ++attempt) {
        QTest::qWaitFor([&] { return name->hasFocus(); }, 2000);
        QTest::keyClick(name, Qt::Key_Return);
        QTest::qWaitFor([&] { return !dialog.isVisible(); }, 1000);
    }
    if (dialog.isVisible()) {
        // Closing it ends the modal loop, so the test gets control back and fails instead of
        // hanging.
        dialog.reject();
        FAIL() << "the dialog does not take " << path.toStdString();
    }
}

TEST(MarkerFilesUi, SaveAsWritesChaptersWhenTheBoxIsTickedAndRemembersIt)
{
    AppRig rig({QString::fromStdString(Fixture(kJoint))});
    ASSERT_TRUE(rig.started);
    CTempDir dir;
    CMireltaDoc& doc = rig.View()->GetDocument();
    doc.AddNamedMarker(6, MARKER_CUE_IN, "Erstes");
    doc.AddNamedMarker(21, MARKER_CUE_IN, "Zweites");
    // A full path, because this document is opened from the fixture's own folder and the output
    // belongs in the temporary one.
    const QString out = QString::fromStdString(dir / "chapters.mp3");
    bool wasTicked = true;
    WhenDialogOpens([&](QFileDialog& dialog) {
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("chapters"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        wasTicked = box->isChecked();
        // Clicked near the left edge, on the tick square: the middle of a wide check box can lie
        // beyond its label, where a click does nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        TypeNameAndAccept(dialog, out);
    });
    ChooseFromMenu(rig, "&File", ID_FILE_SAVE_AS);
    EXPECT_FALSE(wasTicked) << "a file without chapters, nothing remembered yet";
    const std::vector<ProbedChapter> chapters = FfprobeChapters(out.toStdString());
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].title, "Erstes");
    // Frame 21 has 20 sounding frames before it, as the Info frame takes no time: 20 * 1152 =
    // 23040 samples at 44.1 per ms are 522.4, rounded to 522 ms.
    EXPECT_EQ(chapters[1].startMs, std::lround(20 * 1152.0 / 44.1));
    // The default of -1 is neither state of the box, so an entry that was never written fails here
    // too.
    EXPECT_EQ(rig.app->Profile().GetInt("Settings", "Chapters", -1), 1);

    // The next Save As starts ticked; accepted as it is.
    const QString again = QString::fromStdString(dir / "again.mp3");
    WhenDialogOpens([&](QFileDialog& dialog) {
        wasTicked = dialog.findChild<QCheckBox*>(QStringLiteral("chapters"))->isChecked();
        TypeNameAndAccept(dialog, again);
    });
    ChooseFromMenu(rig, "&File", ID_FILE_SAVE_AS);
    // The first dialog left this false, so true can only come from the second one.
    EXPECT_TRUE(wasTicked);
    EXPECT_EQ(FfprobeChapters(again.toStdString()).size(), 2u);
}

// The file dialogs start in the document's folder: a name is enough.
TEST(MarkerFilesUi, ImportACueSheetAndHearWhatWasLeftOut)
{
    CTempDir dir;
    std::filesystem::copy_file(Fixture(kJoint), dir / kJoint);
    AppRig rig({QString::fromStdString(dir / kJoint)});
    ASSERT_TRUE(rig.started);
    const std::string cue = dir / "sheet.cue";
    // The temporary stream closes at the end of the statement, so the sheet is complete before the
    // import. Its times are minutes, seconds and 75ths: 00:00:10 is 0.133 s and 00:00:50 is 0.667
    // s, while 01:00:00 is a full minute, past the end of the recording.
    std::ofstream(cue) << "FILE \"" << kJoint << "\" MP3\n"
                       << "  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    INDEX 01 00:00:10\n"
                       << "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n    INDEX 01 00:00:50\n"
                       << "  TRACK 03 AUDIO\n    TITLE \"Drei\"\n    INDEX 01 01:00:00\n";
    EXPECT_FALSE(rig.Commands().IsEnabled(ID_MARKER_EXPORT)) << "no markers to export";
    WhenDialogOpens([&](QFileDialog& dialog) { TypeNameAndAccept(dialog, QStringLiteral("sheet.cue")); });
    ChooseFromMenu(rig, "&Marker", ID_MARKER_IMPORT);
    const CMireltaDoc& doc = rig.View()->GetDocument();
    ASSERT_EQ(doc.GetMarkerCount(), 2);
    EXPECT_EQ(doc.GetMarkerName(1), "Zwei");
    EXPECT_EQ(doc.GetMarkerType(1), MARKER_CUE_IN);
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_TRUE(rig.messages[0].contains("track 3")) << rig.messages[0].toStdString();
    EXPECT_TRUE(rig.messages[0].startsWith("2 markers were added from sheet.cue; 1 entries were left out"))
        << rig.messages[0].toStdString();
}

// A sheet made for another rip of the recording: the window asks, and
// takes its times only when told to.
TEST(MarkerFilesUi, ASheetForAnotherFileIsAskedAbout)
{
    CTempDir dir;
    std::filesystem::copy_file(Fixture(kJoint), dir / kJoint);
    AppRig rig({QString::fromStdString(dir / kJoint)});
    ASSERT_TRUE(rig.started);
    std::ofstream(dir / "rip.cue") << "FILE \"Other Rip.flac\" WAVE\n"
                                   << "  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    INDEX 01 00:00:10\n"
                                   << "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n    INDEX 01 00:00:50\n";
    const CMireltaDoc& doc = rig.View()->GetDocument();
    const QString question = QStringLiteral("rip.cue is for Other Rip.flac; import its times anyway?");

    rig.answer = MessageAnswer::No;
    WhenDialogOpens([&](QFileDialog& dialog) { TypeNameAndAccept(dialog, QStringLiteral("rip.cue")); });
    ChooseFromMenu(rig, "&Marker", ID_MARKER_IMPORT);
    EXPECT_EQ(doc.GetMarkerCount(), 0);
    // Refusing still gives a report after the question, with both tracks counted as left out.
    ASSERT_EQ(rig.messages.size(), 2);
    EXPECT_EQ(rig.messages[0], question);
    EXPECT_TRUE(rig.messages[1].startsWith("0 markers were added from rip.cue; 2 entries were left out"))
        << rig.messages[1].toStdString();

    rig.messages.clear();
    rig.answer = MessageAnswer::Yes;
    WhenDialogOpens([&](QFileDialog& dialog) { TypeNameAndAccept(dialog, QStringLiteral("rip.cue")); });
    ChooseFromMenu(rig, "&Marker", ID_MARKER_IMPORT);
    // Exactly the question and nothing after it: with every entry taken there is no report.
    EXPECT_EQ(rig.messages, QStringList{question});
    ASSERT_EQ(doc.GetMarkerCount(), 2);
    EXPECT_EQ(doc.GetMarkerName(1), "Zwei");
}

// In German the reasons are German too, the place and the values kept.
TEST(MarkerFilesUi, ReasonsForLeftOutEntriesInTheUsersLanguage)
{
    CTempDir dir;
    std::filesystem::copy_file(Fixture(kJoint), dir / kJoint);
    AppRig rig({QString::fromStdString(dir / kJoint)}, QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(rig.started);
    std::ofstream(dir / "sheet.cue") << "FILE \"" << kJoint << "\" MP3\n"
                                     << "  TRACK 01 AUDIO\n    INDEX 01 00:00:10\n"
                                     << "  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n";
    WhenDialogOpens([&](QFileDialog& dialog) { TypeNameAndAccept(dialog, QStringLiteral("sheet.cue")); });
    ChooseFromMenu(rig, "&Marker", ID_MARKER_IMPORT);
    ASSERT_EQ(rig.messages.size(), 1);
    // Anchored at both ends, so one reason and no more may follow the heading. The recording's
    // length is left open as digits and dots, and the seconds keep a decimal point even in German.
    static const QRegularExpression form(
        "^1 Marker wurden aus sheet.cue hinzugef\u00fcgt; 1 Eintr\u00e4ge wurden ausgelassen:\n"
        "Titel 2: 60\\.000000 s liegt hinter dem Ende \\([0-9.]+ s\\)$");
    EXPECT_TRUE(form.match(rig.messages[0]).hasMatch()) << rig.messages[0].toStdString();
}

// Runs the command through the shell and joins what it prints, in pieces of at most 255
// characters. The callers add 2>&1, so a tool's error text ends up in the failed comparison. If no
// pipe can be opened the result is empty.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pipe)
        pclose(pipe);
    return out;
}

// A cue sheet holds the tracks Export tracks makes: with plain markers one
// starts at 0:00 in front of the first, titled in the user's language.
TEST(MarkerFilesUi, ExportWritesTheTracksAsACueSheet)
{
    CTempDir dir;
    std::filesystem::copy_file(Fixture(kJoint), dir / kJoint);
    AppRig rig({QString::fromStdString(dir / kJoint)}, QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(rig.started);
    CMireltaDoc& doc = rig.View()->GetDocument();
    doc.AddNamedMarker(11, MARKER_PLAIN, "Hier");
    // Typed without an extension; the file is then expected as sheet.cue.
    WhenDialogOpens([&](QFileDialog& dialog) { TypeNameAndAccept(dialog, QStringLiteral("sheet")); });
    ChooseFromMenu(rig, "&Marker", ID_MARKER_EXPORT);
    const std::string sheet = dir / "sheet.cue";
    EXPECT_EQ(CommandOutput("cueprint -d '%N' '" + sheet + "' 2>&1"), "2");
    // Frame 11 plays from 10 frames in (the Info frame takes no time):
    // 0.261 s, 20 of 1/75 s.
    EXPECT_EQ(CommandOutput("cuebreakpoints '" + sheet + "' 2>&1"), "0:00.20\n");
    std::ifstream in(sheet);
    // The extra parentheses around the first argument make this a variable; without them it would
    // declare a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(std::string("FILE \"") + kJoint + "\" MP3\n  TRACK 01 AUDIO\n    TITLE \"Titel 1\"\n"
                        "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Hier\"\n"),
              std::string::npos)
        << text;
}

TEST(MarkerFilesUi, ExportChoosesTheLabelFileKindFromTheFilter)
{
    CTempDir dir;
    std::filesystem::copy_file(Fixture(kJoint), dir / kJoint);
    AppRig rig({QString::fromStdString(dir / kJoint)});
    ASSERT_TRUE(rig.started);
    CMireltaDoc& doc = rig.View()->GetDocument();
    doc.AddNamedMarker(4, MARKER_PLAIN, "Hier");
    WhenDialogOpens([&](QFileDialog& dialog) {
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setFocus();
        // The name typed next has no extension, so the filter alone decides between the two kinds
        // and gives labels.txt.
        QTest::keyClick(types, Qt::Key_Down);   // from the cue sheet to the label file
        TypeNameAndAccept(dialog, QStringLiteral("labels"));
    });
    ChooseFromMenu(rig, "&Marker", ID_MARKER_EXPORT);
    std::ifstream in(dir / "labels.txt");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    char expected[64];
    // Frame 4 starts after 3 sounding frames: 3456 / 44100 is 0.078367 s. Start and end are equal
    // because a marker is a point, not a stretch.
    std::snprintf(expected, sizeof expected, "%.6f\t%.6f\tHier", 3 * 1152.0 / 44100, 3 * 1152.0 / 44100);
    EXPECT_EQ(line, expected);
}

} // namespace
