#include "StringTable.h"

#include <QCoreApplication>

namespace {

// The texts of the document, the player and the audio output, with %1 (and
// %2) where they put a path, a title or a further message; texts that
// prefix or suffix one are written with %1 at that place. Where the last
// argument is itself one of these texts (`nested`), it is translated too.
struct Pattern {
    const char* text;
    bool nested;
};

const Pattern kPatterns[] = {
    {QT_TRANSLATE_NOOP("Strings", "%1 has a bad format."), false},
    {QT_TRANSLATE_NOOP("Strings", "Different MPEG-Layer\ncan\u00B4t insert"), false},
    {QT_TRANSLATE_NOOP("Strings",
                       "%1 contains markers.\nIf you save in plain MPEG, they will be lost!\nOk to continue?"),
     false},
    {QT_TRANSLATE_NOOP("Strings", "%1\nalready exists.\nOk to overwrite?"), false},
    {QT_TRANSLATE_NOOP("Strings", "Undo-Buffer is empty."), false},
    {QT_TRANSLATE_NOOP("Strings", "%1\ncan't open!"), false},
    {QT_TRANSLATE_NOOP("Strings", "Loading %1"), false},
    {QT_TRANSLATE_NOOP("Strings", "Saving %1"), false},
    {QT_TRANSLATE_NOOP("Strings", "raw bitstream"), false},
    {QT_TRANSLATE_NOOP("Strings", "riff bitstream"), false},
    // The player's messages, with the audio output's reason behind.
    {QT_TRANSLATE_NOOP("Strings", "No valid audio devices!"), false},
    {QT_TRANSLATE_NOOP("Strings", "No valid audio devices!\n%1"), true},
    {QT_TRANSLATE_NOOP("Strings",
                       "%1\nCannot find this file\nor it is opened by someone.\n"
                       "Please verify that the correct path and file name are given."),
     false},
    {QT_TRANSLATE_NOOP("Strings", "No error."), false},
    {QT_TRANSLATE_NOOP("Strings", "The specified device identifier is out of range."), false},
    {QT_TRANSLATE_NOOP("Strings", "Unable to allocate or lock memory."), false},
    {QT_TRANSLATE_NOOP("Strings", "There are still buffers in the queue."), false},
    {QT_TRANSLATE_NOOP("Strings", "The wave header was not prepared."), false},
    {QT_TRANSLATE_NOOP("Strings", "The audio output failed."), false},
    {QT_TRANSLATE_NOOP("Strings", "the SDL2 library (libSDL2-2.0.so.0) cannot be loaded"), false},
    // Saving: the path, then why (the system's reason is in the user's
    // language already).
    {QT_TRANSLATE_NOOP("Strings", "Cannot save %1:\n%2"), true},
    {QT_TRANSLATE_NOOP("Strings", "%1: the source file has changed or cannot be read"), false},
    // Loading and saving: damaged or changed files, markers that did not fit.
    {QT_TRANSLATE_NOOP("Strings", "%1: the file has changed since it was opened"), false},
    {QT_TRANSLATE_NOOP("Strings", "not a regular file; only regular files are replaced"), false},
    {QT_TRANSLATE_NOOP("Strings", "%1\nended before its end while it was read: it has changed or cannot be read. "
                                 "Nothing of it was loaded."),
     false},
    {QT_TRANSLATE_NOOP("Strings",
                      "%1\nhas a damaged frame index: frames it names that the file does not hold are silent."),
     false},
    {QT_TRANSLATE_NOOP("Strings", "%1\nholds more markers than the 1000 that were read."),
     false},
    {QT_TRANSLATE_NOOP("Strings", "%1\nhas markers beyond its last frame; they were dropped."),
     false},
    {QT_TRANSLATE_NOOP("Strings",
                      "%1\nwas saved, but some of its frames are silent: their data was not in the source file."),
     false},
    {QT_TRANSLATE_NOOP("Strings", "A file holds at most 1000 markers."),
     false},
    {QT_TRANSLATE_NOOP("Strings",
                      "%1\nwas made by another program while saving; it was kept, and nothing was saved."),
     false},
    {QT_TRANSLATE_NOOP("Strings", "%1\nhas chapters that cannot be read (encrypted or damaged) or that begin "
                                 "after its audio; they were left out."),
     false},
    {QT_TRANSLATE_NOOP("Strings",
                      "%1\nhas more chapters than the 1000 markers a file holds; the rest were left out."),
     false},
};

// Splits `text` along the literal pieces of `pattern`; true with the
// arguments in order when it fits.
bool Match(const QString& pattern, const QString& text, QStringList& arguments)
{
    QStringList pieces;
    int from = 0;
    for (int at = pattern.indexOf('%'); at >= 0; at = pattern.indexOf('%', at + 1)) {
        if (at + 1 < pattern.size() && (pattern[at + 1] == '1' || pattern[at + 1] == '2')) {
            pieces << pattern.mid(from, at - from);
            from = at + 2;
        }
    }
    pieces << pattern.mid(from);
    if (pieces.size() == 1)
        return text == pattern;
    if (!text.startsWith(pieces.first()) || !text.endsWith(pieces.last()) ||
        text.size() < pieces.first().size() + pieces.last().size())
        return false;
    int pos = pieces.first().size();
    const int end = text.size() - pieces.last().size();
    arguments.clear();
    for (int i = 1; i + 1 < pieces.size(); ++i) {
        const int next = text.indexOf(pieces[i], pos);
        if (next < 0 || next > end)
            return false;
        arguments << text.mid(pos, next - pos);
        pos = next + pieces[i].size();
    }
    if (pos > end)
        return false;
    arguments << text.mid(pos, end - pos);
    return true;
}

QString Insert(const QString& translated, const QStringList& arguments)
{
    // One pass over the translation, not arg(): an argument may itself
    // hold "%1".
    QString out;
    for (int i = 0; i < translated.size(); ++i) {
        const int n = i + 1 < translated.size() && translated[i] == '%' ? translated[i + 1].digitValue() : -1;
        if (n >= 1 && n <= arguments.size()) {
            out += arguments[n - 1];
            ++i;
        } else {
            out += translated[i];
        }
    }
    return out;
}

} // namespace

QString CStringTable::Translate(const std::string& english)
{
    const QString text = QString::fromStdString(english);
    for (const Pattern& pattern : kPatterns) {
        QStringList arguments;
        if (!Match(QString::fromUtf8(pattern.text), text, arguments))
            continue;
        if (pattern.nested && !arguments.isEmpty())
            arguments.last() = Translate(arguments.last().toStdString());
        return Insert(QCoreApplication::translate("Strings", pattern.text), arguments);
    }
    // The system's reason for a failure may follow on a last line of its
    // own; it comes in the user's language already.
    const int lastLine = text.lastIndexOf(QLatin1Char('\n'));
    if (lastLine > 0)
        return Translate(text.left(lastLine).toStdString()) + text.mid(lastLine);
    return text;
}
