// A document's life in the window as a person goes through it with keys,
// clicks and the file dialog: Save As makes the document the saved file,
// a file that cannot be shown leaves no window, the title marks changes,
// redo, the progress window and message boxes over the main window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "AppRig.h"
#include "CommandIds.h"
#include "FakeServices.h"
#include "MemoryProfile.h"
#include "ProgressDialog.h"
#include "RecentFileList.h"
#include "ShellTestUtil.h"
#include "TempDir.h"
#include "TimeFormat.h"

namespace {

const char kJoint[] = "mpeg1-l3-44100-joint-128k.mp3";

QString FixtureQ(const char* name)
{
    return QString::fromStdString(Fixture(name));
}

// The frame as the active window, so that its keys reach its commands.
void Activate(CMainFrame& frame)
{
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_EQ(QApplication::activeWindow(), &frame);
}

void Keys(AppRig& rig, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(rig.View(), static_cast<Qt::Key>(key), modifiers);
    AppRig::Settle();
}

// Answers the next file dialog as a person would: picks the file type
// (the index-th entry, by the arrow keys), types the path and presses
// Return. Call before the command that opens the dialog.
void AnswerFileDialog(const QString& path, int typeIndex = 0)
{
    QTimer::singleShot(0, [path, typeIndex] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no file dialog came up";
        // The dialog reads its folder in the background and fills in the
        // name when that is done: a person waits for it too.
        QTest::qWait(300);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        for (int i = types->currentIndex(); i < typeIndex; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        for (int i = types->currentIndex(); i > typeIndex; --i)
            QTest::keyClick(types, Qt::Key_Up);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, path);
        QApplication::processEvents();
        // The suggestions under the name go away with Escape.
        if (QCompleter* completer = name->completer(); completer && completer->popup()->isVisible())
            QTest::keyClick(completer->popup(), Qt::Key_Escape);
        EXPECT_EQ(name->text(), path);
        QTest::keyClick(name, Qt::Key_Return);
        QApplication::processEvents();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
            dialog->reject();
        }
    });
}

QStringList WindowMenuItems(AppRig& rig)
{
    QMenu* menu = rig.Commands().Menu("&Window");
    emit menu->aboutToShow();
    QStringList items;
    // The commands carry their ids; the list of windows follows them.
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->data().toInt() == 0)
            items << a->text();
    return items;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a RIFF file holds, read back by a document of its own.
struct Reread {
    uint32_t frames = 0;
    int markers = 0;
    bool plain = true;
};

Reread Read(const std::string& path)
{
    CRecordingServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    Reread r;
    if (!doc.OnOpenDocument(path))
        return r;
    doc.Scan();
    r.frames = doc.GetFrameCount();
    r.markers = doc.GetMarkerCount();
    r.plain = doc.LoadedPlainStream();
    return r;
}

