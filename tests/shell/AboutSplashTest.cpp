// The windows that present the program (about box, splash) and the two
// commands that hand work to the desktop (web site, Send), the latter with
// stand-ins for xdg-open and xdg-email on a PATH of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "AboutDlg.h"
#include "AppRig.h"
#include "ShellTestUtil.h"
#include "CommandIds.h"
#include "SplashWnd.h"
#include "TitlePicture.h"

namespace {

const char kJoint[] = "mpeg1-l3-44100-joint-128k.mp3";

// Converts to RGB32 because QImage equality also compares the pixel format, and TitlePicture()
// paints into that same format.
QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The reference image, painted by the program's own painter without a window. A new QImage starts
// with undefined pixels, so exact comparison relies on Paint covering the whole area.
QImage TitlePicture()
{
    QImage image(CTitlePicture::Size(), QImage::Format_RGB32);
    QPainter p(&image);
    CTitlePicture::Paint(p);
    return image;
}

TEST(AboutBox, ClientAreaIsThePictureWhateverTheFont)
{
    // The font belongs to the whole application, so it is put back after the loop. The checks in
    // between are EXPECTs, which carry on after a failure and so still reach that line.
    const QFont original = QApplication::font();
    for (int points : {7, 22}) {
        QFont f = original;
        f.setPointSize(points);
        QApplication::setFont(f);
        CAboutDlg about;
        about.show();
        QApplication::processEvents();
        EXPECT_EQ(about.size(), QSize(496, 298)) << points;
        EXPECT_EQ(about.windowTitle(), "Info");
        // The picture fills it, with the version line over its free band.
        const QImage shown = Grab(about);
        const QImage picture = TitlePicture();
        // Above the band the match must be exact. The band itself need only differ from the bare
        // picture, as the look of its text depends on the font, version and date.
        EXPECT_EQ(shown.copy(0, 0, 496, CTitlePicture::kVersionTop), picture.copy(0, 0, 496, CTitlePicture::kVersionTop));
        const QRect band(0, CTitlePicture::kVersionTop, 496, CTitlePicture::kVersionHeight);
        EXPECT_NE(shown.copy(band), picture.copy(band)) << "the version line is drawn";
    }
    QApplication::setFont(original);
}

TEST(AboutBox, VersionLineHasNameVersionBuildAndDate)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates), german(QLocale::German, QLocale::Germany);
    const QString line = CAboutDlg::MakeVersionLine("Mirelta", english);
    // Two tabs make three fields: name, version with optional build, and date. section('\t', 2)
    // below therefore picks out the date.
    EXPECT_EQ(line.count('\t'), 2) << line.toStdString();
    // The build part is optional, so both "1.2.3" and "1.2.3 / 0a1b" pass. The day takes no
    // leading zero: "December 5, 2026" matches, "December 05, 2026" does not.
    static const QRegularExpression form("^Mirelta\\t\\d+\\.\\d+\\.\\d+( / [0-9a-f]{4,40})?\\t"
                                         "(January|February|March|April|May|June|July|August|September|October|"
                                         "November|December) [1-9]\\d?, \\d{4}$");
    EXPECT_TRUE(form.match(line).hasMatch()) << line.toStdString();
    EXPECT_EQ(line.section('\t', 2), CAboutDlg::BuildDate(__DATE__, english));
    EXPECT_EQ(CAboutDlg::MakeVersionLine("Mirelta", german).section('\t', 2), CAboutDlg::BuildDate(__DATE__, german));

    // The compiler's form, in the user's language.
    const struct {
        // __DATE__ pads a one-digit day with a blank, hence the two spaces in "Dec  5 2026". The
        // last row shows that text which is no date comes back unchanged.
        const char* compiler;
        QLocale locale;
        const char* shown;
    } dates[] = {
        {"Dec  5 2026", english, "December 5, 2026"},
        {"Dec  5 2026", german, "5. Dezember 2026"},
        {"Mar 18 2027", german, "18. M\u00e4rz 2027"},
        {"Mar 18 2027", QLocale(QLocale::German, QLocale::Switzerland), "18. M\u00e4rz 2027"},
        {"??? ?? ????", german, "??? ?? ????"},
    };
    for (const auto& d : dates)
        EXPECT_EQ(CAboutDlg::BuildDate(d.compiler, d.locale), QString::fromUtf8(d.shown)) << d.compiler;
}

TEST(AboutBox, HelpAboutShowsItAndEscapeClosesIt)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    QString title;
    QSize size;
    // Queued before Execute because the modal box holds that call until it closes; the timer fires
    // inside the box's own event loop. Title and size are copied out here, while the dialog is
    // known to exist. If another widget or none is modal, they stay empty and the checks below
    // fail.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (!about)
            return;
        title = about->windowTitle();
        size = about->size();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(about, &escape);
    });
    EXPECT_TRUE(rig.Commands().Execute(ID_APP_ABOUT));
    EXPECT_EQ(title, "Info");
    EXPECT_EQ(size, QSize(496, 298));
}

