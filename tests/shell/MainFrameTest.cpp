// The editor's window as a whole: opening files by every route, titles,
// bars, commands and their states, bands, status-bar prompts, colours,
// several windows, closing, and the German menu bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSet>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUrl>

#include "AppRig.h"
#include "AudioBar.h"
#include "CommandIds.h"
#include "InfoBar.h"
#include "MdiClientWnd.h"
#include "MireltaView.h"
#include "ProgressDialog.h"
#include "RecentFileList.h"
#include "ShellTestUtil.h"
#include "TimeFormat.h"

namespace {

// 41 frames of MPEG-1 Layer III. The frame counts, selections and bar texts expected below depend
// on this file.
const char kJoint[] = "mpeg1-l3-44100-joint-128k.mp3";

QString FixtureQ(const char* name)
{
    return QString::fromStdString(Fixture(name));
}

TEST(MainFrame, OpensAFileFromTheCommandLine)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.DocumentCount(), 1u);
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
    CMainFrame& frame = rig.Frame();
    EXPECT_EQ(frame.windowTitle(), "Mirelta - [mpeg1-l3-44100-joint-128k.mp3]");
    CChildFrame* child = frame.ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle(), "mpeg1-l3-44100-joint-128k.mp3");
    EXPECT_TRUE(child->isMaximized()) << "the first document window of a run opens maximised";

    const CMireltaDoc& doc = rig.View()->GetDocument();
    EXPECT_EQ(doc.GetFrameCount(), 41u);
    // Frames count from 0, so the last of 41 is 40. The time at index 41, used for the total
    // below, is therefore the end of the last frame.
    EXPECT_EQ(rig.View()->GetLastFrame(), 40u);
    EXPECT_EQ(g_activeView, rig.View());

    CAudioBar& audio = *frame.AudioBar();
    EXPECT_EQ(audio.FieldText(CAudioBar::IDC_VERSION), "1");
    EXPECT_EQ(audio.FieldText(CAudioBar::IDC_LAYER), "3");
    EXPECT_EQ(audio.FieldText(CAudioBar::IDC_MODE), "joint stereo");
    EXPECT_EQ(audio.FieldText(CAudioBar::IDC_BITRATE), "128");
    EXPECT_EQ(audio.FieldText(CAudioBar::IDC_SAMPLERATE), "44100");
    CInfoBar& info = *frame.InfoBar();
    EXPECT_EQ(info.FieldText(CInfoBar::IDC_TOTAL), QString::fromStdString(FormatTime(doc.GetTimeAt(41))));
    EXPECT_EQ(info.FieldText(CInfoBar::IDC_POSITION), "00:00.000");

    // The load showed its progress under the file's full path and is done.
    const QString path = QFileInfo(FixtureQ(kJoint)).absoluteFilePath();
    // The progress window is only hidden after the load, not destroyed, so its last title can
    // still be read.
    EXPECT_FALSE(frame.ProgressWindow()->isVisible());
    EXPECT_EQ(frame.ProgressWindow()->windowTitle(), "Loading " + path);
    EXPECT_EQ(rig.app->RecentFiles().GetSize(), 1);
    EXPECT_EQ(rig.app->RecentFiles()[0], path);
    // The entry is already in the profile while the editor runs; it does not wait for the exit.
    EXPECT_EQ(rig.app->Profile().GetString("recent file list", "file1", ""), path.toStdString());

    // Restored, the main window's title names the document itself.
    child->showNormal();
    AppRig::Settle();
    EXPECT_EQ(frame.windowTitle(), "Mirelta - mpeg1-l3-44100-joint-128k.mp3");
    // Both directions are tried, because the brackets around the name must come and go with the
    // maximised state.
    child->showMaximized();
    AppRig::Settle();
    EXPECT_EQ(frame.windowTitle(), "Mirelta - [mpeg1-l3-44100-joint-128k.mp3]");
}

