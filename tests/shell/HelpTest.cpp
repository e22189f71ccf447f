// The user manual and the help window: every command has its section in
// both languages, every link and picture of the manual resolves, the
// window's contents, index and search, F1 on a highlighted menu item and on
// the part of the window with the keyboard, the German manual for the
// German interface, and the command-line tool's options all described.
#include <gtest/gtest.h>

#include <set>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "AppRig.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "ConfigDlg.h"
#include "HelpFiles.h"
#include "HelpWindow.h"
#include "LevelScale.h"
#include "QtProfile.h"
#include "WaveOut.h"

namespace {

// Holds the manual's HTML files against the program they describe, then drives the help window
// over them. Read, Ids, Pages and Resolves work on the files alone, found through
// CHelpFiles::Folder; the first two tests use them to check command sections, links and pictures
// in each language here. The later tests open the help window directly or through a whole
// application and compare the page it reports, written as "page.html#id". The last one runs the
// command-line tool and looks for its options in the manual's text.
const QStringList kLanguages = {"en", "de"};

// A file that cannot be opened reads as empty text, which Resolves then treats as a page that does
// not exist.
QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::set<QString> Ids(const QString& html)
{
    std::set<QString> ids;
    // The space in front of id is part of the pattern, so an attribute such as data-id="x" is not
    // taken for a section.
    static const QRegularExpression id(R"re( id="([^"]+)")re");
    for (auto it = id.globalMatch(html); it.hasNext();)
        ids.insert(it.next().captured(1));
    return ids;
}

QStringList Pages(const QString& language)
{
    // Sorted by name, so the lists of two languages can be compared entry by entry.
    return QDir(CHelpFiles::Folder(language)).entryList({"*.html"}, QDir::Files, QDir::Name);
}

// True when "page.html#id" exists in the language's manual.
bool Resolves(const QString& language, const QString& target)
{
    // Splits at the first #: "fade.html#fading" gives the file fade.html here and the id fading
    // below.
    const QString html = Read(CHelpFiles::Folder(language) + "/" + target.section('#', 0, 0));
    if (html.isEmpty())
        return false;
    const QString id = target.section('#', 1);
    // A target without # asks only for the page, which is known to exist at this point.
    return id.isEmpty() || Ids(html).count(id) == 1;
}

TEST(Help, EveryCommandHasItsSectionInBothLanguages)
{
    // Stops with the folder's name when no manual is found, instead of one failure for each
    // command.
    ASSERT_FALSE(Pages("en").isEmpty()) << "no manual in " << CHelpFiles::Folder("en").toStdString();
    for (const CommandRow& row : CommandTable()) {
        // Id 0 stands for no command, so there is no section to look up for such a row.
        if (row.id == 0)
            continue;
        const QString target = CHelpFiles::PageOfCommand(row.id);
        // The section's id is built from the command's number, so renumbering a command means
        // changing the anchor in both manuals.
        EXPECT_TRUE(target.contains(QStringLiteral("#cmd-%1").arg(row.id))) << target.toStdString();
        for (const QString& language : kLanguages)
            EXPECT_TRUE(Resolves(language, target))
                << "command " << row.id << " (" << (row.text ? row.text : row.prompt) << ") has no section "
                << target.toStdString() << " in the " << language.toStdString() << " manual";
    }
}

TEST(Help, EveryLinkAndPictureResolvesAndNothingComesFromTheNetwork)
{
    // The first group tells a link from a picture, the second is the target, and both kinds are
    // found in one pass.
    static const QRegularExpression link(R"#((href|src)="([^"]*)")#");
    for (const QString& language : kLanguages) {
        int links = 0, pictures = 0;
        for (const QString& page : Pages(language)) {
            const QString html = Read(CHelpFiles::Folder(language) + "/" + page);
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString target = m.captured(2);
                const std::string where = (language + "/" + page + ": " + target).toStdString();
                ASSERT_FALSE(target.contains("://")) << "only pages and pictures of the manual: " << where;
                if (m.captured(1) == "src") {
                    ++pictures;
                    const QImage image(CHelpFiles::Folder(language) + "/" + target);
                    EXPECT_FALSE(image.isNull()) << where;
                    // An image that failed to load has width 0 and fails here too; the limit also
                    // catches pictures too small to be a screenshot.
                    EXPECT_GE(image.width(), 200) << where;
                } else {
                    ++links;
                    // A link within the page has no file name, so "#fading" found in fade.html is
                    // looked up as "fade.html#fading".
                    EXPECT_TRUE(Resolves(language, target.startsWith('#') ? page + target : target)) << where;
                }
            }
        }
        // The lower bounds keep the test from passing when the pattern finds nothing, for which
        // the loops above would check nothing.
        EXPECT_GT(links, 20) << language.toStdString();
        EXPECT_GE(pictures, 3) << language.toStdString();
    }
    // Both manuals have the same pages with the same sections.
    ASSERT_EQ(Pages("en"), Pages("de"));
    // Ids are compared as sets, so sections may stand in a different order, but their ids must not
    // be translated.
    for (const QString& page : Pages("en"))
        EXPECT_EQ(Ids(Read(CHelpFiles::Folder("en") + "/" + page)), Ids(Read(CHelpFiles::Folder("de") + "/" + page)))
            << page.toStdString();
}

TEST(Help, ContentsIndexAndSearch)
{
    CHelpWindow help(CHelpFiles::Folder("en"));
    ASSERT_TRUE(help.HasManual());
    help.ShowContents();
    EXPECT_EQ(help.CurrentPage(), "index.html");
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.Browser()->toPlainText().contains("Mirelta Help"));
    // The contents: every page linked from the contents page, with its sections.
    QTreeWidget& tree = *help.ContentsTree();
    EXPECT_EQ(tree.topLevelItemCount(), Pages("en").size());
    QStringList titles;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        titles << tree.topLevelItem(i)->text(0);
    // Also guards the loop below, which would check nothing if no page had this title.
    EXPECT_TRUE(titles.contains("Fades"));
    // A click on a page's section shows it.
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* page = tree.topLevelItem(i);
        if (page->text(0) != "Fades")
            continue;
        ASSERT_GT(page->childCount(), 0);
        // Sends the tree's own signal, so the window's handler runs without the item having to be
        // scrolled into view or hit by a mouse position.
        emit tree.itemClicked(page->child(0), 0);
        EXPECT_EQ(help.CurrentPage(), "fade.html#fading");
    }

    help.ShowIndex();
    QLineEdit& search = *help.SearchField();
    // Typed key by key, so the list is filtered through the field's own change handling as for a
    // user.
    QTest::keyClicks(&search, "fade depth");
    QStringList found;
    for (int i = 0; i < help.IndexList()->count(); ++i)
        found << help.IndexList()->item(i)->text();
    EXPECT_TRUE(found.contains("Fade depth, lead-in and lead-out")) << found.join('|').toStdString();
    // The prefix "Text: " marks a hit in a page's text and is followed by the page's title, while
    // the entry above comes from the index.
    EXPECT_TRUE(found.contains("Text: Configuration and colours")) << found.join('|').toStdString();
    // Words only the text holds still find their page.
    search.clear();
    QTest::keyClicks(&search, "reservoir");
    // item(0) is null for an empty list, so the count is asserted before it is used.
    ASSERT_GT(help.IndexList()->count(), 0);
    EXPECT_EQ(help.IndexList()->item(0)->text(), "Text: Opening, saving and printing");
    // Nothing is selected in the list by the test: Return in the search field has to open the
    // first hit.
    QTest::keyClick(&search, Qt::Key_Return);
    EXPECT_EQ(help.CurrentPage(), "file.html");
    // A link of the page.
    emit help.Browser()->anchorClicked(QUrl("settings.html#colours"));
    EXPECT_EQ(help.CurrentPage(), "settings.html#colours");
    // Going back works only if both the search hit and the link went through the browser's
    // history.
    help.Browser()->backward();
    EXPECT_EQ(help.CurrentPage(), "file.html");
}

TEST(Help, F1OnAHighlightedMenuItemOpensItsPage)
{
    // With a document, so that the Edit commands can be highlighted.
    AppRig rig({QString::fromStdString(std::string(MIRELTA_FIXTURE_DIR) + "/mpeg1-l3-44100-joint-128k.mp3")});
    ASSERT_TRUE(rig.started);
    // The page follows the command and not the menu it stands in: the File menu's configuration
    // command leads to settings.html. A slash in the menu name leads into a submenu.
    const struct {
        const char* menu;
        int id;
        const char* page;
    } cases[] = {
        {"&Edit", ID_EDIT_CUT, "edit.html#cmd-57635"},
        {"&File", ID_CONFIGURATION, "settings.html#cmd-147"},
        {"&Colors/&Audio", ID_COLOR_STREAM_BACKGROUND, "settings.html#cmd-32827"},
    };
    for (const auto& c : cases) {
        QMenu* menu = rig.Commands().Menu(c.menu);
        ASSERT_NE(menu, nullptr);
        // popup returns at once, where exec would hold the test until the menu closed.
        menu->popup(QPoint(100, 100));
        AppRig::Settle();
        // Highlights the entry without triggering it, so the command itself does not run.
        menu->setActiveAction(rig.Commands().Action(c.id));
        QTest::keyClick(menu, Qt::Key_F1);
        AppRig::Settle();
        EXPECT_FALSE(menu->isVisible()) << "the menu closes";
        CHelpWindow* help = rig.Frame().HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->CurrentPage(), QString(c.page)) << c.menu;
    }
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join('|').toStdString();
}

TEST(Help, F1ElsewhereOpensThePageOfTheWindowWithTheKeyboard)
{
    const QString file = QString::fromStdString(std::string(MIRELTA_FIXTURE_DIR) + "/mpeg1-l3-44100-joint-128k.mp3");
    AppRig rig({file});
    ASSERT_TRUE(rig.started);
    CMireltaView* view = rig.View();
    ASSERT_NE(view, nullptr);
    // The lookup is asked directly for single widgets. A view and its level scale have sections of
    // their own, while the frame gives a page without a section.
    EXPECT_EQ(CMainFrame::HelpPageOfWidget(view), "edit.html#selecting");
    EXPECT_EQ(CMainFrame::HelpPageOfWidget(view->GetLevelScale()), "window.html#level-scale");
    EXPECT_EQ(CMainFrame::HelpPageOfWidget(&rig.Frame()), "window.html");
    QTemporaryDir dir;
    // The dialog gets a profile in a temporary folder, so no real settings are read or written.
    CQtProfile profile(dir.filePath("p.ini"));
    CConfigDlg dialog(profile, NoWaveOut());
    // The dialog is never shown, and the lookup gets only a control inside it, so the page has to
    // be found from that control.
    EXPECT_EQ(CMainFrame::HelpPageOfWidget(dialog.DeviceList()), "settings.html#configuration");

    // F1 itself, through the window's key.
    EXPECT_TRUE(rig.Commands().Execute(ID_HELP));
    CHelpWindow* help = rig.Frame().HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // Which page comes up depends on the keyboard focus, which this test does not set, so only
    // some page is asked for.
    EXPECT_FALSE(help->CurrentPage().isEmpty());
    EXPECT_TRUE(rig.Commands().Execute(ID_HELP_FINDER));
    EXPECT_TRUE(help->SearchField()->isVisible());
    // In spite of its name this command leads to the contents page, not to the window's searchable
    // index.
    EXPECT_TRUE(rig.Commands().Execute(ID_HELP_INDEX));
    EXPECT_EQ(help->CurrentPage(), "index.html");
}

TEST(Help, GermanInterfaceShowsTheGermanManual)
{
    // An Austrian locale shows that the language alone picks the manual, whatever the country.
    AppRig rig({}, QLocale(QLocale::German, QLocale::Austria));
    ASSERT_TRUE(rig.started);
    EXPECT_TRUE(rig.Commands().Execute(ID_HELP_INDEX));
    CHelpWindow* help = rig.Frame().HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->Browser()->source().toLocalFile().endsWith("/help/de/index.html"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Mirelta-Hilfe"));
    EXPECT_EQ(help->windowTitle(), "Mirelta-Hilfe");
}

TEST(Help, AMissingManualIsReported)
{
    QTemporaryDir empty;
    const QByteArray old = qgetenv("MIRELTA_DATA_DIR");
    qputenv("MIRELTA_DATA_DIR", empty.path().toLocal8Bit());
    {
        // The rig lives in its own block, so the empty data folder stays in force until it has
        // been torn down.
        AppRig rig;
        ASSERT_TRUE(rig.started);
        EXPECT_TRUE(rig.Commands().Execute(ID_HELP_INDEX));
        // Comparing the whole list also makes sure that the message comes exactly once.
        EXPECT_EQ(rig.messages, QStringList({"Failed to launch help."}));
        EXPECT_EQ(rig.Frame().HelpWindow(), nullptr);
    }
    qputenv("MIRELTA_DATA_DIR", old);
}

// Every option of every mirelta-cli command, as its own --help lists it,
// appears on the manual's page of the tool in both languages.
TEST(Help, TheCommandLineToolIsDescribedWithEveryOption)
{
    // Collected over all commands first; a set, because commands may share options such as a help
    // switch.
    std::set<QString> options;
    for (const char* command : {"info", "frames", "edit", "join", "play"}) {
        QProcess cli;
        cli.start(MIRELTA_CLI, {command, "--help"});
        ASSERT_TRUE(cli.waitForFinished(20000)) << command;
        const QString text = QString::fromUtf8(cli.readAllStandardOutput());
        // An option counts only at the start or after white space, so the hyphen inside a word
        // like "two-part" is passed over. A help line such as "  -x, --example" would give both -x
        // and --example.
        static const QRegularExpression option(R"((?:^|\s)(--[a-z][a-z-]+|-[a-z])\b)");
        for (auto it = option.globalMatch(text); it.hasNext();)
            options.insert(it.next().captured(1));
        // The command's name must directly follow a tag and be followed by a space, so the word
        // somewhere in running text is not enough.
        for (const QString& language : kLanguages)
            EXPECT_TRUE(Read(CHelpFiles::Folder(language) + "/cli.html").contains(QStringLiteral(">%1 ").arg(command)))
                << command << " has no section in " << language.toStdString();
    }
    // Fails when the help output could not be read as expected, since with few or no options the
    // loop below would prove little.
    ASSERT_GT(options.size(), 15u);
    for (const QString& language : kLanguages) {
        const QString page = Read(CHelpFiles::Folder(language) + "/cli.html");
        for (const QString& option : options)
            EXPECT_TRUE(page.contains(option)) << option.toStdString() << " missing in " << language.toStdString();
    }
}

} // namespace