TEST(Splash, IsCentredFramedAndShadowed)
{
    CSplashWnd splash;
    splash.ShowNow();
    // The 8 extra pixels are a black and a white line on each side (2 + 2) plus 4 of shadow at the
    // right and bottom. Across the 504 columns, the picture takes 2 to 497, white is at 498, black
    // at 499 and shadow from 500 to 503.
    const int w = 496 + 8, h = 298 + 8;
    ASSERT_EQ(splash.size(), QSize(w, h));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One pixel of slack, since the centre of an even-sized rectangle falls between pixels and is
    // rounded.
    EXPECT_LE((splash.geometry().center() - screen.center()).manhattanLength(), 1);

    const QImage img = Grab(splash);
    const QColor black(0, 0, 0), white(255, 255, 255), shadow(64, 64, 64);
    for (int y = 0; y <= h - 5; ++y) {
        EXPECT_EQ(img.pixelColor(0, y), black) << y;
        EXPECT_EQ(img.pixelColor(w - 5, y), black) << y;
    }
    for (int x = 0; x <= w - 5; ++x) {
        EXPECT_EQ(img.pixelColor(x, 0), black) << x;
        EXPECT_EQ(img.pixelColor(x, h - 5), black) << x;
    }
    EXPECT_EQ(img.pixelColor(1, h / 2), white);
    EXPECT_EQ(img.pixelColor(w - 6, h / 2), white);
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(img.pixelColor(w - d, h / 2), shadow) << d;
        EXPECT_EQ(img.pixelColor(w / 2, h - d), shadow) << d;
        // The shadow is already present 4 pixels from the top and, below, 4 from the left; the
        // corners before that are tested through the mask.
        EXPECT_EQ(img.pixelColor(w - d, 4), shadow) << d;
        EXPECT_EQ(img.pixelColor(4, h - d), shadow) << d;
    }
    EXPECT_EQ(img.copy(2, 2, 496, 298), TitlePicture());
    // The two corners the shadow leaves out are not part of the window.
    EXPECT_FALSE(splash.mask().contains(QPoint(w - 2, 1)));
    // Here (1, 304) lies under the frame's bottom edge at row 301, but left of where the shadow
    // begins.
    EXPECT_FALSE(splash.mask().contains(QPoint(1, h - 2)));
}

TEST(Splash, ShowsWhileTheProgramStartsAndGoesBeforeItsWindowIsUsed)
{
    // Must be set before the rig starts the program, which takes its splash time from it.
    qputenv("MIRELTA_SPLASH_MS", "400");
    bool splashSeen = false, frameSeenEarly = false;
    QTimer probe;
    // The probe ticks from the event loop, so it sees the splash only if start-up handles events
    // while the splash is up. The main frame counts as early if it is visible before any tick has
    // found the splash.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<CSplashWnd*>(w) && w->isVisible())
                splashSeen = true;
            if (w->objectName() == "MainFrame" && w->isVisible() && !splashSeen)
                frameSeenEarly = true;
        }
    });
    probe.start(50);
    QElapsedTimer clock;
    // Started before the rig, so the elapsed time covers the whole start, including the splash's
    // wait.
    clock.start();
    {
        AppRig rig;
        ASSERT_TRUE(rig.started);
        EXPECT_GE(clock.elapsed(), 400);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<CSplashWnd*>(w) && w->isVisible()) << "the splash is gone";
    }
    // Back to no wait for the tests that follow in this process. The last check shows that the 400
    // used above was not kept.
    qputenv("MIRELTA_SPLASH_MS", "0");
    EXPECT_TRUE(splashSeen);
    EXPECT_FALSE(frameSeenEarly);
    EXPECT_EQ(CSplashWnd::WaitMilliseconds(), 0);
}

// A PATH holding only stand-ins for the desktop's helpers, each writing
// its arguments, one a line, into <name>.args.
struct FakeDesktop {
    QTemporaryDir dir;
    // Member initialisers run before the constructor's body, so this holds the PATH from before it
    // is replaced.
    QByteArray oldPath = qgetenv("PATH");

    explicit FakeDesktop(const QStringList& helpers)
    {
        // Looked up while the old PATH still holds: the script runs with the new one, where mv
        // cannot be found, and so needs its full path.
        const QString mv = QStandardPaths::findExecutable("mv");
        for (const QString& name : helpers) {
            QFile script(dir.filePath(name));
            script.open(QIODevice::WriteOnly);
            // The arguments go to a temporary file that is then renamed, so Arguments(), which
            // waits for the final name to exist, cannot read a half-written list.
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.args.tmp'\n'%2' '%1.args.tmp' '%1.args'\n")
                             .arg(dir.filePath(name), mv)
                             .toUtf8());
            // Closed before use, which flushes the text; Linux also refuses to run a file that is
            // still open for writing.
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", dir.path().toLocal8Bit());
    }
    ~FakeDesktop() { qputenv("PATH", oldPath); }

