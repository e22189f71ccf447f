// Markers in the editor's window: the strip of each document window, the
// marker list and the marker tool bar, through mouse and keyboard; the
// display following every change of the markers; markers through a RIFF
// file and back.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "AppRig.h"
#include "Clipboard.h"
#include "CommandIds.h"
#include "MarkerBar.h"
#include "MarkerListBar.h"
#include "MarkerLook.h"
#include "MdiClientWnd.h"
#include "ShellTestUtil.h"
#include "TempDir.h"
#include "TimeRuler.h"

namespace {

const char kJoint[] = "mpeg1-l3-44100-joint-128k.mp3";
const char kOther[] = "mpeg2-l3-22050-joint-64k.mp3";

QString FixtureQ(const std::string& name)
{
    return QString::fromStdString(Fixture(name));
}

// A RIFF file of the fixture's frames with a cue in "Intro" at 5, a cue out
// "Outro" at 30 and a marker "Middle" at 20, written by the document
// without any window.
void WriteRiffWithMarkers(const std::string& path)
{
    CRecordingServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    ASSERT_TRUE(doc.OnOpenDocument(Fixture(kJoint)));
    doc.Scan();
    const struct {
        uint32_t position;
        int16_t type;
        const char* name;
    } marks[] = {{5, MARKER_CUE_IN, "Intro"}, {30, MARKER_CUE_OUT, "Outro"}, {20, MARKER_PLAIN, "Middle"}};
    for (const auto& m : marks) {
        doc.AddMarker(m.position, m.type);
        doc.RenameMarker(doc.GetMarkerCount() - 1, m.name);
    }
    ASSERT_TRUE(doc.SaveDocument(path, OutputKind::RiffBitstream, false));
}

// Types text into a widget one key at a time, letters outside ASCII as a
// keyboard with them would send them.
void Type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct MarkerWindowRig {
    AppRig& rig;
    CChildFrame* child() const { return rig.Frame().ActiveChild(); }
    CMarkerBar* strip() const { return child()->MarkerStrip(); }
    CMireltaView* view() const { return rig.View(); }
    CMireltaDoc& doc() const { return view()->GetDocument(); }
    QComboBox* list() const { return rig.Frame().MarkerListBar()->List(); }

    void Click(int x, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(strip(), button, {}, QPoint(x, 10));
        AppRig::Settle();
    }
    void Drag(int fromX, int toX) const
    {
        QTest::mousePress(strip(), Qt::LeftButton, {}, QPoint(fromX, 10));
        QTest::mouseRelease(strip(), Qt::LeftButton, {}, QPoint(toX, 10));
        AppRig::Settle();
    }
    // Opens the drop-down list and clicks entry i, as a person chooses it.
    void Choose(int i) const
    {
        list()->showPopup();
        QAbstractItemView* popup = list()->view();
        const QRect r = popup->visualRect(popup->model()->index(i, 0));
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, r.center());
        AppRig::Settle();
    }
    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < list()->count(); ++i)
            entries << list()->itemText(i);
        return entries;
    }
    // The window's strip and view as one picture, strip on top.
    QImage Grab() const { return child()->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Column x of the wave area in the grabbed picture; the strip's column
    // x - 50 stands over it.
    int StripTop() const { return strip()->mapTo(child()->widget(), QPoint(0, 0)).y(); }
    int ViewTop() const { return view()->mapTo(child()->widget(), QPoint(0, 0)).y(); }
    // True when the strip shows a picture of type at the frame's column and
    // the view a line of its colour there.
    bool ShowsMarker(uint32_t frame, int16_t type) const
    {
        const QImage img = Grab();
        const int column = static_cast<int>(strip()->ColumnOfFrame(frame));
        const int x = CMireltaView::kLeftMargin + column;
        const QColor color = MarkerColor(type);
        return img.pixelColor(x, StripTop() + CMarkerBar::kHeight - 2) == color &&
               img.pixelColor(x, ViewTop()) == color && img.pixelColor(x, ViewTop() + 3) == color;
    }
};

