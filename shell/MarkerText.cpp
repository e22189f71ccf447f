/*
 * Turns stored marker bytes into window text and back, deciding the encoding for each name as a
 * whole.
 */
#include "MarkerText.h"

#include <QByteArray>
#include <QStringDecoder>

QString MarkerNameText(const std::string& stored)
{
    const QByteArray bytes = QByteArray::fromStdString(stored);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

std::string MarkerNameBytes(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype n = bytes.size();
    if (n > kMarkerNameMaxBytes) {
        // Back to the first byte of the character that would be cut.
        n = kMarkerNameMaxBytes;
        // bytes[n] is the first byte dropped: with a two-byte character at 98 and 99, n falls to
        // 98.
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
            --n;
    }
    return bytes.left(n).toStdString();
}
