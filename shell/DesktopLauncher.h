// Hands work to the desktop's own programs through the freedesktop.org
// helpers: xdg-open for web addresses (the user's web browser) and
// xdg-email for a new mail message with an attachment (the user's mail
// program). Arguments go to the helper as they are, never through a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class CDesktopLauncher {
public:
    // True when the helper is installed (found in PATH).
    static bool IsInstalled(const QString& program);
    // Starts the helper detached; false when it cannot be started.
    static bool Start(const QString& program, const QStringList& arguments);

    // The web browser on an http or https address; false for any other
    // kind of address or when no browser can be started.
    static bool OpenWebPage(const QUrl& url);
    // A new message of the mail program with the file attached.
    static bool MailFile(const QString& path);
    static bool CanMail() { return IsInstalled(QStringLiteral("xdg-email")); }
};