TEST(MainFrame, StartsWithoutAnyDocument)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    EXPECT_EQ(rig.DocumentCount(), 0u);
    EXPECT_TRUE(rig.Frame().Children().isEmpty()) << "never an empty Untitled window at start";
    EXPECT_EQ(rig.Frame().windowTitle(), "Mirelta");
    // Commands that need a document, a view or a selection. With no window open they must be grey,
    // not fail when used.
    for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_EDIT_CLEAR_ALL,
                   ID_EDIT_UNSELECT, ID_ZOOM_IN, ID_ZOOM_NORMAL, ID_ZOOM_OUT, ID_PLAY_TO_SELECTION, ID_PLAY_ALL,
                   ID_PLAY_STOP, ID_PLAY_PAUSE, ID_PLAY_LOOP, ID_MARKER_SET, ID_MARKER_CUE_IN, ID_MARKER_PLAIN,
                   ID_MARKER_CUE_OUT, ID_FADE_IN, ID_FADE_OUT, ID_FADE_AUTO, ID_FADE_DELETE, ID_FADE_CURVE1,
                   ID_FADE_DOWN, ID_FADE_UP, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE, ID_FILE_PRINT,
                   ID_WINDOW_NEW, ID_WINDOW_CASCADE})
        EXPECT_FALSE(rig.Commands().IsEnabled(id)) << id;
    // Commands that work on the application or its frame, so they stay available without a
    // document.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_VIEW_TOOLBAR, ID_VIEW_PLAYBAR, ID_VIEW_AUDIOBAR, ID_VIEW_INFOBAR,
                   ID_VIEW_STATUS_BAR, ID_COLOR_STREAM_AMPLITUDE, ID_COLOR_CUTEDGE, ID_APP_ABOUT, ID_APP_EXIT,
                   ID_FILE_PRINT_SETUP})
        EXPECT_TRUE(rig.Commands().IsEnabled(id)) << id;
    // Greyed commands do nothing, even when asked directly.
    EXPECT_FALSE(rig.Commands().Execute(ID_ZOOM_IN));
    for (int id : {CAudioBar::IDC_VERSION, CAudioBar::IDC_MODE})
        EXPECT_EQ(rig.Frame().AudioBar()->FieldText(id), "");
}

TEST(MainFrame, CommandsFollowTheActiveViewsState)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    CMireltaView* view = rig.View();
    ASSERT_NE(view, nullptr);
    // 41 frames fit: Zoom out greyed, Zoom in not.
    EXPECT_FALSE(rig.Commands().IsEnabled(ID_ZOOM_OUT));
    EXPECT_TRUE(rig.Commands().IsEnabled(ID_ZOOM_IN));
    EXPECT_FALSE(rig.Commands().IsEnabled(ID_EDIT_UNSELECT)) << "an empty selection";
    EXPECT_FALSE(rig.Commands().IsEnabled(ID_FADE_IN));
    EXPECT_TRUE(rig.Commands().IsEnabled(ID_FILE_SAVE));
    EXPECT_TRUE(rig.Commands().IsChecked(ID_FADE_CURVE1));
    DragSelect(*view, 5, 20);
    EXPECT_TRUE(rig.Commands().IsEnabled(ID_EDIT_UNSELECT));
    EXPECT_TRUE(rig.Commands().IsEnabled(ID_FADE_IN));
    EXPECT_TRUE(rig.Commands().Execute(ID_EDIT_UNSELECT));
    // Unselecting pulls the end back to frame 5, where the drag began. Start and end are then
    // equal, which counts as an empty selection and greys the command again.
    EXPECT_EQ(view->GetSelEnd(), 5u);
    EXPECT_FALSE(rig.Commands().IsEnabled(ID_EDIT_UNSELECT));
    // Zoom in through the command, up to the limit.
    int steps = 0;
    // The bound of 20 only ends the loop should the command never grey out; the check on the
    // visible frames below then tells whether zooming had an effect.
    while (rig.Commands().IsEnabled(ID_ZOOM_IN) && steps < 20) {
        EXPECT_TRUE(rig.Commands().Execute(ID_ZOOM_IN));
        ++steps;
    }
    EXPECT_LT(view->GetVisibleFrames(), 20u);
    EXPECT_TRUE(rig.Commands().IsEnabled(ID_ZOOM_OUT));
    // Goes back to one pixel per frame in a single command, however many steps the loop above
    // took.
    EXPECT_TRUE(rig.Commands().Execute(ID_ZOOM_NORMAL));
    EXPECT_EQ(view->GetPixelsPerFrame(), 1.0);
    // Loop mode is a check toggle of the view; the curves are the document's.
    EXPECT_TRUE(rig.Commands().Execute(ID_PLAY_LOOP));
    EXPECT_TRUE(rig.Commands().IsChecked(ID_PLAY_LOOP));
    EXPECT_TRUE(rig.Commands().Execute(ID_FADE_CURVE3));
    EXPECT_TRUE(rig.Commands().IsChecked(ID_FADE_CURVE3));
    EXPECT_FALSE(rig.Commands().IsChecked(ID_FADE_CURVE1));
}

