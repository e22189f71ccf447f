// The command line of a program start: file names and the switches that
// mean something on Linux. Switches begin with "-" ("--" also works);
// unlike on systems whose switches begin with "/", a "/" begins a path here.
#pragma once

#include <QString>
#include <QStringList>

class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNothing,    // start with no document
        FileOpen,       // open m_files
        FilePrint,      // -p FILE: print FILE on the default printer and end
        FilePrintTo,    // -pt FILE PRINTER: print FILE on PRINTER and end
        AppUnregister,  // -Unregister: remove the profile and end
        RegServer,      // -RegServer / -UnregServer as the last argument: nothing to register here; end
        ShowUsage,      // -h, --help
        ShowVersion,    // --version
    };

    // Arguments without the program name.
    void Parse(const QStringList& arguments);

    ShellCommand m_shellCommand = FileNothing;
    QStringList m_files;
    QString m_printerName;
    QStringList m_ignoredSwitches;  // switches of other platforms: dde, Embedding, Automation, unknown ones

    // Help and version: text on standard output, no window and no display.
    bool WritesTextOnly() const { return m_shellCommand == ShowUsage || m_shellCommand == ShowVersion; }

    static QString Usage();
};
