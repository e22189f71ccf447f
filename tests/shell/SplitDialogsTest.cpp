// The two dialogs of splitting, used as a person does: the command from the
// menu, values typed into the fields, buttons clicked; then the markers the
// document holds and the files written.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "AppRig.h"
#include "CommandIds.h"
#include "ExportTracksDlg.h"
#include "ShellTestUtil.h"
#include "SilenceMarkersDlg.h"
#include "TempDir.h"

namespace {

// 1 s of tone, 2 s of digital silence, 1 s of tone, encoded by lame.
std::string MakeGappedFile(const CTempDir& dir)
{
    const std::string wav = dir / "gap.wav", mp3 = dir / "gap.mp3";
    std::system(("sox -D -R -n -r 44100 -c 2 -b 16 '" + dir / "tone.wav" + "' synth 1 sine 440 vol 0.3").c_str());
    std::system(("sox -D -R -n -r 44100 -c 2 -b 16 '" + dir / "still.wav" + "' trim 0 2").c_str());
    std::system(("sox -D '" + dir / "tone.wav" + "' '" + dir / "still.wav" + "' '" + dir / "tone.wav" + "' '" + wav + "'")
                    .c_str());
    std::system(("lame --quiet -b 128 '" + wav + "' '" + mp3 + "'").c_str());
    return mp3;
}

// Runs `act` on the dialog of type D once it is shown modally.
template <typename D>
void WhenShown(std::function<void(D&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        // A dialog that stayed open (a failed check) must not hang the test.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->reject();
        }
    });
}

void TypeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

QPushButton* Button(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

QPushButton* NamedButton(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST(SplitDialogs, MarkersAtSilencesAfterAPreview)
{
    CTempDir dir;
    const std::string file = MakeGappedFile(dir);
    AppRig rig({QString::fromStdString(file)});
    ASSERT_TRUE(rig.started);
    CMireltaDoc& doc = rig.View()->GetDocument();
    ASSERT_TRUE(rig.Commands().IsEnabled(ID_MARKER_AT_SILENCES));
    QString nothing, found;
    WhenShown<CSilenceMarkersDlg>([&](CSilenceMarkersDlg& d) {
        auto spins = d.findChildren<QDoubleSpinBox*>();
        ASSERT_EQ(spins.size(), 2);
        // A minimum longer than the gap: nothing, with the quietest stretch.
        TypeInto(spins[1], "3");
        QTest::mouseClick(NamedButton(d, "&Preview"), Qt::LeftButton);
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->wordWrap())
                nothing = l->text();
        TypeInto(spins[1], "1.5");
        QTest::mouseClick(NamedButton(d, "&Preview"), Qt::LeftButton);
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->wordWrap())
                found = l->text();
        QTest::mouseClick(Button(d, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    rig.Commands().Action(ID_MARKER_AT_SILENCES)->trigger();
    AppRig::Settle();
    EXPECT_TRUE(nothing.startsWith("No silence found. The quietest stretch is -144.0 dBFS at its loudest, "))
        << nothing.toStdString();
    EXPECT_EQ(found, "Silences found: 1. OK sets markers between the tracks: 1.");
    ASSERT_EQ(doc.GetMarkerCount(), 1);
    // In the middle of the 2 s gap (frames of 26 ms after lame's Info frame).
    EXPECT_NEAR(doc.GetMarkerPosition(0), 1 + (44100 * 2 + 1105) / 1152, 3);
    EXPECT_TRUE(doc.IsModified());
    // One step of Undo takes them back.
    EXPECT_TRUE(rig.Commands().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(doc.GetMarkerCount(), 0);
}

TEST(SplitDialogs, ExportTracksWithEditedNames)
{
    CTempDir dir;
    const std::string file = MakeGappedFile(dir);
    AppRig rig({QString::fromStdString(file)});
    ASSERT_TRUE(rig.started);
    CMireltaDoc& doc = rig.View()->GetDocument();
    doc.AddMarker(40, MARKER_PLAIN);
    doc.AddMarker(110, MARKER_PLAIN);
    const std::string out = dir / "tracks";
    std::filesystem::create_directories(out);
    for (int pass = 0; pass < 2; ++pass) {
        // The second export finds the files and asks: Yes replaces them.
        rig.answer = MessageAnswer::Yes;
        int rows = 0;
        WhenShown<CExportTracksDlg>([&](CExportTracksDlg& d) {
            auto* table = d.findChild<QTableWidget*>();
            ASSERT_NE(table, nullptr);
            rows = table->rowCount();
            // The first name: a click on its cell, F2, typing, Return.
            QApplication::processEvents();
            const QRect cell = table->visualItemRect(table->item(0, 3));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            ASSERT_EQ(table->currentRow(), 0) << cell.x() << "," << cell.y() << " " << cell.width();
            ASSERT_EQ(table->currentColumn(), 3);
            QTest::keyClick(table, Qt::Key_F2);
            auto* editor = table->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr) << "no editor opened on the name";
            QTest::keyClicks(editor, "Intro");
            QTest::keyClick(editor, Qt::Key_Return);
            auto edits = d.findChildren<QLineEdit*>();
            for (QLineEdit* e : edits)
                if (e->text() == QString::fromStdString(std::filesystem::path(file).parent_path().string()))
                    TypeInto(e, QString::fromStdString(out));
            for (QLineEdit* e : edits)
                if (e->text() == "%n %t")
                    TypeInto(e, "0%n %t");
            QTest::mouseClick(Button(d, QDialogButtonBox::Ok), Qt::LeftButton);
        });
        rig.Commands().Action(ID_FILE_EXPORT_TRACKS)->trigger();
        AppRig::Settle();
        EXPECT_EQ(rows, 3);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"01 Intro.mp3", "02 Marker 0.mp3", "03 Marker 1.mp3"}));
    // The second export asked before replacing them, naming them.
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_TRUE(rig.messages[0].startsWith("These files exist already:\n" + QString::fromStdString(out) +
                                           "/01 Intro.mp3\n"))
        << rig.messages[0].toStdString();
}

// The name suggested for a track no marker names is in the user's language.
TEST(SplitDialogs, ExportTracksSuggestsNamesInTheUsersLanguage)
{
    const struct {
        QLocale locale;
        QStringList names;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {"Track 1", "Verse"}},
        {QLocale(QLocale::German, QLocale::Germany), {"Titel 1", "Verse"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        AppRig rig({QString::fromStdString(Fixture("mpeg1-l3-44100-joint-128k.mp3"))}, c.locale);
        ASSERT_TRUE(rig.started);
        rig.View()->GetDocument().AddNamedMarker(20, MARKER_PLAIN, "Verse");
        QStringList names;
        WhenShown<CExportTracksDlg>([&](CExportTracksDlg& d) {
            auto* table = d.findChild<QTableWidget*>();
            ASSERT_NE(table, nullptr);
            for (int row = 0; row < table->rowCount(); ++row)
                names << table->item(row, 3)->text();
            QTest::mouseClick(Button(d, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        rig.Commands().Action(ID_FILE_EXPORT_TRACKS)->trigger();
        AppRig::Settle();
        EXPECT_EQ(names, c.names);
    }
}

} // namespace
