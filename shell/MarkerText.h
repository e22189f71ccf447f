// Marker names in the window. A name is stored as at most 99 bytes before
// its zero; the window writes them as UTF-8, and a stored name that is not
// UTF-8 (written by another program) is read as Latin-1.
#pragma once

#include <string>

#include <QString>

constexpr int kMarkerNameMaxBytes = 99;

QString MarkerNameText(const std::string& stored);
// The text as UTF-8, cut to 99 bytes without splitting a character.
std::string MarkerNameBytes(const QString& text);