TEST(MainFrame, AcceleratorsReachTheActiveView)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    QAction* zoomIn = rig.Commands().Action(ID_ZOOM_IN);
    ASSERT_NE(zoomIn, nullptr);
    EXPECT_EQ(zoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Right));
    // Triggers the action itself rather than sending the key, so the shortcut is compared
    // separately above. One step doubles the scale from 1 to 2 pixels per frame.
    zoomIn->trigger();
    EXPECT_EQ(rig.View()->GetPixelsPerFrame(), 2.0);
}

TEST(MainFrame, BandsInTheirOrderAndTheViewToggles)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    // Direct children only, so that a tool bar nested inside a band is not taken for a band of its
    // own.
    QList<QToolBar*> bands = frame.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    // Children come in no order that says where they are on screen, so they are sorted as one
    // reads: by row, then from left to right. The expected list thus holds wherever the rows
    // break.
    std::sort(bands.begin(), bands.end(), [](QToolBar* a, QToolBar* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList order;
    for (QToolBar* band : bands) {
        EXPECT_TRUE(band->isVisible()) << band->objectName().toStdString();
        order << band->objectName();
    }
    EXPECT_EQ(order, QStringList({"band128", "band264", "band149", "band26658", "band26659", "band26656",
                                  "band26657", "band157", "band103"}));
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_PLAYBAR, ID_VIEW_ZOOMBAR, ID_VIEW_AUDIOBAR, ID_VIEW_INFOBAR,
                   ID_VIEW_FADEBAR, ID_VIEW_MARKERBAR, ID_VIEW_STATUS_BAR})
        EXPECT_TRUE(rig.Commands().IsChecked(id)) << id;

    QToolBar* audioBand = frame.Band(CAudioBar::IDD);
    // Taken before hiding. Hiding one band may move its neighbours, and showing it again has to
    // restore this exact rectangle.
    const QRect before = audioBand->geometry();
    EXPECT_TRUE(rig.Commands().Execute(ID_VIEW_AUDIOBAR));
    AppRig::Settle();
    EXPECT_FALSE(frame.AudioBar()->isVisible());
    EXPECT_TRUE(frame.InfoBar()->isVisible());
    EXPECT_FALSE(rig.Commands().IsChecked(ID_VIEW_AUDIOBAR));
    EXPECT_TRUE(rig.Commands().Execute(ID_VIEW_AUDIOBAR));
    AppRig::Settle();
    EXPECT_TRUE(frame.AudioBar()->isVisible());
    EXPECT_TRUE(rig.Commands().IsChecked(ID_VIEW_AUDIOBAR));
    EXPECT_EQ(audioBand->geometry(), before) << "back in its old place";

    EXPECT_TRUE(rig.Commands().Execute(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(rig.Commands().IsChecked(ID_VIEW_STATUS_BAR));
}

// Every band of `frame` lies inside it at its full size, and every label on
// a band shows its whole text.
void ExpectBandsFit(CMainFrame& frame)
{
    for (QToolBar* band : frame.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A hidden band has no part in the layout, so its geometry tells nothing about the fit.
        if (!band->isVisible())
            continue;
        const std::string name = band->objectName().toStdString();
        EXPECT_LE(band->geometry().right(), frame.width()) << name;
        // A band can lie inside the window and still be too narrow for its controls. Its size hint
        // is the width they ask for, so anything less means it was squeezed.
        EXPECT_GE(band->width(), band->sizeHint().width()) << name << " squeezed";
        for (QLabel* label : band->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                // A QLabel cuts a text that is too long without any sign of it. The text is
                // therefore measured in the label's own font and compared with the room inside its
                // margins.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                    << name << ": '" << label->text().toStdString() << "' is cut";
            }
        }
    }
}

