// An open file as a list of frame references: edits rearrange entries,
// fades change per-frame numbers, markers name positions. Playback and
// saving read the audio from the source files through the run list.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Chapters.h"
#include "DocumentBase.h"
#include "FrameEntry.h"
#include "Gain.h"
#include "MpegPlayer.h"
#include "MpegStream.h"
#include "PeakWorker.h"
#include "ProgressDlg.h"
#include "Profile.h"
#include "Tags.h"
#include "UserServices.h"
#include "WaveOut.h"
#include "Writer.h"
#include "WriterSource.h"

// Steps of the undo list: frames removed or inserted, the marker list
// alone, or the gains and levels of a range of frames.
enum : int32_t { UNDO_REMOVED = 1, UNDO_INSERTED = 2, UNDO_MARKERS = 3, UNDO_LEVELS = 4 };
// Marker edits and level changes are steps too, so the list is deeper than
// for edits alone. A step holds 16 bytes per removed frame or 8 per changed
// level: 50 steps over a whole one-hour file stay near 100 MB.
constexpr size_t kUndoDepth = 50;

struct FrameGain {
    float gain;
    int16_t level;
    int16_t steps;
};

struct UndoRecord {
    int32_t kind = 0;
    uint32_t start = 0;
    uint32_t count = 0;
    std::vector<MarkerRecord> markers;  // the whole list before the change
    CFrameList frames;                  // removed entries, each with its own table use
    std::vector<FrameGain> levels;      // UNDO_LEVELS: frames start..start+count-1 before the change
    uint64_t state = 0;                 // the document's state before the change (see IsModified)
};

// Phases of a play request.
enum PlayPhase : int32_t { PLAY_RANGE = 0, PLAY_PRE_ROLL = 1, PLAY_POST_ROLL = 2 };

class CMireltaDoc : public CDocumentBase, public CMpegPlayer, public CMpegStream, public CWriterSource {
public:
    // `output` is the waveform audio output the document plays through; a
    // document made without one has no audio device.
    CMireltaDoc(CUserServices& services, CProfile& profile, CWaveOut& output);
    CMireltaDoc(CUserServices& services, CProfile& profile);
    ~CMireltaDoc() override;

    // Loading.
    bool OnOpenDocument(const std::string& path);
    // Markers the loaded file placed beyond its last frame, which were not
    // taken.
    uint32_t GetDroppedMarkers() const { return m_droppedMarkers; }
    // Chapters of the loaded tag that were not taken: they cannot be read,
    // or begin after the audio.
    uint32_t GetChaptersLeftOut() const { return m_chaptersLeftOut; }
    // Chapters of the loaded file that found no room among the markers.
    uint32_t GetChaptersOverLimit() const { return m_chaptersOverLimit; }

    // Read accessors.
    uint32_t GetFrameCount() const { return m_frames.Count(); }
    bool HasFrames() const { return !m_frames.IsEmpty(); }
    int GetLayer() const;
    uint16_t GetDisplayLevel(uint32_t i) const;
    uint32_t GetTimeAt(uint32_t n) const;
    uint32_t GetFrameSampleRate(uint32_t i) const;
    uint16_t GetFrameMode(uint32_t i) const;
    uint16_t GetFrameBitrate(uint32_t i) const;
    // Index below GetFrameCount().
    const FrameEntry& GetEntry(uint32_t i) const { return m_frames.Get(i); }
    const std::vector<FrameRun>& GetRuns() const { return m_runs; }
    // The run list made anew from every frame (edits only redo what they
    // change).
    void RebuildRuns();

