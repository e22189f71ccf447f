// Turns one file into its per-frame overview: opens it as RIFF "WAVE" with a
// frame index, RIFF "MPEG" or a plain stream, then reports every Layer III
// frame through OnFrame while appending it to a shared CFrameTable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "FrameTable.h"
#include "InputFile.h"
#include "RiffFile.h"

struct MpegParser;

// The most markers a file gives: a "mark" chunk with more is read in part,
// and a document holds no more, so that every file saved opens again with
// all of its markers.
constexpr uint32_t kMaxMarkers = 1000;
constexpr uint32_t kMarkBufferBytes = kMaxMarkers * 108;
constexpr uint32_t kDefaultInputRing = 32000;

enum class StreamForm { Plain, RiffWave, RiffMpeg };

class CMpegStream {
public:
    CMpegStream() = default;
    virtual ~CMpegStream();
    CMpegStream(const CMpegStream&) = delete;
    CMpegStream& operator=(const CMpegStream&) = delete;

    // `markBuffer` holds kMarkBufferBytes and receives the raw "mark" chunk.
    bool Open(const std::string& path, void* markBuffer, uint32_t& markLength,
              uint32_t inputBufferBytes = kDefaultInputRing);
    // Reports the frames of the file Open took and then the end of the
    // scan, once per successful Open: a second view of the document, or a
    // document that was never opened, reports nothing.
    void Scan();
    // A reader that needs the front of a file only: the walk of a plain
    // stream stops once it has reported at least `frames` frames lasting
    // more than `timeMs` in all. Set before Scan; a frame index is read
    // whole.
    void SetScanEnd(uint32_t frames, uint64_t timeMs);
    // The walk stopped at the end set: the frames are a front part of the
    // file's (a full open reports every frame).
    bool ScanStoppedEarly() const { return m_stoppedEarly; }
    void Close();
    uint64_t GetFileSizeBits() const { return m_fileSizeBits; }

    CFrameTable* GetTable() const { return m_table; }
    StreamForm GetForm() const { return m_form; }
    // Bit position the scan has reached (for progress).
    uint64_t GetScanPosition() const;
    // The file ended, or could not be read, before the size it had when it
    // was opened: what the scan reported is not the whole file.
    bool ScanCutShort() const { return m_cutShort; }
    // Frame-index records that describe no frame of the file: a format no
    // Layer III frame has (such records are not taken) or a position
    // outside the data (taken; saving writes them as silent frames).
    uint64_t GetIndexFaults() const { return m_indexFaults; }
    // The "mark" chunk held more than kMaxMarkers records.
    bool MarksCut() const { return m_marksCut; }
    // The frames the scan found are headers that turned up by chance in
    // bytes of another kind (few, and no run of them): the file is not MPEG
    // audio, and its frames are not to be used. The scan may have stopped
    // early on seeing this.
    bool NotMpegAudio() const { return m_notAudio; }
    // Layer II frames the scan stepped over: they are not reported.
    uint64_t GetLayer2Frames() const { return m_layer2Frames; }

protected:
    // One call per reported frame, after its record was appended.
    virtual void OnFrame(CFrameTable* table, uint32_t frameNumber, uint16_t level, uint64_t position,
                         uint32_t sampleRate, uint16_t mode, uint16_t bitrate, uint16_t durationMs,
                         uint32_t timeMs);
    virtual void OnScanEnd();
    // Lets the user interface handle its events for a while; the engine has
    // no window system, so the base does nothing and never sleeps.
    virtual void LetUserInterfaceRun(uint32_t milliseconds);

private:
    bool DropTable();
    void HandOverTable();
    void ReadMarks(void* markBuffer, uint32_t& markLength);
    void SeekDataStart();
    void ScanRecords();
    void ScanParsed();
    void WalkFrames();
    void ReportParsedFrame();
    bool FramesFormStream(uint64_t searchedTo) const;

    CFrameTable* m_table = nullptr;
    bool m_tableOwned = false;         // until the scan hands the frames out
    bool m_scanDue = false;            // opened, and its frames not yet reported
    MpegParser* m_parser = nullptr;
    std::unique_ptr<CDiskFile> m_file;
    uint64_t m_dataStart = 0;            // byte the parse begins at: behind an ID3v2 tag, a RIFF "data" chunk's body
    bool m_walkStopped = false;          // the end set was reached
    uint32_t m_endFrames = UINT32_MAX;   // SetScanEnd
    double m_endMs = 0.0;
    uint32_t m_walkedFrames = 0;         // frames the walk reported
    bool m_stoppedEarly = false;
    double m_runningTime = 0.0;
    bool m_framesStarted = false;
    CRiffFile m_riff;
    uint64_t m_fileSizeBits = 0;
    bool m_recordsPending = false;
    StreamForm m_form = StreamForm::Plain;
    bool m_cutShort = false;
    uint64_t m_indexFaults = 0;
    bool m_marksCut = false;
    bool m_notAudio = false;
    // The walk's frames so far, for telling a stream from chance headers.
    uint64_t m_frameBits = 0;
    uint64_t m_layer2Frames = 0;
    uint32_t m_runFrames = 0;            // frames one behind the other up to the last
    uint32_t m_longestRun = 0;
    uint64_t m_runEnd = 0;               // bit behind the last frame
    uint64_t m_shareCheckAt = 0;         // byte of the walk at which the share is looked at next
};