// The rows the visible bands take.
int BandRows(CMainFrame& frame)
{
    // Bands in one row share their top, so the number of different tops is the number of rows:
    // tops of 20, 20 and 48 make 2.
    QSet<int> tops;
    for (QToolBar* band : frame.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (band->isVisible())
            tops.insert(band->y());
    return static_cast<int>(tops.size());
}

// In both languages, from a narrow window to a wide one.
TEST(MainFrame, BandsWrapToFitTheWindowAndShowTheirWholeTexts)
{
    // The language is fixed when the application starts, so each one gets a rig of its own. The
    // texts differ in length, and with them the widths the bands need.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        AppRig rig({FixtureQ(kJoint)}, locale);
        ASSERT_TRUE(rig.started);
        CMainFrame& frame = rig.Frame();
        // The longest times the fields show: a file of almost 100 hours.
        frame.InfoBar()->SetTotal(100 * 3600 * 1000 - 1);
        // 359999999 ms, one below 100 hours, as for the total above. Both fields are filled before
        // the first resize, so each width is tried with the long texts.
        frame.InfoBar()->SetSelLength(100 * 3600 * 1000 - 1);
        // Not in rising order: the last step goes from 2200 down to 1100, so the bands must also
        // wrap again after they had been laid out in few rows.
        for (int width : {640, 1024, 1280, 1600, 2200, 1100}) {
            SCOPED_TRACE(locale.name().toStdString() + " at " + std::to_string(width) + " px");
            frame.resize(width, 700);
            AppRig::Settle();
            ExpectBandsFit(frame);
            // Reached after narrower widths, so this also shows that row breaks made for a narrow
            // window are taken out again.
            if (width >= 2200) {
                EXPECT_LE(BandRows(frame), 2) << "a wide window keeps the bands in few rows";
            }
        }
    }
}

// A band hidden in a wide window and shown again in a narrow one finds room.
TEST(MainFrame, ABandShownAgainWrapsToFit)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    frame.resize(2200, 700);
    AppRig::Settle();
    // The number of rows before any band was hidden, which the end of the test must reach again.
    const int wideRows = BandRows(frame);
    for (int command : {ID_VIEW_INFOBAR, ID_VIEW_AUDIOBAR, ID_VIEW_MARKERBAR}) {
        SCOPED_TRACE(command);
        frame.resize(2200, 700);
        AppRig::Settle();
        // This first run of the toggle hides the band while the window is wide. The second, after
        // the resize to 900, shows it where there is less room than it had before, so its old
        // place may no longer fit.
        EXPECT_TRUE(rig.Commands().Execute(command));
        AppRig::Settle();
        frame.resize(900, 700);
        AppRig::Settle();
        EXPECT_TRUE(rig.Commands().Execute(command));
        AppRig::Settle();
        EXPECT_TRUE(rig.Commands().IsChecked(command));
        ExpectBandsFit(frame);
    }
    frame.resize(2200, 700);
    AppRig::Settle();
    // By now three bands have been wrapped into a narrow window. A row break left over from one of
    // them would show up here as an extra row.
    EXPECT_EQ(BandRows(frame), wideRows) << "back in as few rows as before";
}

