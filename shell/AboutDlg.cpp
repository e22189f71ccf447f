#include "AboutDlg.h"

#include <QPainter>
#include <QTextOption>

#include "TitlePicture.h"

QString CAboutDlg::MakeVersionLine(const QString& appName)
{
    QString line = appName;
    const QString version = QStringLiteral(MIRELTA_VERSION);
    if (!version.isEmpty())
        line += QLatin1Char('\t') + version;
    // The commit the program was built from, when the build knew it.
    const QString build = QStringLiteral(MIRELTA_BUILD_ID);
    if (!build.isEmpty())
        line += QStringLiteral(" / ") + build;
    return line + QLatin1Char('\t') + QLatin1String(__DATE__);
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
