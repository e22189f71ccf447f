// Why the system would not let a file be read, in its own words
// ("Permission denied", "Is a directory", "No such file or directory"), for
// the second line of the message about a file that could not be opened.
#pragma once

#include <string>

// Empty when the system can open the file for reading: then it is its
// content that could not be used.
std::string OpenFailureReason(const std::string& path);