TEST(MainFrame, StatusBarShowsPromptsAndTheIdleText)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    EXPECT_EQ(frame.MessageText(), "For Help, press F1");
    // Sends the frame the same status tip event as a pointer resting on the menu entry, so no
    // mouse is needed.
    rig.Commands().Action(ID_FILE_OPEN)->showStatusText(&frame);
    EXPECT_EQ(frame.MessageText(), "Open an existing document");
    // Qt sends an empty tip when the pointer leaves an entry. The frame must answer it with the
    // idle text, not with an empty line.
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(&frame, &leave);
    EXPECT_EQ(frame.MessageText(), "For Help, press F1");
    EXPECT_EQ(rig.Commands().Action(ID_ZOOM_IN)->toolTip(), "zoom in");
    // The indicators are told from other labels by a dynamic property. Labels without it add empty
    // strings, which do not disturb the search.
    auto indicators = frame.findChildren<QLabel*>();
    QStringList names;
    for (QLabel* l : indicators)
        names << l->property("indicator").toString();
    EXPECT_TRUE(names.contains("CAP") && names.contains("NUM") && names.contains("SCRL"));
}

QStringList MenuTitles(CMainFrame& frame)
{
    QStringList titles;
    // Titles keep their ampersands, so a wrong or missing access key fails the comparison as well.
    for (QAction* a : frame.menuBar()->actions())
        titles << a->text();
    return titles;
}

TEST(MainFrame, MenuBarInTheUsersLanguage)
{
    const QStringList english = {"&File", "&Edit", "&View", "&Zoom", "&Play", "&Marker", "F&ade", "&Window",
                                 "&Colors", "&Help"};
    const QStringList german = {"&Datei", "&Bearbeiten", "&Ansicht", "&Vergrößern", "&Wiedergabe", "&Marker",
                                "B&lenden", "&Fenster", "Fa&rben", "&Hilfe"};
    const struct {
        QLocale locale;
        // References, not copies: the address tells below which of the two lists a case expects,
        // and so whether the application should report German.
        const QStringList& titles;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), german},
        {QLocale(QLocale::German, QLocale::Switzerland), german},
        {QLocale(QLocale::German, QLocale::Austria), german},
        {QLocale(QLocale::French, QLocale::France), english},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), english},
    };
    // The region does not matter, only the language: Switzerland and Austria get German too, and a
    // language without a translation, here French, falls back to English.
    for (const auto& c : cases) {
        AppRig rig({}, c.locale);
        ASSERT_TRUE(rig.started);
        EXPECT_EQ(MenuTitles(rig.Frame()), c.titles) << c.locale.name().toStdString();
        EXPECT_EQ(rig.app->IsGerman(), &c.titles == &german);
    }
    AppRig rig({}, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(rig.Commands().Action(ID_ZOOM_IN)->text(), "&Vergrößern");
    // Two commands share one English text but need different German ones, so a translation cannot
    // be found by the text alone.
    EXPECT_EQ(rig.Commands().Action(ID_FADE_IN)->text(), "&Einblenden") << "same English text, other menu";
    EXPECT_EQ(rig.Frame().MessageText(), "Drücken Sie F1, um Hilfe zu erhalten.");
}

TEST(MainFrame, FileOpenRemembersTheFolder)
{
    const struct {
        const char* chosen;
        // The folder keeps its closing slash, so a file in the root gives "/" and not an empty
        // string.
        const char* folder;
    } cases[] = {{"/no/such/music/a.mp3", "/no/such/music/"}, {"/a.mp3", "/"}};
    for (const auto& c : cases) {
        AppRig rig;
        ASSERT_TRUE(rig.started);
        // Neither file exists, yet the folder is kept: remembering it does not depend on the file
        // being opened.
        rig.app->OpenChosenFile(c.chosen);
        // The default "?" matches neither expected folder, so an entry that was never written
        // fails the check.
        EXPECT_EQ(rig.app->Profile().GetString("Settings", "DefaultDir", "?"), c.folder);
        EXPECT_EQ(rig.DocumentCount(), 0u);
        ASSERT_EQ(rig.messages.size(), 1);
        EXPECT_EQ(rig.messages[0], QString(c.chosen) + "\ncan't open!\nNo such file or directory");
    }
}

