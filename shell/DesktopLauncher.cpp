#include "DesktopLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

bool CDesktopLauncher::IsInstalled(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool CDesktopLauncher::Start(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    return !path.isEmpty() && QProcess::startDetached(path, arguments);
}

bool CDesktopLauncher::OpenWebPage(const QUrl& url)
{
    // Only web addresses: another scheme could make the helper run or open
    // something else than a page.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    return Start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

bool CDesktopLauncher::MailFile(const QString& path)
{
    // The full path, which begins with "/" and so never reads as an option.
    return Start(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), QFileInfo(path).absoluteFilePath()});
}
