// What the writer asks of a document: its runs of source frames in order
// and each frame's level.
#pragma once

#include <cstdint>
#include <string>

struct FrameRun;

class CWriterSource {
public:
    virtual ~CWriterSource() = default;
    // The next run: its source path, the bit positions of its first and last
    // frame, and where reading may start. False after the last run.
    virtual bool GetNextRun(std::string& path, uint64_t& fromPos, uint64_t& toPos, uint64_t& readStart)
    {
        (void)path, (void)fromPos, (void)toPos, (void)readStart;
        return false;
    }
    // The run GetNextRun gave last: its table holds the open source file and
    // the positions of the run's frames.
    virtual const FrameRun* CurrentRun() const { return nullptr; }
    // The level to write for document frame `index` (-1: none); the frame's
    // source level goes to `sourceLevel` when it is given.
    virtual int16_t GetFrameLevel(uint32_t index, uint16_t* sourceLevel)
    {
        (void)index, (void)sourceLevel;
        return -1;
    }
    // The first of document frames `index` .. `end` - 1 that is written at
    // a level other than its source level, or `end`. Saving asks this to
    // copy the frames before it as they stand; this one asks GetFrameLevel
    // frame by frame.
    virtual uint32_t NextLevelChange(uint32_t index, uint32_t end)
    {
        for (; index < end; ++index) {
            uint16_t sourceLevel = 0;
            const int16_t level = GetFrameLevel(index, &sourceLevel);
            if (level >= 0 && level != sourceLevel)
                return index;
        }
        return end;
    }
};