TEST(MainFrame, FilesOpenWhenDroppedOnTheWindow)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    // The events only point to this object, so it has to live until both have been handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(FixtureQ(kJoint)), QUrl::fromLocalFile(FixtureQ("mpeg2-l3-22050-joint-64k.mp3")),
                  QUrl::fromLocalFile(FixtureQ("mpeg25-l3-8000-mono-8k.mp3"))});
    // Built by hand and sent straight to the frame, without a real drag. Qt delivers a drop only
    // to a widget that accepted the enter event, which is why acceptance is checked on its own.
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&rig.Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "files are welcome";
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&rig.Frame(), &drop);
    AppRig::Settle();
    EXPECT_EQ(rig.DocumentCount(), 3u);
    EXPECT_EQ(rig.Frame().Children().size(), 3);
    // The last one opened is active, and its bars show MPEG-2.5.
    EXPECT_EQ(rig.Frame().AudioBar()->FieldText(CAudioBar::IDC_VERSION), "2.5");
    EXPECT_EQ(rig.Frame().AudioBar()->FieldText(CAudioBar::IDC_MODE), "mono");
}

TEST(MainFrame, FilesThatCannotBeShown)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    // A failed open returns null and must leave neither a document nor a window behind, whether
    // the file is missing or was read and turned down. The two cases differ only in their message.
    EXPECT_EQ(rig.app->OpenDocumentFile("/nonexistent/a.mp3"), nullptr);
    EXPECT_EQ(rig.DocumentCount(), 0u);
    // A file without Layer III frames: the message, and no window.
    const QString layer2 = QFileInfo(FixtureQ("mpeg1-l2-44100-stereo-192k.mp2")).absoluteFilePath();
    EXPECT_EQ(rig.app->OpenDocumentFile(layer2), nullptr);
    ASSERT_EQ(rig.messages.size(), 2);
    EXPECT_EQ(rig.messages[0], "/nonexistent/a.mp3\ncan't open!\nNo such file or directory");
    EXPECT_EQ(rig.messages[1], layer2 + " has a bad format.");
    EXPECT_EQ(rig.DocumentCount(), 0u);
    EXPECT_TRUE(rig.Frame().Children().isEmpty());
}