TEST(MarkerWindow, TheStripStandsOverTheWaveAreaColumnForColumn)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    MarkerWindowRig w{rig};
    QWidget* content = w.child()->widget();
    // The time ruler stands between the strip and the wave area.
    const int below = CMarkerBar::kHeight + CTimeRuler::kHeight;
    EXPECT_EQ(w.strip()->mapTo(content, QPoint(0, 0)),
              w.view()->mapTo(content, QPoint(CMireltaView::kLeftMargin, -below)));
    EXPECT_EQ(w.strip()->width(), w.view()->GetWaveWidth());
    EXPECT_EQ(w.child()->TimeRuler()->width(), w.view()->GetWaveWidth());
    EXPECT_EQ(w.StripTop() + below, w.ViewTop()) << "directly above the ruler";
    // Set with the mouse at 1 and 4 pixels per frame.
    w.Click(10);
    ASSERT_EQ(w.doc().GetMarkerCount(), 1);
    EXPECT_EQ(w.doc().GetMarkerPosition(0), 10u);
    EXPECT_TRUE(w.ShowsMarker(10, MARKER_PLAIN));
    EXPECT_TRUE(rig.Commands().Execute(ID_ZOOM_IN));
    EXPECT_TRUE(rig.Commands().Execute(ID_ZOOM_IN));
    AppRig::Settle();
    ASSERT_EQ(w.view()->GetPixelsPerFrame(), 4.0);
    EXPECT_TRUE(w.ShowsMarker(10, MARKER_PLAIN));
    EXPECT_TRUE(rig.Commands().Execute(ID_MARKER_CUE_OUT));
    w.Click(4 * 30 + 1);
    ASSERT_EQ(w.doc().GetMarkerCount(), 2);
    EXPECT_EQ(w.doc().GetMarkerPosition(1), 30u);
    EXPECT_EQ(w.doc().GetMarkerType(1), MARKER_CUE_OUT);
    EXPECT_TRUE(w.ShowsMarker(30, MARKER_CUE_OUT));
}

TEST(MarkerWindow, TheListJumpsToAndRenamesTheChosenMarker)
{
    CTempDir dir;
    const std::string path = dir / "marked.wav";
    WriteRiffWithMarkers(path);
    AppRig rig({QString::fromStdString(path)});
    ASSERT_TRUE(rig.started);
    MarkerWindowRig w{rig};
    ASSERT_EQ(w.doc().GetMarkerCount(), 3);
    EXPECT_TRUE(w.list()->isEnabled());
    EXPECT_EQ(w.Entries(), QStringList({"Intro", "Outro", "Middle"})) << "the document's order";
    EXPECT_TRUE(w.ShowsMarker(5, MARKER_CUE_IN));
    EXPECT_TRUE(w.ShowsMarker(30, MARKER_CUE_OUT));
    EXPECT_TRUE(w.ShowsMarker(20, MARKER_PLAIN));

    // Typing before any entry was chosen renames nothing.
    QLineEdit* edit = w.list()->lineEdit();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(w.doc().GetMarkerName(0), "Intro");
    EXPECT_FALSE(w.doc().IsModified());

    // Zoomed in so far that marker 1 lies right of the window: choosing it
    // brings the play head there and into sight.
    while (rig.Commands().IsEnabled(ID_ZOOM_IN))
        EXPECT_TRUE(rig.Commands().Execute(ID_ZOOM_IN));
    ASSERT_LT(w.view()->GetFirstFrame() + w.view()->GetVisibleFrames(), 30u);
    w.Choose(1);
    EXPECT_EQ(w.view()->GetPlayHead(), 30u);
    EXPECT_LE(w.view()->GetFirstFrame(), 30u);
    EXPECT_GE(w.view()->GetFirstFrame() + w.view()->GetVisibleFrames(), 30u);
    EXPECT_TRUE(rig.Commands().Execute(ID_ZOOM_NORMAL));

    // The third entry: the play head jumps to the third marker.
    w.Choose(2);
    EXPECT_EQ(w.list()->currentIndex(), 2);
    EXPECT_EQ(w.view()->GetPlayHead(), 20u);
    EXPECT_EQ(rig.Frame().MarkerListBar()->ChosenIndex(), 2);
    // One up with the keyboard: entry 1, the play head at marker 1.
    QTest::keyClick(w.list(), Qt::Key_Up);
    AppRig::Settle();
    EXPECT_EQ(w.view()->GetPlayHead(), 30u);

    // Every keystroke renames marker 1; the entry shows the same text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QString typed;
    for (QChar c : QString::fromUtf8("Schluß")) {
        Type(edit, QString(c));
        typed += c;
        EXPECT_EQ(QString::fromStdString(w.doc().GetMarkerName(1)), typed);
        EXPECT_EQ(w.Entries(), QStringList({"Intro", typed, "Middle"}));
        EXPECT_EQ(edit->text(), typed);
    }
    EXPECT_TRUE(w.doc().IsModified());
    EXPECT_EQ(w.doc().GetMarkerPosition(1), 30u) << "renaming moves nothing";
    // A name keeps at most 99 bytes; the field takes no more.
    QTest::keyClicks(edit, QString(120, 'z'));
    EXPECT_EQ(w.doc().GetMarkerName(1).size(), 99u);
    EXPECT_EQ(edit->text().toUtf8().size(), 99);
    EXPECT_EQ(w.list()->itemText(1), edit->text());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "End");
    QTest::keyClick(edit, Qt::Key_Return);
    AppRig::Settle();
    EXPECT_EQ(w.Entries(), QStringList({"Intro", "End", "Middle"})) << "Return adds no entry";
    EXPECT_EQ(w.doc().GetMarkerCount(), 3);
}

