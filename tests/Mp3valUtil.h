// mp3val, the stream validator the saving tests check their outputs with.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

inline bool HaveMp3val()
{
    static const bool found = [] {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path ? path : "");
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (!dir.empty() && access((dir + "/mp3val").c_str(), X_OK) == 0)
                return true;
        return false;
    }();
    return found;
}

// mp3val's WARNING and ERROR lines for a file.
inline std::vector<std::string> Mp3valComplaints(const std::string& path)
{
    std::vector<std::string> lines;
    FILE* pipe = popen(("mp3val '" + path + "' 2>&1").c_str(), "r");
    if (!pipe)
        return {"cannot run mp3val"};
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text(line);
        if (text.rfind("WARNING", 0) == 0 || text.rfind("ERROR", 0) == 0)
            lines.push_back(text.substr(0, text.find_last_not_of("\r\n") + 1));
    }
    pclose(pipe);
    return lines;
}

// The complaints about the stream: CRC words, frames, junk, and the figures
// of its header frame. Not about it: missing tags, and several bit rates
// without a header frame, which a bit-rate step in a constant-rate document
// gives.
inline std::vector<std::string> Mp3valStreamErrors(const std::string& path)
{
    std::vector<std::string> errors;
    for (const std::string& line : Mp3valComplaints(path)) {
        const bool noXing = line.find("VBR detected, but no VBR header is present") != std::string::npos;
        const bool noTags = line.find("No supported tags") != std::string::npos;
        if (!noXing && !noTags)
            errors.push_back(line);
    }
    return errors;
}