// Started with only files it cannot show, the editor says why and stays,
// its main window empty and ready for the next file.
TEST(MainFrame, CommandLineFileThatCannotBeShownLeavesAnEmptyWindow)
{
    // Made absolute first, so that the path in the expected message is the same string that is
    // passed to the application.
    const QString layer2 = QFileInfo(FixtureQ("mpeg1-l2-44100-stereo-192k.mp2")).absoluteFilePath();
    const struct {
        QStringList arguments;
        QStringList messages;
    } cases[] = {
        {{"/nonexistent/b.mp3"}, {"/nonexistent/b.mp3\ncan't open!\nNo such file or directory"}},
        {{layer2}, {layer2 + " has a bad format."}},
        {{"/nonexistent/c.mp3", layer2},
         {"/nonexistent/c.mp3\ncan't open!\nNo such file or directory", layer2 + " has a bad format."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        AppRig rig(c.arguments);
        ASSERT_TRUE(rig.started);
        // Comparing whole lists checks the order too, and that each file gives exactly one
        // message. In the third case the second file is still tried after the first has failed.
        EXPECT_EQ(rig.messages, c.messages);
        EXPECT_TRUE(rig.Frame().isVisible());
        EXPECT_TRUE(rig.Frame().Children().isEmpty());
        EXPECT_EQ(rig.Frame().windowTitle(), "Mirelta");
        EXPECT_FALSE(rig.Commands().IsEnabled(ID_FILE_SAVE));
        EXPECT_TRUE(rig.Commands().IsEnabled(ID_FILE_OPEN));
        ASSERT_NE(rig.app->OpenDocumentFile(FixtureQ(kJoint)), nullptr);
        EXPECT_EQ(rig.DocumentCount(), 1u);
    }
}

TEST(MainFrame, OpeningAnOpenFileActivatesItsWindow)
{
    AppRig rig({FixtureQ(kJoint), FixtureQ("mpeg2-l3-22050-joint-64k.mp3")});
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.DocumentCount(), 2u);
    EXPECT_EQ(rig.Frame().ActiveChild()->windowTitle(), "mpeg2-l3-22050-joint-64k.mp3");
    // Returns the document that is already open. The pointer comparison below shows that its view
    // is the active one, and the count that no second copy was loaded.
    CMireltaDoc* first = rig.app->OpenDocumentFile(FixtureQ(kJoint));
    AppRig::Settle();
    EXPECT_EQ(rig.DocumentCount(), 2u);
    EXPECT_EQ(&rig.View()->GetDocument(), first);
    EXPECT_EQ(rig.Frame().windowTitle(), "Mirelta - [mpeg1-l3-44100-joint-128k.mp3]");
    EXPECT_EQ(rig.Frame().AudioBar()->FieldText(CAudioBar::IDC_VERSION), "1") << "activation pushes its values";
}

TEST(MainFrame, SecondWindowOfADocument)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    EXPECT_TRUE(rig.Commands().Execute(ID_WINDOW_NEW));
    AppRig::Settle();
    ASSERT_EQ(rig.Frame().Children().size(), 2);
    EXPECT_EQ(rig.DocumentCount(), 1u);
    QStringList titles;
    for (CChildFrame* child : rig.Frame().Children())
        titles << child->windowTitle();
    // The windows may be listed in any order, so the titles are sorted before they are compared.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"mpeg1-l3-44100-joint-128k.mp3:1", "mpeg1-l3-44100-joint-128k.mp3:2"}));
    // Each view has its own zoom and selection; a change of the document
    // leaves the bars to the active one.
    CMireltaView* second = rig.View();
    second->ZoomIn();
    DragSelect(*second, 20, 29);
    CMireltaView* first = nullptr;
    // Finds the other view by exclusion, as the order of the windows is not relied on.
    for (CChildFrame* child : rig.Frame().Children())
        if (child->GetActiveView() != second)
            first = child->GetActiveView();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPixelsPerFrame(), 1.0);
    EXPECT_EQ(first->GetSelStart(), 0u);
    const CMireltaDoc& doc = second->GetDocument();
    // Frame 20 is where the drag in the second view began. The first view's selection starts at 0,
    // so the field would read differently if that view had filled it.
    const QString selStart = QString::fromStdString(FormatTime(doc.GetTimeAt(20)));
    EXPECT_EQ(rig.Frame().InfoBar()->FieldText(CInfoBar::IDC_SELSTART), selStart);
    // Reaches both views, including the inactive one. If that one also wrote to the bars, its own
    // selection start would replace the text checked here.
    second->GetDocument().UpdateAllViews();
    EXPECT_EQ(rig.Frame().InfoBar()->FieldText(CInfoBar::IDC_SELSTART), selStart);
    rig.Frame().ActiveChild()->close();
    AppRig::Settle();
    ASSERT_EQ(rig.Frame().Children().size(), 1);
    // The number behind the name is dropped once a single window is left. The document stays open
    // because the first view still shows it.
    EXPECT_EQ(rig.Frame().Children()[0]->windowTitle(), "mpeg1-l3-44100-joint-128k.mp3");
    EXPECT_EQ(rig.DocumentCount(), 1u);
}