    // Edits and undo. Ranges are inclusive document frame indices; ranges
    // reaching past the end are cut to the frame list.
    void EraseRange(uint32_t first, uint32_t last);
    void EraseOutside(uint32_t first, uint32_t last);
    void Paste(const ClipBlock& block, uint32_t at);
    // True when a step was taken back.
    bool Undo();
    // Takes back the newest Undo: the frames and the marker list as they
    // were before it. Every edit, fade or marker change empties the list.
    bool Redo();
    // What the newest Undo or Redo did, for the view to show it: its kind
    // is that of the step carried out (UNDO_REMOVED: frames start..
    // start+count-1 were put back; UNDO_INSERTED: they were taken away;
    // UNDO_LEVELS: their levels changed; UNDO_MARKERS: only markers).
    struct AppliedStep {
        int32_t kind = 0;
        uint32_t start = 0;
        uint32_t count = 0;
    };
    const AppliedStep& GetLastApplied() const { return m_applied; }
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }
    // Files an undo step that gives frames first..last back their gains and
    // levels of this moment; call it right before changing them. False (no
    // step) for a range outside the frames.
    bool PushLevelStep(uint32_t first, uint32_t last);
    // Marker changes between these two calls are one undo step (a marker
    // moved by taking it away and putting it down, a list of markers read
    // from a file). A step with no change leaves no trace.
    void BeginMarkerStep();
    void EndMarkerStep();

    // Modified while the document differs from what was last opened or
    // saved: undo and redo back to that state take the mark away again.
    bool IsModified() const override { return m_state != m_savedState; }
    void SetModifiedFlag(bool modified = true) override;

    // Markers.
    // A new marker gets the lowest number no marker of its type has, and
    // the name of that number. False, after a message, when the document
    // holds kMaxMarkers already.
    bool AddMarker(uint32_t position, int16_t type);
    int FindMarkerNear(uint32_t position) const;
    void RemoveMarkerNear(uint32_t position);
    // Moving a marker: TakeMarkerNear takes out the marker FindMarkerNear
    // finds and gives its list index (-1, taking nothing, when none is
    // near); PutMarker puts such a marker back at that index, standing at
    // `position`, with its type, number and name (a new number only when
    // a marker made meanwhile has its number). False when the list is full.
    int TakeMarkerNear(uint32_t position, MarkerRecord& taken);
    bool PutMarker(int index, MarkerRecord marker, uint32_t position);
    void GotoMarker(int index);
    void RenameMarker(int index, const std::string& name);
    int GetMarkerCount() const { return static_cast<int>(m_markers.size()); }
    std::string GetMarkerName(int index) const;
    uint32_t GetMarkerPosition(int index) const;
    int16_t GetMarkerType(int index) const;
    const std::vector<MarkerRecord>& GetMarkers() const { return m_markers; }
    // A marker of this type named `name` (at most 99 bytes are kept; empty:
    // the numbered name). False, changing nothing and saying nothing, when
    // the document holds kMaxMarkers already: importers count what they
    // leave out and say it once.
    bool AddNamedMarker(uint32_t position, int16_t type, const std::string& name);

    // Chapters: one per track the markers make (MarkerRegions, as Export
    // tracks and cue sheets have them), in order. Written when the opened
    // file had chapters or when asked for.
    std::vector<Chapter> MakeChapters() const;
    void SetWriteChapters(bool write) { m_writeChapters = write; }
    bool WritesChapters() const { return m_writeChapters; }
    // The word a track no marker names is titled with, a blank and its
    // number: "Track", or the user's language's word. Chapters, cue sheets
    // and the files of a split use it.
    void SetTrackWord(const std::string& word) { m_trackWord = word; }
    const std::string& GetTrackWord() const { return m_trackWord; }
    // A plain stream would drop some markers: no chapter starts at them.
    bool MarkersLostInPlainStream() const;
    // Start time of every frame in seconds as players count it (from the
    // frames' samples and sample rates; a leading VBR header frame takes no
    // time), and the end of the last one (one entry more than frames).
    std::vector<double> GetFrameStartTimes() const;
    // Samples in a Layer III frame at `sampleRate`.
    static uint32_t SamplesPerFrame(uint32_t sampleRate);
    // Frame 0 is the stream's VBR header frame: it holds no audio and takes
    // no time (GetTimeAt and GetFrameStartTimes count from frame 1 then).
    bool StartsWithHeaderFrame() const;
    // The frame whose start is nearest `seconds`, given GetFrameStartTimes.
    static uint32_t FrameNearestTime(const std::vector<double>& times, double seconds);
    // Adds a plain marker at each of `positions` as one step that Undo takes
    // back (markers made one by one are not undone).
    void AddMarkersAsOneStep(const std::vector<uint32_t>& positions);
    // Tells every view that the marker list changed.
    void UpdateAllViewsMarkers();

    // Fades.
    void FadeIn(uint32_t first, uint32_t last);
    void FadeOut(uint32_t first, uint32_t last);
    void AutoFade(uint32_t first, uint32_t last);
    void ClearFade(uint32_t first, uint32_t last);
    void FadeLevelDown(uint32_t first, uint32_t last);
    void FadeLevelUp(uint32_t first, uint32_t last);
    void SetFadeCurve(int kind) { m_fadeCurve = kind; }
    bool IsFadeCurve(int kind) const { return m_fadeCurve == kind; }
    static float FadeCurveValue(int kind, float x);

    // Gain in global_gain steps over frames first..last, on top of the
    // fades, as one undo step; clamped levels are counted, never silenced.
    GainChange ChangeGain(uint32_t first, uint32_t last, int steps);
    // What ChangeGain would do, without doing it.
    GainChange PreviewGain(uint32_t first, uint32_t last, int steps) const;

    // Saving. The platform's Save writes the kind of file that was loaded;
    // Save As asks before replacing a file and before dropping markers.
    bool OnSaveDocument(const std::string& path);
    // `replaceExisting` false: a file at `path` is never replaced, whether
    // it was there before or appeared during the save (the command line
    // without --force). With `askOverwrite` a file that did not exist when
    // asked is not replaced either.
    bool SaveDocument(const std::string& path, OutputKind kind, bool askOverwrite, bool replaceExisting = true);
    const WriteReport& GetLastWriteReport() const { return m_lastWrite; }
    // Whether the file last loaded or saved is a plain stream (else RIFF).
    bool LoadedPlainStream() const { return m_loadedPlain; }
    // The tags of the opened file; saving writes them into every output.
    const TagSet& GetTags() const { return m_tags; }
    // Tags to save instead of those of the opened file.
    void SetTags(const TagSet& tags) { m_tags = tags; }
    // What the writer needs to write frames first..last (inclusive, inside
    // the document) from `source`, with `tags` around them; no markers.
    WriteJob MakeWriteJob(CWriterSource* source, uint32_t first, uint32_t last, const TagSet* tags) const;

    // The writer's queries.
    bool GetNextRun(std::string& path, uint64_t& fromPos, uint64_t& toPos, uint64_t& readStart) override;
    const FrameRun* CurrentRun() const override;
    int16_t GetFrameLevel(uint32_t index, uint16_t* sourceLevel) override;
    uint32_t NextLevelChange(uint32_t index, uint32_t end) override;
    // The first of frames first..end-1 whose level is set and differs from
    // its source level, or `end`; one walk over the entries.
    uint32_t FirstLevelChange(uint32_t first, uint32_t end) const;

    // Peaks. Every source file the frames come from has its peaks decoded
    // in the background once someone shows them: UpdatePeaks, called again
    // and again while they are shown, starts the files that need it and
    // lets go of finished ones; it returns a count that grows as peaks come
    // in. StopPeaks ends the decoding at once (closing does too).
    uint64_t UpdatePeaks();
    void StopPeaks();
    // Whether every frame's peaks are known (or known to be damaged).
    bool PeaksComplete() const;
    // Frame i's peaks as it sounds: the decoded ones (PeakStore.h) scaled
    // by the frame's level change; kPeaksPending before they are known,
    // kPeaksDamaged for a frame that does not decode.
    uint32_t GetFramePeaks(uint32_t i) const;
    // `columns` columns of `framesPerColumn` frames each from `first` on,
    // in one walk over the frames; columns past the last frame are empty
    // (pending).
    void GetPeakColumns(uint32_t first, uint32_t framesPerColumn, uint32_t columns, PeakColumn* out) const;

    // Clipboard, document side.
    void CopyToClip(ClipBlock& block, uint32_t first, uint32_t last) const;

    // Playback. Ranges are inclusive document frame indices; PlayAround
    // plays a..b, then c..d. True when playback started; it ends with
    // PlaybackFinished of the first view (unless StopPlay comes first).
    bool PlayRange(uint32_t first, uint32_t last);
    bool PlayAround(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    // `another`: a play follows at once and keeps the sound device.
    void StopPlay(bool another = false);

    // 2 while a play request is active: nothing may change the number or
    // order of frames then.
    int32_t GetPlayRequestStatus() const { return m_playRequestStatus; }

    CUserServices& Services() const { return m_services; }

protected:
    void OnFrame(CFrameTable* table, uint32_t frameNumber, uint16_t level, uint64_t position, uint32_t sampleRate,
                 uint16_t mode, uint16_t bitrate, uint16_t durationMs, uint32_t timeMs) override;
    void OnScanEnd() override;
    void LetUserInterfaceRun(uint32_t milliseconds) override;

    // The player's callbacks, on the playback thread (and inside Play).
    int16_t GetFrameGain(uint32_t index, uint16_t* sourceLevel) override;
    void OnBufferDone() override;
    bool GetNextRange(PlayPiece& piece) override;
    void OnPlayEnd() override;

    // Written by the playback thread when a play ends, read by edits on the
    // user-interface thread.
    std::atomic<int32_t> m_playRequestStatus{0};

private:
    bool ClampRange(uint32_t& first, uint32_t& last) const;
    // Moves frames first..last into `removed`.
    void DeleteFrames(uint32_t first, uint32_t last, CFrameList& removed);
    // Files a new undo step; frames the step removes go into its list.
    UndoRecord& PushUndo(int32_t kind, uint32_t start, uint32_t count);
    std::unique_ptr<UndoRecord> MakeRecord(int32_t kind, uint32_t start, uint32_t count) const;
    // Carries out a record and files, on `inverse`, the record that takes it back.
    void ApplyRecord(std::unique_ptr<UndoRecord> record, std::deque<std::unique_ptr<UndoRecord>>& inverse);
    void ForgetRedo() { m_redo.clear(); }
    // Files the undo step of a marker change about to be made, unless an
    // open marker step or the rename of the same marker just before has one.
    void PushMarkerStep(int renamed = -1);
    void SnapLevels(UndoRecord& record) const;
    void FinishLevels();
    // Brings the run list up to date after `removed` frames at `at` were
    // replaced by `inserted` ones: the runs before stay, the runs behind
    // shift, only the frames inserted are looked at.
    void UpdateRuns(uint32_t at, uint32_t removed, uint32_t inserted);
    bool FindHeaderFirst() const;
    size_t RunHolding(uint32_t index) const;
    static uint32_t RunMs(const FrameRun& run, uint32_t skip, uint32_t take);
    // Tells the views when an edit changed the marker list.
    void UpdateViewsIfMarkersMoved(const std::vector<MarkerRecord>& before);
    void ApplyFade(uint32_t first, uint32_t last, bool fadeIn);
    void StepGain(uint32_t first, uint32_t last, float delta);
    void SetGain(FrameEntry& e, float gain);
    static void CountGain(GainChange& change, const FrameEntry& e, int steps);
    float FadeDepth() const;
    void ReleaseFrames();
    void DropMarkersPastEnd();
    // Appends a marker unless the list holds kMaxMarkers; an empty name
    // gives the numbered one.
    bool InsertMarker(uint32_t position, int16_t type, const std::string& name);
    int16_t FreeMarkerNumber(int16_t type) const;
    void MarkersChanged();
    void Warn(int stringId);
    void TakeInChapters();
    uint64_t FrameKey(uint32_t index) const;
    Chapter ChapterOfMarker(const MarkerRecord& m, const std::vector<double>& times,
                            std::vector<bool>& claimed) const;
    bool StartFirstPhase(int32_t phase, uint32_t first, uint32_t last);
    bool StartRangePlay(uint32_t first, uint32_t last);
    bool StartAroundPlay(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    bool BeginRangeFeed(uint32_t first, uint32_t last, PlayPiece& piece);
    bool ContinueRangeFeed(PlayPiece& piece);
    void FeedFromRun(const FrameRun& run, uint32_t firstSource, PlayPiece& piece);
    bool StartPlay(const PlayPiece& piece, uint32_t first);
    void QueueHeadPhase(uint32_t start, int32_t length);

    CUserServices& m_services;
    CProfile& m_profile;
    CProgressDlg m_progress;
    int m_fadeCurve = 0;
    std::vector<MarkerRecord> m_markers;
    std::vector<FrameRun> m_runs;
    CFrameList m_frames;
    std::deque<std::unique_ptr<UndoRecord>> m_undo;  // newest first
    std::deque<std::unique_ptr<UndoRecord>> m_redo;  // newest first, at most kUndoDepth
    // Each change makes a new state number; undo and redo bring back the
    // number of the state they restore.
    uint64_t m_state = 0;
    AppliedStep m_applied;
    uint64_t m_savedState = 0;
    uint64_t m_lastState = 0;
    enum class MarkerStep { None, Open, Filed };
    MarkerStep m_markerStep = MarkerStep::None;
    int m_renamed = -1;              // the marker the newest step renamed
    uint64_t m_renamedState = 0;     // the state that rename made
    std::string m_docPath;
    bool m_progressScaled = false;  // positions divided by 65536 for the bar
    bool m_loadedPlain = true;      // a plain stream, not RIFF with a frame index
    bool m_headerFirst = false;     // frame 0 is a VBR header frame (StartsWithHeaderFrame)
    TagSet m_tags;                  // of the opened file only, never of pasted ones
    std::vector<Chapter> m_loadedChapters;  // until the scan has given the frames' times
    uint32_t m_chaptersLeftOut = 0;         // of the loaded tag
    // A chapter of the loaded tag taken in as a marker, with the name the
    // marker got, and the frames its start and its own end stood at (table
    // id and source frame) and their times then, in seconds. Saving finds
    // the chapter of a marker by these, and keeps what did not change.
    struct SourceChapter {
        Chapter chapter;
        std::string markerName;
        uint64_t startFrame = 0;
        double startAt = 0;
        uint64_t endFrame = 0;   // kDocumentEnd: the end of the audio
        double endAt = 0;
    };
    static constexpr uint64_t kDocumentEnd = UINT64_MAX;
    std::vector<SourceChapter> m_sourceChapters;
    bool m_writeChapters = false;
    std::string m_trackWord = "Track";
    size_t m_writeRun = 0;          // the writer's cursor in the run list
    WriteReport m_lastWrite;
    uint32_t m_droppedMarkers = 0;
    uint32_t m_chaptersOverLimit = 0;   // chapters that found no room among the markers
    CPeakWorker m_peakWorker;
    std::vector<CFrameTable*> m_peakTables;  // with the worker, one use each

    // Play ranges. Written by PlayRange and PlayAround before the player
    // starts, then only by the player's callbacks, which the player calls
    // one at a time.
    size_t m_pieceRun = 0;          // the run the next piece starts with
    uint32_t m_remaining = 0;       // frames of the phase not yet handed out
    int32_t m_phase = PLAY_RANGE;
    uint32_t m_a = 0, m_b = 0, m_c = 0, m_d = 0;
    // The play head moves one frame per played buffer and jumps when a
    // phase's buffers are used up. The player reads ahead of what is heard,
    // so phases that GetNextRange has begun wait here until their turn.
    int32_t m_headCountdown = 0;
    uint32_t m_headPhaseStart = 0;
    int32_t m_headPhaseLength = 0;
    struct HeadPhase {
        uint32_t start;
        int32_t length;
    };
    static constexpr uint32_t kHeadPhases = 128;
    HeadPhase m_headPhases[kHeadPhases] = {};
    uint32_t m_headPhaseFirst = 0;
    uint32_t m_headPhaseCount = 0;
};
