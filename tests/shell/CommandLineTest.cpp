// The command line: file names, and the switches that mean something here;
// help and version from the real program on a terminal without a display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "CommandLineInfo.h"
#include "QtPrinters.h"

namespace {

// Checks how arguments become a command, a file list and a printer name, first on the parser alone
// and then through the built program in a process of its own. The parser rows compare the three
// results together, so a switch that wrongly lands among the files is noticed too. Switches are
// accepted in differing case, and "--" turns what follows into file names.
TEST(CommandLine, FilesAndSwitches)
{
    using C = CCommandLineInfo;
    const struct {
        QStringList arguments;
        C::ShellCommand command;
        QStringList files;
        QString printer;
    } cases[] = {
        {{}, C::FileNothing, {}, {}},
        {{"a.mp3"}, C::FileOpen, {"a.mp3"}, {}},
        {{"/music/a.mp3", "b.wav"}, C::FileOpen, {"/music/a.mp3", "b.wav"}, {}},
        // A "/" begins a path here, never a switch.
        {{"/p"}, C::FileOpen, {"/p"}, {}},
        {{"-p", "a.mp3"}, C::FilePrint, {"a.mp3"}, {}},
        {{"-PT", "a.mp3", "Office"}, C::FilePrintTo, {"a.mp3"}, "Office"},
        {{"--", "-p"}, C::FileOpen, {"-p"}, {}},
        {{"-unregister"}, C::AppUnregister, {}, {}},
        {{"-RegServer"}, C::RegServer, {}, {}},
        {{"-regserver"}, C::RegServer, {}, {}},
        {{"-UnregServer"}, C::RegServer, {}, {}},
        // Followed by further text the switch is not recognised.
        {{"-RegServer", "a.mp3"}, C::FileOpen, {"a.mp3"}, {}},
        {{"-dde", "a.mp3"}, C::FileOpen, {"a.mp3"}, {}},
        {{"-Embedding"}, C::FileNothing, {}, {}},
        {{"--help"}, C::ShowUsage, {}, {}},
        {{"--version"}, C::ShowVersion, {}, {}},
        {{"a.mp3", "-Version"}, C::ShowVersion, {}, {}},
    };
    for (const auto& c : cases) {
        // A fresh object per row keeps files and printer names of one case out of the next.
        CCommandLineInfo info;
        info.Parse(c.arguments);
        EXPECT_EQ(info.m_shellCommand, c.command) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(info.m_files, c.files) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(info.m_printerName, c.printer) << c.arguments.join(' ').toStdString();
    }
}

// These options have to be answered before Qt connects to a display, as the failure to connect
// would end the process with an abort instead of exit code 0.
TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    const struct {
        const char* argument;
        const char* language;
        QString start;
    } cases[] = {
        {"--help", "C.UTF-8", "Usage: mirelta [FILE...]\n"},
        {"-h", "de_DE.UTF-8", "Aufruf: mirelta [DATEI...]\n"},
        {"--version", "C.UTF-8", "mirelta "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // The X11 platform with no display to connect to: Qt would abort.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test's own platform setting must not reach the child, where it could hide the
        // missing display. LANGUAGE goes because it can outrank LC_ALL in the choice of the
        // message language.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("LC_ALL", QString::fromLatin1(c.language));
        QProcess editor;
        editor.setProcessEnvironment(env);
        editor.start(MIRELTA_EDITOR, {QString::fromLatin1(c.argument)});
        // A program that opens a window instead of printing would run on, so the wait is limited
        // to 30 seconds.
        ASSERT_TRUE(editor.waitForFinished(30000));
        const QString out = QString::fromUtf8(editor.readAllStandardOutput());
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();
        // Comparing just the start keeps the version row independent of the number that follows
        // the name.
        EXPECT_TRUE(out.startsWith(c.start)) << out.toStdString();
    }
}

} // namespace
