/*
 * Turns the arguments of a program start into one command plus its files and printer. Parse first
 * walks all arguments, noting switches as flags and collecting the rest as plain names, and only
 * then picks the command, so the order of switches and names hardly matters. The caller reads the
 * result from the public members.
 */
#include "CommandLineInfo.h"

#include <QCoreApplication>

void CCommandLineInfo::Parse(const QStringList& arguments)
{
    m_shellCommand = FileNothing;
    m_files.clear();
    m_printerName.clear();
    m_ignoredSwitches.clear();
    bool switchesEnded = false;
    bool printTo = false;
    bool print = false;
    bool unregister = false;
    bool usage = false;
    bool version = false;
    QStringList plain;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!switchesEnded && arg == QLatin1String("--")) {
            switchesEnded = true;
            continue;
        }
        // After "--" a name may begin with a dash. A lone "-" and an empty argument count as plain
        // names too.
        if (switchesEnded || !arg.startsWith('-') || arg.size() == 1) {
            plain << arg;
            continue;
        }
        const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        // Position decides here: "-UnregServer" as the last argument gives RegServer, but earlier
        // in the line it falls through to the unregister flag.
        const bool last = i == arguments.size() - 1;
        if (name.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0)
            print = true;
        else if (name.compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0)
            printTo = true;
        else if (name.compare(QLatin1String("Unregister"), Qt::CaseInsensitive) == 0)
            unregister = true;
        else if (last && (name.compare(QLatin1String("RegServer"), Qt::CaseInsensitive) == 0 ||
                          name.compare(QLatin1String("UnregServer"), Qt::CaseInsensitive) == 0))
            m_shellCommand = RegServer;
        else if (name.compare(QLatin1String("Unregserver"), Qt::CaseInsensitive) == 0)
            unregister = true;
        else if (name == QLatin1String("h") || name.compare(QLatin1String("help"), Qt::CaseInsensitive) == 0)
            usage = true;
        else if (name.compare(QLatin1String("version"), Qt::CaseInsensitive) == 0)
            version = true;
        else
            m_ignoredSwitches << arg;
    }
    // Wins over all flags and leaves the file list empty, even if names were given.
    if (m_shellCommand == RegServer)
        return;
    // One command wins by this order: "-p --version a.mp3" shows the version and prints nothing.
    if (usage) {
        m_shellCommand = ShowUsage;
    } else if (version) {
        m_shellCommand = ShowVersion;
    } else if (unregister) {
        m_shellCommand = AppUnregister;
    } else if (printTo) {
        // The first plain name is the file and the second the printer; further names are dropped.
        // "a.mp3 -pt Laser" therefore works like "-pt a.mp3 Laser".
        m_shellCommand = FilePrintTo;
        if (!plain.isEmpty())
            m_files << plain.takeFirst();
        if (!plain.isEmpty())
            m_printerName = plain.takeFirst();
    } else if (print) {
        m_shellCommand = FilePrint;
        if (!plain.isEmpty())
            m_files << plain.takeFirst();
    } else if (!plain.isEmpty()) {
        m_shellCommand = FileOpen;
        m_files = plain;
    }
    // Without a file the program starts with no document at all, never with
    // an empty one.
}

QString CCommandLineInfo::Usage()
{
    return QCoreApplication::translate("CCommandLineInfo",
                                       "Usage: mirelta [FILE...]\n"
                                       "       mirelta -p FILE            print FILE and end\n"
                                       "       mirelta -pt FILE PRINTER   print FILE on PRINTER and end\n"
                                       "       mirelta -Unregister        remove the settings profile and end\n"
                                       "       mirelta --version          print the version and end\n"
                                       "Opens MPEG Layer 3 audio files (.mp3, .l3, .wav, .rif). When the editor\n"
                                       "already runs for this user, the files open in its window.\n");
}