TEST(DocumentWindow, SaveAsMakesTheDocumentTheSavedFileAndSaveKeepsItsKind)
{
    CTempDir dir;
    const std::string source = dir / "song.mp3";
    std::filesystem::copy_file(Fixture(kJoint), source);
    AppRig rig({QString::fromStdString(source)});
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    Activate(frame);
    // The first frame erased, two markers at the play head, by keys.
    Keys(rig, Qt::Key_Delete);
    Keys(rig, Qt::Key_Up, Qt::ControlModifier);
    Keys(rig, Qt::Key_Up, Qt::ControlModifier);
    CMireltaDoc& doc = rig.View()->GetDocument();
    ASSERT_EQ(doc.GetFrameCount(), 40u);
    ASSERT_EQ(doc.GetMarkerCount(), 2);
    EXPECT_EQ(frame.windowTitle(), "Mirelta - [song.mp3*]") << "changed, not saved";

    const std::string saved = dir / "song.wav";
    AnswerFileDialog(QString::fromStdString(saved), 1);  // "riff bitstream"
    ASSERT_TRUE(rig.Commands().Execute(ID_FILE_SAVE_AS));
    AppRig::Settle();
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
    const std::vector<uint8_t> bytes = ReadBytes(saved);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVE", 4), 0);
    EXPECT_EQ(Read(saved).markers, 2);

    // The document is the saved file now: path, titles, Window menu,
    // recent files.
    EXPECT_EQ(doc.GetPathName(), saved);
    EXPECT_EQ(frame.ActiveChild()->windowTitle(), "song.wav");
    EXPECT_EQ(frame.windowTitle(), "Mirelta - [song.wav]");
    EXPECT_EQ(WindowMenuItems(rig), QStringList({"&1 song.wav"}));
    ASSERT_GE(rig.app->RecentFiles().GetSize(), 1);
    EXPECT_EQ(rig.app->RecentFiles()[0], QString::fromStdString(saved));

    // A change and Ctrl+S: written as RIFF again, markers and all, without
    // the question about losing them.
    Keys(rig, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(doc.GetMarkerCount(), 3);
    EXPECT_EQ(frame.windowTitle(), "Mirelta - [song.wav*]");
    Keys(rig, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
    EXPECT_EQ(frame.windowTitle(), "Mirelta - [song.wav]");
    const Reread back = Read(saved);
    EXPECT_FALSE(back.plain);
    EXPECT_EQ(back.frames, 40u);
    EXPECT_EQ(back.markers, 3);
    EXPECT_EQ(Read(source).frames, 41u) << "the file opened first is untouched";

    // Opening the saved file comes back to its window.
    EXPECT_EQ(rig.app->OpenDocumentFile(QString::fromStdString(saved)), &doc);
    EXPECT_EQ(rig.DocumentCount(), 1u);

    // Save As a plain stream: the next Save is plain and asks about the
    // marker once more.
    const std::string plain = dir / "plain.mp3";
    AnswerFileDialog(QString::fromStdString(plain), 0);
    ASSERT_TRUE(rig.Commands().Execute(ID_FILE_SAVE_AS));
    AppRig::Settle();
    ASSERT_EQ(rig.messages.size(), 1) << rig.messages.join("|").toStdString();
    EXPECT_TRUE(rig.messages[0].endsWith("Ok to continue?"));
    EXPECT_TRUE(Read(plain).plain);
    EXPECT_EQ(frame.windowTitle(), "Mirelta - [plain.mp3]");
}

// A second window shows the document as it is: the load does not end
// again, so the kind chosen by Save As, the name, the recent files and the
// messages stay as they were.
// The `*` of the title through edit, undo, redo, save and undo by keys: it
// shows exactly while the document differs from the file last saved.
TEST(DocumentWindow, TitleMarkFollowsTheSavedStateThroughUndoAndRedo)
{
    CTempDir dir;
    const std::string source = dir / "song.mp3";
    std::filesystem::copy_file(Fixture(kJoint), source);
    AppRig rig({QString::fromStdString(source)});
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    Activate(frame);
    const QString clean = "Mirelta - [song.mp3]", changed = "Mirelta - [song.mp3*]";
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        uint32_t frames;
        const QString& title;
    } steps[] = {
        {"erase the first frame", Qt::Key_Delete, Qt::NoModifier, 40, changed},
        {"undo: as opened", Qt::Key_Z, Qt::ControlModifier, 41, clean},
        {"redo", Qt::Key_Y, Qt::ControlModifier, 40, changed},
        {"save", Qt::Key_S, Qt::ControlModifier, 40, clean},
        {"undo: the saved file differs", Qt::Key_Z, Qt::ControlModifier, 41, changed},
        {"redo: as saved", Qt::Key_Y, Qt::ControlModifier, 40, clean},
    };
    EXPECT_EQ(frame.windowTitle(), clean);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Keys(rig, step.key, step.modifiers);
        EXPECT_EQ(rig.View()->GetDocument().GetFrameCount(), step.frames);
        EXPECT_EQ(frame.windowTitle(), step.title);
    }
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
}

