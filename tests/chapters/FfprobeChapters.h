// ffprobe's reading of a file's chapters: the independent reader the chapter
// tests judge saved files by.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct ProbedChapter {
    long startMs;
    long endMs;
    std::string title;
};

// One line per chapter, "start|end|title" in milliseconds (ffprobe keeps
// the 1/1000 time base of ID3v2 chapters).
inline std::vector<ProbedChapter> FfprobeChapters(const std::string& path)
{
    std::vector<ProbedChapter> chapters;
    const std::string command = "ffprobe -v error -show_entries chapter=start,end:chapter_tags=title "
                                "-of compact=p=0:nk=1 '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return chapters;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        text.erase(text.find_last_not_of("\r\n") + 1);
        const size_t a = text.find('|');
        const size_t b = a == std::string::npos ? a : text.find('|', a + 1);
        if (b == std::string::npos)
            continue;
        chapters.push_back({std::stol(text.substr(0, a)), std::stol(text.substr(a + 1, b - a - 1)),
                            text.substr(b + 1)});
    }
    pclose(pipe);
    return chapters;
}
