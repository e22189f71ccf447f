// The configuration dialog as a person uses it: typing into its fields,
// choosing a device, OK and Cancel, on a profile in a temporary file; and
// the player and the fades taking the new values at their next use.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "AppRig.h"
#include "CommandIds.h"
#include "ConfigDlg.h"
#include "QtProfile.h"
#include "play/PlayTestUtil.h"

namespace {

// Drives the configuration dialog with real key and mouse events and then reads the profile to see
// what was stored. ConfigRig holds the profile, a recording audio output and the dialog; a test
// sets devices or entries first, then calls Open, edits, and presses a button. The dialog takes
// its values on opening, so later changes to the rig need another Open to show. The last tests go
// beyond the dialog: one plays and fades a document on the same profile, the other opens the
// dialog from the command in the full application.
struct ConfigRig {
    QTemporaryDir dir;
    // Members are built in the order they are declared, so the directory must stay above the
    // profile that uses its path. The dialog stays last so that it is destroyed before the profile
    // and output it was given.
    CQtProfile profile{dir.filePath("Mirelta.ini")};
    CRecordingWaveOut output;
    std::unique_ptr<CConfigDlg> dialog;

    void Open()
    {
        // The new dialog is built before the assignment destroys the old one, and it has nothing
        // but the profile to learn earlier input from.
        dialog = std::make_unique<CConfigDlg>(profile, output);
        dialog->show();
        QApplication::processEvents();
    }
    QLineEdit& Field(int id) const { return *dialog->Field(id); }
    QStringList Devices() const
    {
        QStringList names;
        for (int i = 0; i < dialog->DeviceList()->count(); ++i)
            names << dialog->DeviceList()->itemText(i);
        return names;
    }
    void Press(const char* button)
    {
        // Buttons are found by object name, not by their caption, so translated texts do not
        // matter here.
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
        QApplication::processEvents();
    }
    // GetInt hands back the given default when the entry is absent, so an unlikely number serves
    // as the sign for "not there". A stored -12345 would be taken for missing.
    bool Has(const char* entry) const { return profile.GetInt("Settings", entry, -12345) != -12345; }
};

// Opening must not write the defaults, while OK stores all four even though nothing was edited.
TEST(ConfigDlg, FirstRunShowsTheDefaultsAndOkWritesAllFour)
{
    ConfigRig rig;
    rig.output.devices = {{"Card A"}, {"Card B"}};
    rig.Open();
    EXPECT_EQ(rig.dialog->windowTitle(), "Configuration");
    EXPECT_EQ(rig.Field(CConfigDlg::IDC_FADE_DEPTH).text(), "2");
    EXPECT_EQ(rig.Field(CConfigDlg::IDC_LEAD_IN).text(), "20");
    EXPECT_EQ(rig.Field(CConfigDlg::IDC_LEAD_OUT).text(), "20");
    EXPECT_EQ(rig.Devices(), QStringList({"Card A", "Card B", "first available device"}));
    EXPECT_EQ(rig.dialog->DeviceList()->currentIndex(), 0);
    for (const char* entry : {"Audio device", "Fade depth", "Lead in", "Lead out"})
        EXPECT_FALSE(rig.Has(entry)) << "nothing is written on opening: " << entry;

    rig.Press("OkButton");
    EXPECT_FALSE(rig.dialog->isVisible());
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(rig.profile.GetInt("Settings", "Audio device", -1), 0);
    EXPECT_EQ(rig.profile.GetInt("Settings", "Fade depth", -1), 2);
    EXPECT_EQ(rig.profile.GetInt("Settings", "Lead in", -1), 20);
    EXPECT_EQ(rig.profile.GetInt("Settings", "Lead out", -1), 20);
}

TEST(ConfigDlg, FieldsTakeDigitsOnlyAndAClearedFieldStoresZero)
{
    ConfigRig rig;
    rig.Open();
    QLineEdit& leadIn = rig.Field(CConfigDlg::IDC_LEAD_IN);
    leadIn.selectAll();
    // The letter, signs, dot and space are dropped one by one as typed, which leaves 3, 5 and 7.
    QTest::keyClicks(&leadIn, "3x-5 .e7");
    EXPECT_EQ(leadIn.text(), "357");
    QLineEdit& depth = rig.Field(CConfigDlg::IDC_FADE_DEPTH);
    depth.setFocus();
    // Puts the cursor behind the "2" without selecting, so one Backspace empties the field.
    depth.end(false);
    QTest::keyClick(&depth, Qt::Key_Backspace);
    EXPECT_EQ(depth.text(), "");
    // The device list: the last entry.
    QComboBox& devices = *rig.dialog->DeviceList();
    devices.setFocus();
    QTest::keyClick(&devices, Qt::Key_End);
    rig.Press("OkButton");
    EXPECT_EQ(rig.profile.GetInt("Settings", "Lead in", -1), 357);
    EXPECT_EQ(rig.profile.GetInt("Settings", "Fade depth", -1), 0);
    EXPECT_EQ(rig.profile.GetInt("Settings", "Lead out", -1), 20);
    EXPECT_EQ(rig.profile.GetInt("Settings", "Audio device", -1), 1) << "one device and the last entry";

    // Opened again, it shows what was stored.
    rig.Open();
    EXPECT_EQ(rig.Field(CConfigDlg::IDC_LEAD_IN).text(), "357");
    EXPECT_EQ(rig.Field(CConfigDlg::IDC_FADE_DEPTH).text(), "0");
    EXPECT_EQ(rig.dialog->DeviceList()->currentIndex(), 1);
}

TEST(ConfigDlg, CancelWritesNothing)
{
    ConfigRig rig;
    // Seeding one entry tells the two outcomes apart: this one must keep its old 7, and the three
    // others must stay absent.
    rig.profile.WriteInt("Settings", "Lead out", 7);
    rig.Open();
    EXPECT_EQ(rig.Field(CConfigDlg::IDC_LEAD_OUT).text(), "7");
    rig.Field(CConfigDlg::IDC_LEAD_OUT).selectAll();
    QTest::keyClicks(&rig.Field(CConfigDlg::IDC_LEAD_OUT), "99");
    rig.Press("CancelButton");
    EXPECT_EQ(rig.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(rig.profile.GetInt("Settings", "Lead out", -1), 7);
    for (const char* entry : {"Audio device", "Fade depth", "Lead in"})
        EXPECT_FALSE(rig.Has(entry)) << entry;
}

// The stored number is an index into the list as shown. The catch-all entry comes after the
// devices, so with two of them it is index 2. A number past it, such as 3, or a negative one
// selects nothing. An unreadable device takes no place: with B left out, C moves up to index 1.
TEST(ConfigDlg, DeviceListLeavesOutUnreadableDevices)
{
    const struct {
        std::vector<CRecordingWaveOut::Device> devices;
        int setting;  // -100: no entry
        QStringList shown;
        int selected;
    } cases[] = {
        {{}, -100, {"first available device"}, 0},
        {{{"A"}, {"B", false}, {"C"}}, -100, {"A", "C", "first available device"}, 0},
        {{{"A"}, {"B"}}, 2, {"A", "B", "first available device"}, 2},
        {{{"A"}, {"B"}}, 3, {"A", "B", "first available device"}, -1},
        {{{"A"}}, -1, {"A", "first available device"}, -1},
    };
    for (const auto& c : cases) {
        ConfigRig rig;
        rig.output.devices = c.devices;
        // -100 stands for a profile without the entry, which must lead to index 0, unlike a stored
        // -1.
        if (c.setting != -100)
            rig.profile.WriteInt("Settings", "Audio device", c.setting);
        rig.Open();
        EXPECT_EQ(rig.Devices(), c.shown) << c.setting;
        EXPECT_EQ(rig.dialog->DeviceList()->currentIndex(), c.selected) << c.setting;
        rig.Press("OkButton");
        EXPECT_EQ(rig.profile.GetInt("Settings", "Audio device", -100), c.selected) << "nothing selected: -1";
    }
}

// Under the list, what the chosen entry plays on: a device of its own, the
// desktop's default, or the lowest that opens; it follows the arrow keys.
TEST(ConfigDlg, DeviceNoteSaysWhatEachEntryPlaysOn)
{
    const QString device = "Plays on this device; if it cannot be opened, on the nearest one above it.";
    const QString desktop =
        "Plays where the desktop's sound settings send sound; if that fails, on a device above.";
    const QString lowest = "Plays on the lowest device of the list that opens.";
    ConfigRig rig;
    // This gives a list with one entry of each kind, in the order the Down key visits them below.
    rig.output.devices = {{"Card A"}, {"Default output device"}};
    rig.Open();
    ASSERT_EQ(rig.Devices(), QStringList({"Card A", "Default output device", "first available device"}));
    QComboBox& list = *rig.dialog->DeviceList();
    EXPECT_EQ(rig.dialog->DeviceNote()->text(), device);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(rig.dialog->DeviceNote()->text(), desktop);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(rig.dialog->DeviceNote()->text(), lowest);
    EXPECT_TRUE(rig.dialog->DeviceNote()->isVisible());

    // Without devices the list still holds its catch-all entry, but the note has to say that there
    // is nothing to play on.
    rig.output.devices.clear();
    rig.Open();
    EXPECT_EQ(rig.dialog->DeviceNote()->text(), "No audio output device was found.");
}

// Conversion stops at the largest int instead of wrapping: 2147483648 is one too many and yields
// 2147483647. The 23-digit input would not fit 64 bits either, so a wider type alone is not
// enough.
TEST(ConfigDlg, NumbersBeyondAnIntegerAreKeptAtTheLargest)
{
    EXPECT_EQ(CConfigDlg::ToNumber(""), 0);
    EXPECT_EQ(CConfigDlg::ToNumber("0042"), 42);
    EXPECT_EQ(CConfigDlg::ToNumber("2147483647"), 2147483647);
    EXPECT_EQ(CConfigDlg::ToNumber("2147483648"), 2147483647);
    EXPECT_EQ(CConfigDlg::ToNumber("99999999999999999999999"), 2147483647);
}

// The player asks the profile for its device at every play, the fades for
// their depth at every fade: what OK wrote counts at once.
TEST(ConfigDlg, PlayerAndFadesUseTheNewValuesAtTheirNextUse)
{
    ConfigRig rig;
    rig.output.devices = {{"A"}, {"B"}, {"C"}};
    CRecordingServices services;
    CPlayView view;
    // The document gets the same profile and output as the dialog; that is the whole link between
    // them, and nobody tells the document about a change.
    auto doc = OpenFixture("mpeg1-l3-44100-joint-128k.mp3", services, rig.profile, rig.output);
    ASSERT_TRUE(doc);
    doc->AddView(&view);

    auto choose = [&rig](int device, const char* depth) {
        // Reopens the dialog for each choice while the document stays open, and selects the old
        // depth so that typing replaces it.
        rig.Open();
        rig.dialog->DeviceList()->setCurrentIndex(device);
        rig.Field(CConfigDlg::IDC_FADE_DEPTH).selectAll();
        QTest::keyClicks(&rig.Field(CConfigDlg::IDC_FADE_DEPTH), depth);
        rig.Press("OkButton");
    };
    // Device 1 comes first because it is not the default 0, so the first play already proves that
    // the profile was read.
    choose(1, "50");
    ASSERT_TRUE(doc->PlayRange(0, 3));
    // The first play has to end before the settings change and the next one starts.
    ASSERT_TRUE(view.WaitFinished(1));
    choose(0, "25");
    ASSERT_TRUE(doc->PlayRange(0, 3));
    ASSERT_TRUE(view.WaitFinished(2));
    // Exactly one attempt per play, in the order chosen: a device kept from the first play would
    // show 1 twice or no second attempt.
    EXPECT_EQ(rig.output.OpenAttempts(), std::vector<uint32_t>({1, 0}));

    // Fade level down by the depth now stored: 25 % off the frame's level.
    const uint16_t source = doc->GetDisplayLevel(10);
    // The level must be large enough for a quarter of it to show as a clear difference after
    // rounding.
    ASSERT_GT(source, 100);
    doc->FadeLevelDown(5, 15);
    // Frame 10 lies inside the faded range 5 to 15. The cast drops the fraction, so a level of
    // 1001 would become 750. Using the earlier depth of 50 would halve it instead.
    EXPECT_EQ(doc->GetDisplayLevel(10), static_cast<uint16_t>(static_cast<float>(source) * 0.75f));
    doc->RemoveView(&view);
}

TEST(ConfigDlg, FileConfigurationOpensTheDialogWithoutADocument)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    EXPECT_TRUE(rig.Commands().IsEnabled(ID_CONFIGURATION));
    QString title;
    // Has to be queued before Execute, which does not return while the modal dialog is up. The
    // timer fires inside the dialog's own event loop, reads the title and presses Cancel to let
    // Execute finish.
    QTimer::singleShot(0, [&title] {
        auto* dialog = qobject_cast<CConfigDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(rig.Commands().Execute(ID_CONFIGURATION));
    // If no configuration dialog was active when the timer fired, the title is still empty and
    // this fails.
    EXPECT_EQ(title, "Configuration");
    EXPECT_EQ(rig.app->Profile().GetInt("Settings", "Lead in", -1), -1) << "Cancel wrote nothing";
}

} // namespace
