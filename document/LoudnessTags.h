// ReplayGain 2.0 values as ID3v2 TXXX frames ("REPLAYGAIN_TRACK_GAIN" and
// the rest), which players read to bring every file to one loudness. Only
// these frames are replaced; every other frame of the tag keeps its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReplayGainValues {
    double trackGainDb = 0;     // what a player adds to reach the reference
    double trackPeak = 0;       // linear, 1.0 = full scale
    bool album = false;
    double albumGainDb = 0;
    double albumPeak = 0;
    double referenceLufs = -18; // the loudness the gains lead to
};

// `tag` is a whole ID3v2 tag, or empty for none (a version 2.3 tag is
// begun). False when the bytes are no tag.
bool WriteReplayGainTags(const std::vector<uint8_t>& tag, const ReplayGainValues& values, std::vector<uint8_t>& out);

// The ReplayGain values of `tag` after `steps` global_gain steps were
// applied to the audio: gains lowered and peaks raised by as much. False,
// `out` untouched, when the tag holds no gain values.
bool ShiftReplayGainTags(const std::vector<uint8_t>& tag, int steps, std::vector<uint8_t>& out);

// The text of a TXXX frame's description and value when `frame` (header
// and data as they stand in a tag) is one in a plain encoding.
bool ReadUserText(const std::vector<uint8_t>& frame, std::string& description, std::string& value);