TEST(MarkerWindow, NothingHappensWithoutADocumentWindow)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    QComboBox* list = rig.Frame().MarkerListBar()->List();
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->count(), 0);
    QTest::keyClicks(list->lineEdit(), "abc");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(rig.Frame().MarkerListBar()->ChosenIndex(), -1);
    // The marker tool bar's Set has no window to act in.
    EXPECT_FALSE(rig.Commands().Execute(ID_MARKER_SET));
}

TEST(MarkerWindow, TheDisplayFollowsEveryChangeOfTheMarkers)
{
    AppRig rig({FixtureQ(kJoint)});
    ASSERT_TRUE(rig.started);
    MarkerWindowRig w{rig};
    // Set at the play head from the marker tool bar.
    EXPECT_TRUE(rig.Commands().IsChecked(ID_MARKER_PLAIN));
    EXPECT_TRUE(rig.Commands().Execute(ID_MARKER_CUE_IN));
    EXPECT_TRUE(rig.Commands().IsChecked(ID_MARKER_CUE_IN));
    EXPECT_FALSE(rig.Commands().IsChecked(ID_MARKER_PLAIN));
    w.view()->SetPlayHead(3);
    EXPECT_TRUE(rig.Commands().Execute(ID_MARKER_SET));
    w.view()->SetPlayHead(0);
    AppRig::Settle();
    EXPECT_EQ(w.Entries(), QStringList({"Cue in 0"}));
    EXPECT_TRUE(w.ShowsMarker(3, MARKER_CUE_IN));
    EXPECT_TRUE(rig.Commands().Execute(ID_MARKER_PLAIN));
    w.Click(15);
    w.Click(30);
    EXPECT_EQ(w.Entries(), QStringList({"Cue in 0", "Marker 0", "Marker 1"}));

    // Erasing frames 10..20 drops the marker at 15 and moves the one at 30.
    // (The document's edits, as the Erase command hands them the selection.)
    w.doc().EraseRange(10, 20);
    AppRig::Settle();
    EXPECT_EQ(w.Entries(), QStringList({"Cue in 0", "Marker 1"}));
    EXPECT_TRUE(w.ShowsMarker(19, MARKER_PLAIN));
    EXPECT_FALSE(w.ShowsMarker(30, MARKER_PLAIN));
    // Undo puts the list back as it was.
    EXPECT_TRUE(rig.Commands().Execute(ID_EDIT_UNDO));
    AppRig::Settle();
    EXPECT_EQ(w.Entries(), QStringList({"Cue in 0", "Marker 0", "Marker 1"}));
    EXPECT_TRUE(w.ShowsMarker(15, MARKER_PLAIN));
    EXPECT_TRUE(w.ShowsMarker(30, MARKER_PLAIN));
    // Paste in front moves them all.
    CopyToClipboard(w.doc(), rig.Frame().GetClipboard(), 0, 4);
    w.view()->SetPlayHead(0);
    EXPECT_TRUE(rig.Commands().Execute(ID_EDIT_PASTE));
    AppRig::Settle();
    EXPECT_EQ(w.doc().GetMarkerPosition(1), 20u);
    EXPECT_TRUE(w.ShowsMarker(8, MARKER_CUE_IN));
    EXPECT_TRUE(w.ShowsMarker(35, MARKER_PLAIN));

    // Another document's window shows its own markers; back again, these.
    CMireltaDoc* first = &w.doc();
    rig.app->OpenDocumentFile(FixtureQ(kOther));
    AppRig::Settle();
    ASSERT_NE(&w.doc(), first);
    EXPECT_TRUE(w.list()->isEnabled());
    EXPECT_EQ(w.Entries(), QStringList());
    w.Click(7);
    EXPECT_EQ(w.Entries(), QStringList({"Marker 0"}));
    for (CChildFrame* child : rig.Frame().Children())
        if (&child->GetDocument() == first)
            rig.Frame().MdiClient()->setActiveSubWindow(child);
    AppRig::Settle();
    EXPECT_EQ(w.Entries(), QStringList({"Cue in 0", "Marker 0", "Marker 1"}));

    // View > Markerbar hides the strips, the marker tool bar and the list.
    QToolBar* tools = rig.Frame().Band(IDR_MARKERBAR);
    QToolBar* listBand = rig.Frame().Band(CMarkerListBar::IDD);
    ASSERT_NE(listBand, nullptr);
    EXPECT_TRUE(rig.Commands().Execute(ID_VIEW_MARKERBAR));
    AppRig::Settle();
    EXPECT_FALSE(rig.Commands().IsChecked(ID_VIEW_MARKERBAR));
    EXPECT_FALSE(tools->isVisible());
    EXPECT_FALSE(listBand->isVisible());
    for (CChildFrame* child : rig.Frame().Children())
        EXPECT_FALSE(child->MarkerStrip()->isVisibleTo(child));
    // A window opened meanwhile has its strip hidden too.
    EXPECT_TRUE(rig.Commands().Execute(ID_WINDOW_NEW));
    AppRig::Settle();
    EXPECT_FALSE(w.strip()->isVisibleTo(w.child()));
    EXPECT_TRUE(rig.Commands().Execute(ID_VIEW_MARKERBAR));
    AppRig::Settle();
    EXPECT_TRUE(tools->isVisible());
    EXPECT_TRUE(listBand->isVisible());
    for (CChildFrame* child : rig.Frame().Children())
        EXPECT_TRUE(child->MarkerStrip()->isVisibleTo(child));

    // Closing the last window empties and greys the list.
    ASSERT_TRUE(rig.app->CloseAllDocuments());
    AppRig::Settle();
    EXPECT_FALSE(w.list()->isEnabled());
    EXPECT_EQ(w.list()->count(), 0);
}

