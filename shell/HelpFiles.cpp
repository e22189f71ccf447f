/*
 * Maps command ids and window class names to manual pages, written as a file name with an optional
 * "#section", and names the folder those pages lie in. The targets are fixed text: nothing here
 * checks that a page or section exists, which is left to whoever opens it.
 */
#include "HelpFiles.h"

#include <QCoreApplication>
#include <QDir>

#include "CommandIds.h"
#include "CommandTable.h"

QString CHelpFiles::DataFolder()
{
    const QString chosen = qEnvironmentVariable("MIRELTA_DATA_DIR");
    if (!chosen.isEmpty())
        return QDir::cleanPath(chosen);
    // Worked out from the program's own folder, not the working directory; cleanPath folds the
    // "..", so /opt/m/bin gives /opt/m/share/mirelta.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/mirelta"));
}

QString CHelpFiles::Folder(const QString& language)
{
    return DataFolder() + QStringLiteral("/help/") + language;
}

QString CHelpFiles::PageOfCommand(int id)
{
    const CommandRow* row = FindCommand(id);
    if (!row)
        return ContentsPage();
    // One page per menu; the configuration has its page with the colours.
    static const struct {
        const char* context;
        const char* page;
    } pages[] = {{"File", "file.html"},     {"Edit", "edit.html"},     {"View", "window.html"},
                 {"Zoom", "window.html"},   {"Play", "play.html"},     {"Marker", "marker.html"},
                 {"Fade", "fade.html"},     {"Window", "window.html"}, {"Colors", "settings.html"},
                 {"Help", "help.html"},     {"Keys", "help.html"}};
    const QString context = QString::fromLatin1(CommandContext(*row));
    // Stays in force for a context the table lacks; the section is still appended, so such a
    // command gives "index.html#cmd-<id>".
    QString page = ContentsPage();
    // Tested by id ahead of the table, so the context of this one command does not count.
    if (id == ID_CONFIGURATION) {
        page = QStringLiteral("settings.html");
    } else {
        for (const auto& p : pages)
            if (context == QLatin1String(p.context))
                page = QString::fromLatin1(p.page);
    }
    return page + QStringLiteral("#cmd-%1").arg(id);
}

QString CHelpFiles::PageOfWindow(const QString& className)
{
    static const struct {
        const char* name;
        const char* page;
    } windows[] = {
        {"CLevelScale", "window.html#level-scale"}, {"CMireltaView", "edit.html#selecting"},
        {"CAudioBar", "window.html#bars"},          {"CInfoBar", "window.html#bars"},
        {"CLogoBar", "window.html#bars"},           {"CConfigDlg", "settings.html#configuration"},
        {"CAboutDlg", "help.html#cmd-57664"},       {"CProgressDialog", "file.html#opening"},
        {"CMarkerBar", "marker.html"},              {"CMainFrame", "window.html"},
    };
    for (const auto& w : windows)
        if (className == QLatin1String(w.name))
            return QString::fromLatin1(w.page);
    // A class must match a row exactly, since no base class is tried.
    return QString();
}
