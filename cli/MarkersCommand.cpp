/*
 * Loads one file as a document and prints its markers, then the chapters of its ID3v2 tag, as
 * tab-separated lines. A load failure returns before any marker or chapter line is printed.
 */
#include "MarkersCommand.h"

#include <algorithm>
#include <cstdio>

#include "Chapters.h"
#include "LoadDocument.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"

namespace {

// Any type other than the two cues, unknown values included, is shown as a plain marker.
const char* KindText(int16_t type)
{
    switch (type) {
    case MARKER_CUE_IN: return "cue-in";
    case MARKER_CUE_OUT: return "cue-out";
    default: return "marker";
    }
}

// Names and titles on one line: control characters become spaces.
std::string OneLine(std::string text)
{
    // A tab or newline in a name would break the tab-separated format. The cast keeps bytes of
    // 0x80 and above, as in UTF-8 text, from counting as negative where char is signed and being
    // blanked too.
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return text;
}

int RunMarkers(const CliArguments& arguments)
{
    const std::string& path = arguments.operands[0];
    CConsoleServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    std::string error;
    const LoadResult result = LoadDocument(doc, services, path, error);
    if (result != LoadResult::Ok)
        return ReportLoadFailure(result, path, error);
    const std::vector<double> times = doc.GetFrameStartTimes();
    for (int i = 0; i < doc.GetMarkerCount(); ++i) {
        const uint32_t frame = doc.GetMarkerPosition(i);
        // A marker past the end of times takes the last entry: with 100 times, a marker at frame
        // 100 uses index 99. times must not be empty, or size() - 1 would wrap around.
        const double time = times[std::min<size_t>(frame, times.size() - 1)];
        std::printf("marker\t%d\t%s\t%u\t%.6f\t%s\n", doc.GetMarkers()[static_cast<size_t>(i)].number,
                    KindText(doc.GetMarkerType(i)), frame, time, OneLine(doc.GetMarkerName(i)).c_str());
    }
    for (const Chapter& c : ReadChapters(doc.GetTags().id3v2))
        std::printf("chapter\t%u\t%u\t%s\n", c.startMs, c.endMs, OneLine(c.title).c_str());
    return FinishOutput(kExitOk);
}

} // namespace

CliCommand MarkersCommand()
{
    return CliCommand{
        "markers",
        "List the markers of FILE and the chapters of its ID3v2 tag",
        "FILE",
        "FILE",
        1,
        1,
        {},
        "Loads FILE as the editor does and prints one tab-separated line per marker,\n"
        "in the document's order:\n"
        "  marker NUMBER KIND FRAME TIME NAME\n"
        "where KIND is cue-in, cue-out or marker, FRAME the frame index and TIME the\n"
        "frame's start in seconds as players count it (six decimals). A file whose\n"
        "ID3v2 tag holds chapters and that brings no markers of its own opens with a\n"
        "cue-in marker per chapter. Then one line per chapter of the tag, in order\n"
        "of time:\n"
        "  chapter START_MS END_MS TITLE\n",
        "",
        RunMarkers,
    };
}
