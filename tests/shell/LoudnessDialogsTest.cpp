// The loudness commands as a person uses them: the command, a value typed
// or chosen, OK; then the levels the document holds, and Undo and Redo.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "AppRig.h"
#include "CommandIds.h"
#include "LoudnessDlg.h"
#include "ShellTestUtil.h"

namespace {

// Runs `act` on the dialog of type D once it is up: the measuring before it
// lets events run, so it is waited for rather than taken at once. Each poll
// schedules a copy of itself, so nothing outlives the last one.
template <typename D>
struct DialogPoll {
    // Runs inside the dialog's own modal loop, from a timer. It works on references to the test's
    // locals, so the test reads its results after the command has returned.
    std::function<void(D&)> act;
    // Started once in WhenShown and copied with each poll. The copies keep the first start time,
    // so the limit of 30 seconds covers the whole wait and not a single poll.
    QElapsedTimer timer;

    void operator()() const
    {
        // The cast gives null both when no modal widget is up and when the one on top is of
        // another type. Either way the poll just tries again later.
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (timer.elapsed() < 30000)
                QTimer::singleShot(20, *this);
            else
                ADD_FAILURE() << "the dialog did not come up";
            return;
        }
        act(*dialog);
        // `act` has to close the dialog itself. An ASSERT that fails inside it returns from `act`
        // alone and leaves the dialog open, so the dialog is rejected here. Otherwise its modal
        // loop would go on and the test would hang instead of failing.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->reject();
        }
    }
};

// Call this before triggering the command: a modal dialog keeps `trigger()` from returning, so
// nothing after that line could operate it. The first poll waits for the next turn of the event
// loop.
template <typename D>
void WhenShown(std::function<void(D&)> act)
{
    DialogPoll<D> poll{std::move(act), QElapsedTimer()};
    poll.timer.start();
    QTimer::singleShot(0, poll);
}

// Picks the dialog's explaining text by its word wrap, the first such label found. A dialog
// without one gives a null string, which then fails the comparison.
QString WrappedText(QDialog& d)
{
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->wordWrap())
            return l->text();
    return {};
}

std::vector<int16_t> Levels(const CMireltaDoc& doc)
{
    std::vector<int16_t> levels;
    for (uint32_t i = 0; i < doc.GetFrameCount(); ++i)
        levels.push_back(doc.GetEntry(i).Level());
    return levels;
}

// Each frame's source level moved by `steps`; silent frames stay silent.
std::vector<int16_t> Moved(const std::vector<int16_t>& levels, int steps)
{
    std::vector<int16_t> out;
    // The clamp keeps a sounding frame from becoming 0, which would mean silence: 3 moved by -5
    // gives 1, and 254 moved by 2 gives 255. Clamped levels cannot be moved back, so Undo is
    // checked against the source levels.
    for (int16_t l : levels)
        out.push_back(l == 0 ? 0 : static_cast<int16_t>(std::clamp(l + steps, 1, 255)));
    return out;
}

