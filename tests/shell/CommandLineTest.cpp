// The command line: file names, and the switches that mean something here.
#include <gtest/gtest.h>

#include "CommandLineInfo.h"
#include "QtPrinters.h"

namespace {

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
        CCommandLineInfo info;
        info.Parse(c.arguments);
        EXPECT_EQ(info.m_shellCommand, c.command) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(info.m_files, c.files) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(info.m_printerName, c.printer) << c.arguments.join(' ').toStdString();
    }
}

} // namespace
