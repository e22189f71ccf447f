// The document hands the shell finished English texts (its string table,
// with a path or a title put in). The shell shows them in the user's
// language: each text is matched against the string table's patterns and
// the translation of the matching pattern gets the same argument.
#pragma once

#include <string>

#include <QString>

class CStringTable {
public:
    // The text in the user interface's language; texts that match no
    // pattern are shown as they are.
    static QString Translate(const std::string& english);
};