    // What the helper was started with; empty when it was not started.
    QStringList Arguments(const QString& name, int waitMs = 5000) const
    {
        QFile file(dir.filePath(name + ".args"));
        QElapsedTimer clock;
        clock.start();
        // The helper is a separate process that may finish after the command returns, hence the
        // polling. When no file comes, the full waitMs is spent.
        while (!file.exists() && clock.elapsed() < waitMs)
            QThread::msleep(20);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The last line's newline would otherwise add an empty entry. An empty argument would be
        // dropped too.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST(WebSite, OpensTheMakersAddressInTheBrowser)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    EXPECT_TRUE(rig.Commands().IsEnabled(ID_WEBSITE));
    {
        FakeDesktop desktop({"xdg-open"});
        EXPECT_TRUE(rig.Commands().Execute(ID_WEBSITE));
        EXPECT_EQ(desktop.Arguments("xdg-open"), QStringList({"https://brimvale.example/mirelta/"}));
        // Execute returns true even when no browser starts, as the last block shows, so the
        // absence of a message is what tells success here.
        EXPECT_TRUE(rig.messages.isEmpty());
    }
    {
        // Only a web address is handed on; anything else gives the fixed one.
        FakeDesktop desktop({"xdg-open"});
        // The new FakeDesktop has a fresh directory, so the arguments read below cannot be left
        // over from the first block.
        rig.app->Profile().WriteString("Settings", "WebSite", "file:///etc/passwd");
        EXPECT_EQ(rig.app->WebsiteAddress(), "https://brimvale.example/mirelta/");
        rig.app->Profile().WriteString("Settings", "WebSite", "https://example.org/x");
        EXPECT_TRUE(rig.Commands().Execute(ID_WEBSITE));
        EXPECT_EQ(desktop.Arguments("xdg-open"), QStringList({"https://example.org/x"}));
    }
    {
        // With an empty PATH directory the command still counts as executed, and the failure
        // arrives as one message. It names the address stored in the profile by the block before.
        FakeDesktop nothing({});
        EXPECT_TRUE(rig.Commands().Execute(ID_WEBSITE));
        ASSERT_EQ(rig.messages.size(), 1);
        EXPECT_TRUE(rig.messages[0].startsWith("No web browser could be started to show https://example.org/x."))
            << rig.messages[0].toStdString();
    }
}

TEST(Send, AttachesTheDocumentsFileThroughXdgEmail)
{
    // Made absolute because the argument given to the helper is compared with it as an exact
    // string.
    const QString path = QFileInfo(QString::fromStdString(std::string(MIRELTA_FIXTURE_DIR) + "/" + kJoint))
                             .absoluteFilePath();
    AppRig rig({path});
    ASSERT_TRUE(rig.started);
    {
        FakeDesktop nothing({});
        // The command's state has to be worked out again after each change of PATH. The document
        // stays open throughout, so the helper's presence is the one thing that differs between
        // the two checks.
        rig.Commands().UpdateStates();
        EXPECT_FALSE(rig.Commands().IsEnabled(ID_FILE_SEND_MAIL)) << "greyed without xdg-email";
    }
    FakeDesktop desktop({"xdg-email"});
    rig.Commands().UpdateStates();
    ASSERT_TRUE(rig.Commands().IsEnabled(ID_FILE_SEND_MAIL));
    EXPECT_TRUE(rig.Commands().Execute(ID_FILE_SEND_MAIL));
    EXPECT_EQ(desktop.Arguments("xdg-email"), QStringList({"--attach", path}));
    EXPECT_TRUE(rig.messages.isEmpty());
}

TEST(Send, AsksToSaveAChangedDocumentFirst)
{
    const QString path = QString::fromStdString(std::string(MIRELTA_FIXTURE_DIR) + "/" + kJoint);
    AppRig rig({path});
    ASSERT_TRUE(rig.started);
    FakeDesktop desktop({"xdg-email"});
    // Selecting and fading serve to modify the document; without a change there would be no
    // question to answer.
    DragSelect(*rig.View(), 5, 10);
    ASSERT_TRUE(rig.Commands().Execute(ID_FADE_IN));
    ASSERT_TRUE(rig.View()->GetDocument().IsModified());
    // Cancel: nothing is sent.
    rig.answer = MessageAnswer::Cancel;
    EXPECT_TRUE(rig.Commands().Execute(ID_FILE_SEND_MAIL));
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_TRUE(rig.messages[0].startsWith("Save changes to ")) << rig.messages[0].toStdString();
    // A short wait, because no file is expected and the whole time is used up.
    EXPECT_TRUE(desktop.Arguments("xdg-email", 500).isEmpty());
    // No: the file as it is on disk is sent.
    rig.answer = MessageAnswer::No;
    EXPECT_TRUE(rig.Commands().Execute(ID_FILE_SEND_MAIL));
    // The messages add up over the test: one question from the cancelled attempt and one from
    // this.
    EXPECT_EQ(rig.messages.size(), 2);
    // value(0) gives an empty string for an empty list, so a helper that did not start fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(desktop.Arguments("xdg-email").value(0), "--attach");
}

} // namespace
