// Where the user manual lives and which page belongs to what. The manual is
// a folder of HTML pages per language, <folder of the program>/../share/
// mirelta/help/<en|de>/, with "index.html" as its contents page; the
// environment variable MIRELTA_DATA_DIR names another share/mirelta folder
// (tests run the program from elsewhere than its build folder).
#pragma once

#include <QString>

class CHelpFiles {
public:
    // The share/mirelta folder.
    static QString DataFolder();
    // The manual's folder for a language ("en" or "de").
    static QString Folder(const QString& language);
    // The page and section of a command, "edit.html#cmd-57635"; the
    // contents page for an id without one.
    static QString PageOfCommand(int id);
    // The page of a kind of window, by its class ("CLevelScale",
    // "CConfigDlg", ...); empty when it has none.
    static QString PageOfWindow(const QString& className);
    static QString ContentsPage() { return QStringLiteral("index.html"); }
};