TEST(MainFrame, ClosingAChangedDocumentAsksFirst)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    // Sets the flag directly, since only the question on closing matters here, not how the
    // document was changed.
    rig.View()->GetDocument().SetModifiedFlag(true);
    rig.answer = MessageAnswer::Cancel;
    // True means that the command was carried out, not that the document was closed; after Cancel
    // it is still open, as the count shows.
    EXPECT_TRUE(rig.Commands().Execute(ID_FILE_CLOSE));
    AppRig::Settle();
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_TRUE(rig.messages[0].startsWith("Save changes to ")) << rig.messages[0].toStdString();
    EXPECT_EQ(rig.DocumentCount(), 1u) << "cancelled";
    // No discards the change and lets the close go on. With the last view gone, the title and the
    // bar fields must be empty of the document's values.
    rig.answer = MessageAnswer::No;
    EXPECT_TRUE(rig.Commands().Execute(ID_FILE_CLOSE));
    AppRig::Settle();
    EXPECT_EQ(rig.DocumentCount(), 0u);
    EXPECT_TRUE(rig.Frame().Children().isEmpty());
    EXPECT_EQ(rig.Frame().windowTitle(), "Mirelta");
    EXPECT_EQ(rig.Frame().AudioBar()->FieldText(CAudioBar::IDC_VERSION), "") << "nothing to show";
    EXPECT_EQ(rig.Frame().InfoBar()->FieldText(CInfoBar::IDC_TOTAL), "");
}

TEST(MainFrame, ColourCommandRepaintsEveryViewAndIsKept)
{
    AppRig rig({FixtureQ(kJoint), FixtureQ("mpeg2-l3-22050-joint-64k.mp3")});
    ASSERT_TRUE(rig.started);
    CChildFrame* active = rig.Frame().ActiveChild();
    rig.Frame().SetColor(ID_COLOR_STREAM_AMPLITUDE, QColor(255, 0, 0));
    AppRig::Settle();
    // Stored with red in the lowest byte and blue in the third, so QColor(255, 0, 0) becomes
    // 0x000000FF and not 0x00FF0000.
    EXPECT_EQ(rig.app->Profile().GetInt("Settings", "ColorStreamAmplitude", 0), 0x000000FF);
    EXPECT_EQ(rig.Frame().ActiveChild(), active) << "the active window stays active";
    for (CChildFrame* child : rig.Frame().Children()) {
        CMireltaView* view = child->GetActiveView();
        // Moves the play head to the end of the stream, away from the columns sampled at its
        // start, where its line would cover a bar.
        view->SetPlayHead(view->GetLastFrame());
        const QImage img = view->grab().toImage();
        int red = 0;
        // The bars begin at x 50, right of the level scale, and stand on the bottom row, so that
        // row shows the bar colour for any level that is drawn. Of the 19 columns sampled at least
        // 11 must be red, which leaves room for quiet frames.
        for (int x = 51; x < 70; ++x)
            red += img.pixelColor(x, view->GetWaveHeight() - 1) == QColor(255, 0, 0);
        EXPECT_GT(red, 10) << child->windowTitle().toStdString();
    }
}

TEST(MainFrame, ColoursComeFromTheProfile)
{
    {
        // The profile outlives a run, so entries left by earlier tests are removed first. The
        // check of the default colour below needs a profile that holds nothing but the one entry.
        CQtProfile profile;
        profile.RemoveAll();
    }
    // Made directly instead of through AppRig, so that the entry can be written between
    // construction and InitInstance.
    auto app = std::make_unique<CMireltaApp>();
    // Written before the frame is made: a blue play head.
    CQtProfile().WriteInt("settings", "colortonkopf", 0x00FF0000);
    ASSERT_TRUE(app->InitInstance({}, QLocale(QLocale::English)));
    // Blue sits in the third byte, so 0x00FF0000 is blue here and reaches the view colours
    // unchanged.
    EXPECT_EQ(g_viewColors.playHead, 0x00FF0000u);
    EXPECT_EQ(g_viewColors.streamAmplitude, 0x00808000u) << "missing entries take their defaults";
    app.reset();
    // The colours are global and would carry the blue play head into later tests. They are put
    // back only after the application has gone.
    g_viewColors = ViewColors{};
}

} // namespace
