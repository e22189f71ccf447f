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
    QT_TRANSLATE_NOOP("Strings", "Cannot save %1"),
    QT_TRANSLATE_NOOP("Strings", "%1\nended before its end while it was read: it has changed or cannot be read. "
                                 "Nothing of it was loaded."),
    QT_TRANSLATE_NOOP("Strings",
                      "%1\nhas a damaged frame index: frames it names that the file does not hold are silent."),
    QT_TRANSLATE_NOOP("Strings", "%1\nholds more markers than the 1000 that were read."),
    QT_TRANSLATE_NOOP("Strings", "%1\nhas markers beyond its last frame; they were dropped."),
    QT_TRANSLATE_NOOP("Strings",
                      "%1\nwas saved, but some of its frames are silent: their data was not in the source file."),
    QT_TRANSLATE_NOOP("Strings", "A file holds at most 1000 markers."),
    QT_TRANSLATE_NOOP("Strings",
                      "%1\nwas made by another program while saving; it was kept, and nothing was saved."),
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
    return text;
}
