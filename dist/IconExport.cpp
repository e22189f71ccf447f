// mirelta-icon-export: writes the program's picture into a hicolor icon
// theme folder, as the SVG and as PNGs at the sizes desktops ask for.
//
//   mirelta-icon-export THEME_DIR NAME
//
// gives THEME_DIR/scalable/apps/NAME.svg and THEME_DIR/SxS/apps/NAME.png.
// Runs at build time without a display: it paints on images only.
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QString>

#include "AppIconPicture.h"

namespace {

constexpr int kSides[] = {16, 32, 48, 64, 128, 256};

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size() &&
           file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Usage: mirelta-icon-export THEME_DIR NAME\n", stderr);
        return 2;
    }
    const QDir theme(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    bool ok = theme.mkpath(QStringLiteral("scalable/apps")) &&
              WriteFile(theme.filePath(QStringLiteral("scalable/apps/%1.svg").arg(name)), CAppIconPicture::Svg());
    for (int side : kSides) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        ok = ok && theme.mkpath(folder) &&
             CAppIconPicture::Image(side).save(theme.filePath(QStringLiteral("%1/%2.png").arg(folder, name)), "PNG");
    }
    if (!ok) {
        std::fprintf(stderr, "mirelta-icon-export: cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