TEST(DocumentWindow, NewWindowKeepsWhatTheDocumentBecameAfterItsLoad)
{
    CTempDir dir;
    const std::string source = dir / "song.wav";
    {
        CRecordingServices services;
        CMemoryProfile profile;
        CMireltaDoc riff(services, profile);
        ASSERT_TRUE(riff.OnOpenDocument(Fixture(kJoint)));
        riff.Scan();
        ASSERT_TRUE(riff.SaveDocument(source, OutputKind::RiffBitstream, false));
    }
    AppRig rig({QString::fromStdString(source)});
    ASSERT_TRUE(rig.started);
    Activate(rig.Frame());
    CMireltaDoc& doc = rig.View()->GetDocument();
    ASSERT_FALSE(doc.LoadedPlainStream());
    const uint32_t frames = doc.GetFrameCount();

    const std::string plain = dir / "out.mp3";
    AnswerFileDialog(QString::fromStdString(plain), 0);  // "raw bitstream"
    ASSERT_TRUE(rig.Commands().Execute(ID_FILE_SAVE_AS));
    AppRig::Settle();
    const Reread saved = Read(plain);
    ASSERT_TRUE(saved.plain);
    rig.messages.clear();

    rig.Commands().Action(ID_WINDOW_NEW)->trigger();
    AppRig::Settle();
    ASSERT_EQ(rig.Frame().Children().size(), 2);
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
    EXPECT_EQ(doc.GetPathName(), plain);
    EXPECT_EQ(rig.Frame().ActiveChild()->windowTitle(), "out.mp3:2");
    EXPECT_EQ(rig.app->RecentFiles()[0], QString::fromStdString(plain));
    EXPECT_EQ(doc.GetFrameCount(), frames);

    // Frames erased in the new window and Ctrl+S: plain again.
    DragSelect(*rig.View(), 10, 20);
    Keys(rig, Qt::Key_Delete);
    const uint32_t erased = frames - doc.GetFrameCount();
    ASSERT_GT(erased, 0u);
    Keys(rig, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
    EXPECT_FALSE(doc.IsModified()) << "saved";
    const std::vector<uint8_t> bytes = ReadBytes(plain);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_NE(std::memcmp(bytes.data(), "RIFF", 4), 0);
    const Reread back = Read(plain);
    EXPECT_TRUE(back.plain);
    EXPECT_EQ(back.frames, saved.frames - erased);
}

// File > New: an empty window named "Untitled", without a word about a
// file; a second window of it reports nothing either.
TEST(DocumentWindow, FileNewMakesAnUntitledWindowWithoutAMessage)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    Activate(rig.Frame());
    QTest::keyClick(&rig.Frame(), Qt::Key_N, Qt::ControlModifier);
    AppRig::Settle();
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
    ASSERT_EQ(rig.Frame().Children().size(), 1);
    EXPECT_EQ(rig.Frame().ActiveChild()->windowTitle(), "Untitled");
    EXPECT_EQ(rig.Frame().windowTitle(), "Mirelta - [Untitled]");
    rig.Commands().Action(ID_WINDOW_NEW)->trigger();
    AppRig::Settle();
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
    EXPECT_EQ(rig.Frame().ActiveChild()->windowTitle(), "Untitled:2");
    EXPECT_EQ(rig.app->RecentFiles().GetSize(), 0);
}

TEST(DocumentWindow, AFileThatCannotBeShownLeavesNoWindow)
{
    CTempDir dir;
    const std::string text = dir / "notes.mp3";
    std::ofstream(text) << "These are not the frames you are looking for.\n";
    const std::string empty = dir / "empty.mp3";
    std::ofstream{empty};
    const std::string layer2 =
        std::filesystem::canonical(Fixture("mpeg1-l2-44100-stereo-192k.mp2")).string();
    const std::string folder = dir / "folder.mp3";
    std::filesystem::create_directory(folder);
    const struct {
        const char* what;
        std::string path;
        bool byDialog;  // else dropped on the window
        QString message;
    } cases[] = {
        {"a text file", text, true, QString::fromStdString(text) + " has a bad format."},
        {"an empty file", empty, true, QString::fromStdString(empty) + " has a bad format."},
        {"a Layer II file", layer2, true, QString::fromStdString(layer2) + " has a bad format."},
        {"a folder", folder, false, QString::fromStdString(folder) + "\ncan't open!\n" + std::strerror(EISDIR)},
    };
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    Activate(rig.Frame());
    CMireltaView* before = rig.View();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.messages.clear();
        const QString path = QString::fromStdString(c.path);
        if (c.byDialog) {
            AnswerFileDialog(path);
            ASSERT_TRUE(rig.Commands().Execute(ID_FILE_OPEN));
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&rig.Frame(), &enter);
            QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&rig.Frame(), &drop);
        }
        AppRig::Settle();
        ASSERT_EQ(rig.messages.size(), 1);
        EXPECT_EQ(rig.messages[0], c.message);
        EXPECT_EQ(rig.DocumentCount(), 1u);
        EXPECT_EQ(rig.Frame().Children().size(), 1) << "no empty window named after the file";
        EXPECT_EQ(rig.app->Documents().size(), 1u) << "the document went too";
        EXPECT_EQ(rig.View(), before);
        EXPECT_EQ(rig.Frame().windowTitle(), "Mirelta - [mpeg1-l3-44100-joint-128k.mp3]");
        EXPECT_NE(rig.app->RecentFiles()[0], path) << "no recent file";
        EXPECT_TRUE(rig.Commands().IsEnabled(ID_FILE_SAVE)) << "the window before is the active one";
    }
    // The bars speak for the window that stayed.
    DragSelect(*rig.View(), 3, 7);
    EXPECT_EQ(rig.Frame().InfoBar()->FieldText(CInfoBar::IDC_SELSTART),
              QString::fromStdString(FormatTime(rig.View()->GetDocument().GetTimeAt(3))));
}