TEST(LoudnessDialogs, ChangeGainTypedInDbIsOneUndoStep)
{
    AppRig rig({QString::fromStdString(Fixture("mpeg1-l3-44100-joint-128k.mp3"))});
    ASSERT_TRUE(rig.started);
    CMireltaDoc& doc = rig.View()->GetDocument();
    const std::vector<int16_t> source = Levels(doc);
    ASSERT_TRUE(rig.Commands().IsEnabled(ID_LEVEL_GAIN));
    QString preview;
    WhenShown<CGainDlg>([&](CGainDlg& d) {
        auto* db = d.findChild<QDoubleSpinBox*>();
        ASSERT_NE(db, nullptr);
        db->setFocus();
        // Selects the old value first, so that the typed 3 replaces it instead of being added to
        // it. 3 dB is 1.99 steps of 1.505 dB, which becomes 2 steps or 3.01 dB.
        QTest::keyClick(db, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(db, "3");
        preview = WrappedText(d);
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    rig.Commands().Action(ID_LEVEL_GAIN)->trigger();
    AppRig::Settle();
    EXPECT_EQ(preview, "Applied as +2 steps (+3.01 dB): the gain moves in steps of 1.505 dB.");
    EXPECT_EQ(Levels(doc), Moved(source, 2));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(rig.Commands().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(Levels(doc), source);
    EXPECT_TRUE(rig.Commands().Execute(ID_EDIT_REDO));
    EXPECT_EQ(Levels(doc), Moved(source, 2));
}

TEST(LoudnessDialogs, NormaliseToAChosenTargetShowsTheStepsFirst)
{
    AppRig rig({QString::fromStdString(Fixture("mpeg1-l3-44100-joint-128k.mp3"))});
    ASSERT_TRUE(rig.started);
    CMireltaDoc& doc = rig.View()->GetDocument();
    const std::vector<int16_t> source = Levels(doc);
    // Measured apart from the dialog, over the whole file (the last index is inclusive), to get
    // the plan the dialog should reach by itself.
    CLoudnessMeter meter;
    ASSERT_TRUE(meter.Measure(doc, 0, doc.GetFrameCount() - 1));
    const NormalisePlan plan = PlanNormalise(meter.Figures(), -23.0, -1.0);
    // With 0 steps the moved levels would equal the source, and the checks after OK and Undo would
    // prove nothing.
    ASSERT_NE(plan.steps, 0);
    QString first, chosen;
    WhenShown<CNormaliseDlg>([&](CNormaliseDlg& d) {
        first = WrappedText(d);
        auto* target = d.findChild<QComboBox*>();
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Down);
        QTest::keyClick(target, Qt::Key_Down);
        // Makes sure the two key presses landed on the target the plan above was computed for,
        // -23.
        EXPECT_EQ(target->currentText(), "-23 LUFS (broadcast, EBU R 128)");
        chosen = WrappedText(d);
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    rig.Commands().Action(ID_LEVEL_NORMALISE)->trigger();
    AppRig::Settle();
    EXPECT_TRUE(first.startsWith("Gain: ")) << first.toStdString();
    EXPECT_NE(first, chosen);
    // The signs are always written out: -4 steps give "-4 steps (-6.02 dB)".
    const QString steps = QString::asprintf("%+d steps (%+.2f dB)", plan.steps, plan.steps * 1.505149978);
    EXPECT_TRUE(chosen.startsWith("Gain: " + steps + ". Afterwards: ")) << chosen.toStdString();
    EXPECT_EQ(Levels(doc), Moved(source, plan.steps));
    EXPECT_TRUE(rig.Commands().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(Levels(doc), source);
    EXPECT_TRUE(rig.Commands().Execute(ID_EDIT_REDO));
    EXPECT_EQ(Levels(doc), Moved(source, plan.steps));
}

TEST(LoudnessDialogs, MeasureShowsTheFiguresInGerman)
{
    AppRig rig({QString::fromStdString(Fixture("mpeg1-l3-44100-joint-128k.mp3"))},
               QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(rig.started);
    CMireltaDoc& doc = rig.View()->GetDocument();
    CLoudnessMeter meter;
    ASSERT_TRUE(meter.Measure(doc, 0, doc.GetFrameCount() - 1));
    // QString::number ignores the locale and writes a decimal point, so the German dialog is
    // expected to show a point here too.
    const QString integrated = QString::number(meter.Figures().integratedLufs, 'f', 1) + " LUFS";
    QString title;
    QStringList texts;
    bool graph = false;
    WhenShown<CLoudnessDlg>([&](CLoudnessDlg& d) {
        title = d.windowTitle();
        for (QLabel* l : d.findChildren<QLabel*>())
            texts << l->text();
        // Kept as a bool, not as a pointer, because it is checked after the dialog has closed.
        graph = d.findChild<CLoudnessGraph*>() != nullptr;
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    rig.Commands().Action(ID_LEVEL_MEASURE)->trigger();
    AppRig::Settle();
    EXPECT_EQ(title, "Lautheit");
    EXPECT_TRUE(texts.contains("Integrierte Lautheit:")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("die ganze Datei")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(integrated)) << integrated.toStdString() << " in " << texts.join('|').toStdString();
    EXPECT_TRUE(graph);
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
