#include "StringTable.h"

#include <QCoreApplication>

namespace {

// The document's texts with %1 where it puts a path or a title; texts that
// it prefixes or suffixes with one are written with %1 at that place.
const char* const kPatterns[] = {
    QT_TRANSLATE_NOOP("Strings", "%1 has a bad format."),
    QT_TRANSLATE_NOOP("Strings", "Different MPEG-Layer\ncan\u00B4t insert"),
    QT_TRANSLATE_NOOP("Strings",
                      "%1 contains markers.\nIf you save in plain MPEG, they will be lost!\nOk to continue?"),
    QT_TRANSLATE_NOOP("Strings", "%1\nalready exists.\nOk to overwrite?"),
    QT_TRANSLATE_NOOP("Strings", "Undo-Buffer is empty."),
    QT_TRANSLATE_NOOP("Strings", "%1\ncan't open!"),
    QT_TRANSLATE_NOOP("Strings", "Loading %1"),
    QT_TRANSLATE_NOOP("Strings", "Saving %1"),
    QT_TRANSLATE_NOOP("Strings", "raw bitstream"),
    QT_TRANSLATE_NOOP("Strings", "riff bitstream"),
};

} // namespace

QString CStringTable::Translate(const std::string& english)
{
    const QString text = QString::fromStdString(english);
    for (const char* pattern : kPatterns) {
        const QString p = QString::fromUtf8(pattern);
        const int mark = p.indexOf(QLatin1String("%1"));
        if (mark < 0) {
            if (text == p)
                return QCoreApplication::translate("Strings", pattern);
            continue;
        }
        const QString before = p.left(mark);
        const QString after = p.mid(mark + 2);
        if (text.size() >= before.size() + after.size() && text.startsWith(before) && text.endsWith(after)) {
            const QString argument = text.mid(before.size(), text.size() - before.size() - after.size());
            // Not arg(): the argument may itself hold "%1".
            QString translated = QCoreApplication::translate("Strings", pattern);
            const int at = translated.indexOf(QLatin1String("%1"));
            return at < 0 ? translated : translated.replace(at, 2, argument);
        }
    }
    // The system's reason for a failure may follow on a last line of its
    // own; it comes in the user's language already.
    const int lastLine = text.lastIndexOf(QLatin1Char('\n'));
    if (lastLine > 0)
        return Translate(text.left(lastLine).toStdString()) + text.mid(lastLine);
    return text;
}