TEST(DocumentWindow, AFileGoneFromTheRecentListSaysWhy)
{
    CTempDir dir;
    const std::string path = dir / "gone.mp3";
    std::filesystem::copy_file(Fixture(kJoint), path);
    AppRig rig({QString::fromStdString(path)});
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.Commands().Execute(ID_FILE_CLOSE));
    AppRig::Settle();
    std::filesystem::remove(path);
    ASSERT_EQ(rig.app->RecentFiles()[0], QString::fromStdString(path));
    QMenu* file = rig.Commands().Menu("&File");
    emit file->aboutToShow();
    // The first entry of the list, where the greyed placeholder was.
    QAction* first = nullptr;
    for (QAction* a : file->actions())
        if (a->objectName() == QStringLiteral("cmd%1").arg(ID_FILE_MRU_FILE1) && a->isVisible())
            first = a;
    ASSERT_NE(first, nullptr);
    first->trigger();
    AppRig::Settle();
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_EQ(rig.messages[0], QString::fromStdString(path) + "\ncan't open!\n" + std::strerror(ENOENT));
    EXPECT_TRUE(rig.Frame().Children().isEmpty());
    EXPECT_EQ(rig.app->RecentFiles().GetSize(), 0) << "the entry is taken off the list";
}

TEST(DocumentWindow, GermanOpenErrorKeepsTheSystemsReasonOnItsOwnLine)
{
    CTempDir dir;
    AppRig rig({}, QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(rig.started);
    EXPECT_EQ(rig.app->OpenDocumentFile(QString::fromStdString(dir.Path())), nullptr);
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_EQ(rig.messages[0],
              QString::fromStdString(dir.Path()) + "\nkann nicht geöffnet werden!\n" + std::strerror(EISDIR));
}

TEST(DocumentWindow, RedoByKeysAndToolButtonBringsTheStepBack)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    Activate(frame);
    CMireltaDoc& doc = rig.View()->GetDocument();
    QAction* redo = rig.Commands().Action(ID_EDIT_REDO);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->text(), "&Redo");
    EXPECT_EQ(redo->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    QWidget* button = frame.Band(IDR_MAINFRAME)->widgetForAction(redo);
    ASSERT_NE(button, nullptr) << "on the tool bar";
    EXPECT_FALSE(rig.Commands().IsEnabled(ID_EDIT_REDO)) << "nothing undone yet";
    EXPECT_EQ(WindowMenuItems(rig), QStringList({"&1 mpeg1-l3-44100-joint-128k.mp3"}));

    Keys(rig, Qt::Key_Up, Qt::ControlModifier);  // a marker on frame 0
    Keys(rig, Qt::Key_Delete);                   // which goes with the frame
    ASSERT_EQ(doc.GetFrameCount(), 40u);
    ASSERT_EQ(doc.GetMarkerCount(), 0);
    EXPECT_EQ(WindowMenuItems(rig), QStringList({"&1 mpeg1-l3-44100-joint-128k.mp3*"}));
    const uint32_t second = doc.GetEntry(0).sourceFrame;

    const struct {
        const char* what;
        std::function<void()> redoIt;
    } ways[] = {
        {"Ctrl+Y", [&] { Keys(rig, Qt::Key_Y, Qt::ControlModifier); }},
        {"Ctrl+Shift+Z", [&] { Keys(rig, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"the tool button", [&] {
             QTest::mouseClick(button, Qt::LeftButton);
             AppRig::Settle();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Keys(rig, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(doc.GetFrameCount(), 41u);
        ASSERT_EQ(doc.GetMarkerCount(), 1);
        EXPECT_TRUE(rig.Commands().IsEnabled(ID_EDIT_REDO));
        EXPECT_TRUE(button->isEnabled());
        way.redoIt();
        EXPECT_EQ(doc.GetFrameCount(), 40u);
        EXPECT_EQ(doc.GetEntry(0).sourceFrame, second);
        EXPECT_EQ(doc.GetMarkerCount(), 0);
        EXPECT_FALSE(rig.Commands().IsEnabled(ID_EDIT_REDO));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(frame.windowTitle(), "Mirelta - [mpeg1-l3-44100-joint-128k.mp3*]");
    }
    // A new edit after an undo: nothing left to redo.
    Keys(rig, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(rig.Commands().IsEnabled(ID_EDIT_REDO));
    Keys(rig, Qt::Key_Delete);
    EXPECT_FALSE(rig.Commands().IsEnabled(ID_EDIT_REDO));
    Keys(rig, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc.GetFrameCount(), 40u);
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
}

TEST(DocumentWindow, TitleStaysWhileAMessageBoxIsUp)
{
    CTempDir dir;
    const std::string path = dir / "x.mp3";
    std::filesystem::copy_file(Fixture(kJoint), path);
    AppRig rig({QString::fromStdString(path)});
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    Activate(frame);
    ASSERT_EQ(frame.windowTitle(), "Mirelta - [x.mp3]");
    // A real box over the window while the question is asked.
    QStringList titles;
    rig.whileMessage = [&](const QString& text) {
        QMessageBox box(QMessageBox::Question, "Mirelta", text, QMessageBox::Ok | QMessageBox::Cancel, &frame);
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        AppRig::Settle();
        titles << frame.windowTitle();
    };
    rig.answer = MessageAnswer::Cancel;
    // Save As onto the file itself: "already exists", cancelled.
    AnswerFileDialog(QString::fromStdString(path));
    ASSERT_TRUE(rig.Commands().Execute(ID_FILE_SAVE_AS));
    AppRig::Settle();
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], "Mirelta - [x.mp3]");
    Activate(frame);
    AppRig::Settle();
    EXPECT_EQ(frame.windowTitle(), "Mirelta - [x.mp3]");
}

TEST(DocumentWindow, ProgressWindowShowsOverTheMainWindowWithItsFields)
{
    // Every look at the progress window while it shows, from the start of
    // the program on.
    struct Look {
        bool frameShown;
        QPoint offCentre;
        QString elapsed, remaining;
        int width;
    };
    std::vector<Look> looks;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<CProgressDialog*>(w);
            if (!progress || !progress->isVisible())
                continue;
            QWidget* owner = progress->parentWidget();
            looks.push_back({owner->isVisible(),
                             progress->frameGeometry().center() - owner->frameGeometry().center(),
                             progress->ElapsedText(), progress->RemainingText(), progress->width()});
        }
    });
    watch.start();
    AppRig rig({FixtureQ("mpeg1-l3-44100-stereo-128k-busy.mp3")});
    watch.stop();
    ASSERT_TRUE(rig.started);
    ASSERT_FALSE(looks.empty()) << "the load showed its progress";
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    for (const Look& look : looks) {
        EXPECT_TRUE(look.frameShown) << "the main window comes first";
        EXPECT_LE(look.offCentre.manhattanLength(), 4) << look.offCentre.x() << "," << look.offCentre.y();
        EXPECT_TRUE(time.match(look.elapsed).hasMatch()) << look.elapsed.toStdString();
        EXPECT_TRUE(time.match(look.remaining).hasMatch()) << look.remaining.toStdString();
        EXPECT_GE(look.width, 200) << "laid out before it was placed";
    }
}

} // namespace
