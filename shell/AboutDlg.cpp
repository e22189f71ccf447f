#include "AboutDlg.h"

#include <QDate>
#include <QPainter>
#include <QRegularExpression>
#include <QTextOption>

#include "TitlePicture.h"

QString CAboutDlg::BuildDate(const char* compilerDate, const QLocale& locale)
{
    const QString text = QString::fromLatin1(compilerDate).simplified();
    const QDate date = QLocale::c().toDate(text, QStringLiteral("MMM d yyyy"));
    if (!date.isValid())
        return text;
    // The long form names the weekday first ("dddd, "): a build date
    // reads better without it.
    QString form = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("^[^dMy]*dddd[^dMy]*|[^dMy]*dddd[^dMy]*$"));
    form.remove(weekday);
    return locale.toString(date, form);
}

QString CAboutDlg::MakeVersionLine(const QString& appName, const QLocale& locale)
{
    QString line = appName;
    const QString version = QStringLiteral(MIRELTA_VERSION);
    if (!version.isEmpty())
        line += QLatin1Char('\t') + version;
    // The commit the program was built from, when the build knew it.
    const QString build = QStringLiteral(MIRELTA_BUILD_ID);
    if (!build.isEmpty())
        line += QStringLiteral(" / ") + build;
    return line + QLatin1Char('\t') + BuildDate(__DATE__, locale);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_version(MakeVersionLine(QStringLiteral("Mirelta")))
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(tr("Info"));
    // A close box and Escape close it; it has no buttons.
    setFixedSize(CTitlePicture::Size());
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    CTitlePicture::Paint(p);
    QFont f = font();
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QColor(250, 250, 240));
    // Tabs stand apart by a fixed distance, as the picture's width allows.
    QTextOption option(Qt::AlignCenter);
    option.setTabStopDistance(24);
    p.drawText(QRectF(12, CTitlePicture::kVersionTop, CTitlePicture::kWidth - 24, CTitlePicture::kVersionHeight),
               m_version, option);
}
