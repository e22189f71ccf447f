// The command table and what is made from it: every command once, with its
// texts, keys and buttons where the menus and bars expect them.
#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "AppRig.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "ToolIcons.h"

namespace {

// Compares the command table with itself, with the tool bar layouts and with the menus, actions
// and buttons of a running editor. The first test needs just the static tables, the next two start
// the whole application through AppRig, and the last one paints the button pictures without it. An
// id of 0 marks a row or button place without a command and is skipped or handled apart
// throughout. A new command therefore has to agree in its row, its layout and its picture to pass
// here.
TEST(CommandTable, EveryCommandOnceWithItsTexts)
{
    std::set<int> ids;
    for (const CommandRow& row : CommandTable()) {
        if (row.id == 0) {
            EXPECT_NE(row.menu, nullptr) << "a separator belongs to a menu";
            continue;
        }
        // The set's insert reports false for an id it already holds, which is how a duplicate row
        // shows up.
        EXPECT_TRUE(ids.insert(row.id).second) << "twice: " << row.id;
        EXPECT_NE(row.prompt, nullptr) << row.id;
        // Text is required just for rows placed in a menu; a command reached by key or button can
        // do without, but not without a prompt.
        if (row.menu) {
            EXPECT_NE(row.text, nullptr) << row.id;
        }
    }
    for (const ToolBarLayout& layout : ToolBarLayouts())
        for (int id : layout.ids)
            if (id != 0) {
                const CommandRow* row = FindCommand(id);
                ASSERT_NE(row, nullptr) << id;
                // Row and layout both state which bar a command is on, the row as a bit mask. This
                // keeps the two in step.
                EXPECT_NE(row->bars & layout.bar, 0u) << "the row names its bar: " << id;
            }
}

// A command the table offers must do something: a row without a handler
// (a part of the program not built on this system) must say by its own
// rule that it is greyed, with a document window open and active.
TEST(CommandTable, NoEnabledCommandWithoutAHandler)
{
    // A document is opened on purpose: without one, many commands could be grey for that reason
    // alone, and a missing rule would go unnoticed.
    AppRig rig(QStringList{QString::fromStdString(std::string(MIRELTA_FIXTURE_DIR) + "/mpeg1-l3-44100-joint-128k.mp3")});
    ASSERT_TRUE(rig.started);
    ASSERT_NE(rig.View(), nullptr);
    const CommandTargets targets = rig.Frame().Targets();
    int greyed = 0;
    for (const CommandRow& row : CommandTable()) {
        if (row.id == 0 || row.run)
            continue;
        ++greyed;
        // A row without a rule fails as well, since nothing would grey it. The next line asks the
        // command manager, so that the rule is also seen to take effect there.
        EXPECT_TRUE(row.enabled && !row.enabled(targets)) << "enabled without a handler: " << row.id;
        EXPECT_FALSE(rig.Commands().IsEnabled(row.id)) << row.id;
    }
    // Guards against an empty pass: if no row lacked a handler, the loop above would have checked
    // nothing.
    EXPECT_GT(greyed, 0);
    // Every play command has its handler now.
    for (int id : {ID_PLAY_TO_SELECTION, ID_PLAY_AROUND_SELECTION, ID_PLAY_BEHIND_SELECTION, ID_PLAY_SELECTION,
                   ID_PLAY_FROM_HEAD, ID_PLAY_ALL, ID_PLAY_STOP, ID_PLAY_PAUSE, ID_PLAY_OR_STOP}) {
        ASSERT_NE(FindCommand(id), nullptr) << id;
        EXPECT_NE(FindCommand(id)->run, nullptr) << id;
    }
}

// Samples the results instead of repeating the table: texts with their mnemonics, shortcuts,
// submenus, button order and sizes.
TEST(CommandTable, MenusKeysAndButtonsAreMadeFromIt)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    CCommandManager& commands = rig.Commands();
    const struct {
        int id;
        const char* text;
        std::vector<QKeySequence> keys;
    } cases[] = {
        {ID_FILE_NEW, "&New", {QKeySequence("Ctrl+N")}},
        {ID_EDIT_UNDO, "&Undo", {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
        {ID_EDIT_REDO, "&Redo", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {ID_EDIT_CUT, "Cu&t", {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
        {ID_EDIT_COPY, "&Copy", {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
        {ID_EDIT_PASTE, "&Paste", {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
        {ID_EDIT_CLEAR, "&Erase selection", {QKeySequence(Qt::Key_Delete)}},
        {ID_EDIT_UNSELECT, "Un&select selection", {QKeySequence(Qt::Key_Escape)}},
        {ID_ZOOM_NORMAL, "&normal", {QKeySequence("Ctrl+Down")}},
        {ID_ZOOM_OUT, "&out", {QKeySequence("Ctrl+Left")}},
        {ID_PLAY_LOOP, "&loop mode", {QKeySequence("Ctrl+F9")}},
        {ID_MARKER_SET, "&Set", {QKeySequence("Ctrl+Up")}},
        {ID_FADE_CURVE4, "curve 4", {QKeySequence("Ctrl+Shift+F8")}},
        {ID_FADE_DOWN, "do&wn", {QKeySequence("Shift+PgDown")}},
        {ID_FADE_UP, "&up", {QKeySequence("Shift+PgUp")}},
        {ID_CONTEXT_HELP, "", {QKeySequence("Shift+F1")}},
        {ID_HELP, "", {QKeySequence(Qt::Key_F1)}},
    };
    for (const auto& c : cases) {
        QAction* action = commands.Action(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->text(), c.text) << c.id;
        // The lists are compared in order, and the first shortcut is the one Qt shows in a menu,
        // so Ctrl+Z must come before Alt+Backspace.
        EXPECT_EQ(action->shortcuts(), QList<QKeySequence>(c.keys.begin(), c.keys.end())) << c.id;
    }
    // The Colors menu has its two submenus; Help its WWW submenu.
    QMenu* colors = commands.Menu("&Colors");
    ASSERT_NE(colors, nullptr);
    QStringList items;
    for (QAction* a : colors->actions())
        items << a->text();
    EXPECT_EQ(items, QStringList({"&Audio", "&Selection", "&Playheader", "&Cut edges"}));
    EXPECT_NE(commands.Menu("&Help/&WWW"), nullptr);
    // Tool bar 128, left to right.
    QStringList buttons;
    // The action's data carries the command id, which makes the whole bar comparable as one string
    // with "|" for a separator.
    for (QAction* a : rig.Frame().Band(IDR_MAINFRAME)->actions())
        buttons << (a->isSeparator() ? QStringLiteral("|") : QString::number(a->data().toInt()));
    EXPECT_EQ(buttons.join(' '), "57600 57601 57603 | 57635 57634 57637 57643 57644 | 57607 | 57664 57669");
    EXPECT_EQ(rig.Frame().Band(IDR_PLAYBAR)->iconSize(), QSize(32, 24));
    EXPECT_EQ(rig.Frame().Band(IDR_FADEBAR)->iconSize(), QSize(63, 27));
    QWidget* fadeButton = rig.Frame().Band(IDR_FADEBAR)->widgetForAction(commands.Action(ID_FADE_IN));
    ASSERT_NE(fadeButton, nullptr);
    // The button is larger than its 63 by 27 picture by 7 pixels each way: 63 + 7 = 70 and 27 + 7
    // = 34.
    EXPECT_EQ(fadeButton->size(), QSize(70, 34));
}

TEST(CommandTable, ButtonPicturesNeverUsePureBlack)
{
    for (const ToolBarLayout& layout : ToolBarLayouts())
        for (int id : layout.ids) {
            if (id == 0)
                continue;
            const QIcon icon = CToolIcons::Icon(id, QSize(layout.imageWidth, layout.imageHeight));
            // The modes are looked at separately because the greyed or active picture can have
            // other pixels than the normal one.
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
                const QImage img = icon.pixmap(QSize(layout.imageWidth, layout.imageHeight), mode)
                                       .toImage()
                                       .convertToFormat(QImage::Format_ARGB32);
                // Both counts start again for each mode, so a fault in one picture cannot be
                // offset by another.
                int visible = 0, black = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x) {
                        const QRgb p = img.pixel(x, y);
                        // Nearly transparent edge pixels round to black
                        // in premultiplied form; they show nothing.
                        if (qAlpha(p) >= 64) {
                            ++visible;
                            black += qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
                        }
                    }
                // An empty or fully transparent picture has no black pixels and would pass the
                // next check, so something visible is demanded first.
                EXPECT_GT(visible, 0) << id;
                EXPECT_EQ(black, 0) << id << " mode " << mode;
            }
        }
}

} // namespace