// Answers the next file dialog: the file type whose name begins with
// `type`, then the file name, then Save (the dialog's accept slot).
void AnswerSaveDialog(const QString& type, const QString& path)
{
    QTimer::singleShot(0, [type, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const QString& filter : dialog->nameFilters())
            if (filter.startsWith(type))
                dialog->selectNameFilter(filter);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(MarkerWindow, MarkersMadeInTheWindowTravelInARiffFile)
{
    CTempDir dir;
    const std::string source = dir / "source.wav";
    WriteRiffWithMarkers(source);
    const QString saved = QString::fromStdString(dir / "saved.wav");
    {
        AppRig rig({QString::fromStdString(source)});
        ASSERT_TRUE(rig.started);
        MarkerWindowRig w{rig};
        EXPECT_EQ(w.Entries(), QStringList({"Intro", "Outro", "Middle"}));
        // Move the cue in from 5 to 12, in marker mode: it keeps its name,
        // kind and place in the list.
        EXPECT_TRUE(rig.Commands().Execute(ID_MARKER_PLAIN));
        w.Drag(5, 12);
        ASSERT_EQ(w.doc().GetMarkerCount(), 3);
        EXPECT_EQ(w.Entries(), QStringList({"Intro", "Outro", "Middle"}));
        // Rename the marker.
        w.Choose(2);
        QTest::keyClick(w.list()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        Type(w.list()->lineEdit(), QString::fromUtf8("Brücke"));
        EXPECT_EQ(w.Entries(), QStringList({"Intro", "Outro", QString::fromUtf8("Brücke")}));
        // Renamed, then moved with the mouse: it keeps its name.
        w.Drag(20, 25);
        EXPECT_EQ(w.Entries(), QStringList({"Intro", "Outro", QString::fromUtf8("Brücke")}));
        EXPECT_EQ(w.doc().GetMarkerPosition(2), 25u);

        // Plain MPEG loses markers: the document asks first.
        rig.answer = MessageAnswer::Cancel;
        AnswerSaveDialog("raw", QString::fromStdString(dir / "plain.mp3"));
        EXPECT_TRUE(rig.Commands().Execute(ID_FILE_SAVE_AS));
        ASSERT_EQ(rig.messages.size(), 1);
        EXPECT_TRUE(rig.messages[0].contains("contains markers")) << rig.messages[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir / "plain.mp3")));
        rig.messages.clear();
        rig.answer = MessageAnswer::Ok;
        AnswerSaveDialog("riff", saved);
        EXPECT_TRUE(rig.Commands().Execute(ID_FILE_SAVE_AS));
        EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();
        ASSERT_TRUE(QFileInfo::exists(saved));
    }
    AppRig rig({saved});
    ASSERT_TRUE(rig.started);
    MarkerWindowRig w{rig};
    ASSERT_EQ(w.doc().GetMarkerCount(), 3);
    const struct {
        uint32_t position;
        int16_t type;
        const char* name;
    } expected[] = {{12, MARKER_CUE_IN, "Intro"}, {30, MARKER_CUE_OUT, "Outro"}, {25, MARKER_PLAIN, "Brücke"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.doc().GetMarkerPosition(i), expected[i].position) << i;
        EXPECT_EQ(w.doc().GetMarkerType(i), expected[i].type) << i;
        EXPECT_EQ(w.doc().GetMarkerName(i), expected[i].name) << i;
        EXPECT_TRUE(w.ShowsMarker(expected[i].position, expected[i].type)) << i;
    }
    EXPECT_EQ(w.Entries(), QStringList({"Intro", "Outro", QString::fromUtf8("Brücke")}));
}

} // namespace
