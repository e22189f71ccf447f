// The open request a second start of the program leaves for the running
// one in the profile entry "DDE"/"command": [open("PATH")].
#pragma once

#include <string>

std::string MakeOpenRequest(const std::string& path);
// Accepts exactly one request of that form whose path is absolute; the path
// is everything between the opening [open(" and the closing ")], so quotes
// and brackets inside it survive. Anything else is not an open request.
bool ParseOpenRequest(const std::string& text, std::string& path);
