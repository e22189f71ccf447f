// The waveform view: the client area of one document window. It shows the
// document's frames as level bars along the time axis, keeps its own zoom,
// scroll position, selection and play head, and pushes the values under the
// play head into the information bars.
//
// Layout of the client area (W x H): the level scale at x 0..49, the wave
// area at x 50..W-1, both above the 15-pixel scroll bar.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QBrush>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "DocView.h"
#include "FrameScrollBar.h"
#include "PlayNotices.h"

class CMireltaDoc;
class QTimer;
struct MarkerRecord;
class CViewHost;
class CLevelScale;
class CViewDC;
class CWaveDetail;

enum PlayState : int32_t {
    PLAY_TO_SELECTION = 0,
    PLAY_AROUND_SELECTION = 1,
    PLAY_BEHIND_SELECTION = 3,
    PLAY_SELECTION = 4,
    PLAY_FROM_HEAD = 5,
    PLAY_ALL = 6,
    PLAY_STOPPED = 7,
    PLAY_PAUSED = 8,
};

class CMireltaView : public QWidget, public CDocView {
    Q_OBJECT
public:
    static constexpr int kLeftMargin = 50;
    static constexpr int kScrollBarHeight = 15;

    CMireltaView(CMireltaDoc& doc, CViewHost& host, QWidget* parent = nullptr);
    ~CMireltaView() override;

    CMireltaDoc& GetDocument() const { return m_doc; }

    // Life cycle and the framework's hooks.
    void OnInitialUpdate();
    void OnActivateView(bool activate, CMireltaView* activated, CMireltaView* deactivated);
    void OnUpdate() override;
    void OnDraw(CViewDC& dc);
    // Draws the visible range for a printer: bars twice as high and wide,
    // then the title line at the top left.
    void OnPrint(QPainter& painter);

    // Geometry, zoom and scrolling.
    void UpdateZoomFlags();
    void FitScrollBar();
    void ZoomIn();
    void ZoomOut();
    void ZoomNormal();
    // The whole document in the full width, at whatever fraction of a pixel
    // per frame that takes; kept through resizing and edits until another
    // zoom is chosen. Zoom in goes on from the next step in.
    void ZoomFit();
    bool IsFit() const { return m_fit; }
    // Zoom steps in (positive) or out that leave `frame` at column x, as
    // far as scrolling can; ZoomAtHead keeps the play head where it is, or
    // the middle of the view when the head is out of sight.
    void ZoomKeepingFrame(int steps, uint32_t frame, int x);
    void ZoomAtHead(int steps);
    void OnHScroll(ScrollCode code, int nativePos);
    // Makes `first` the first frame shown (at least 0), thumb and picture.
    void ScrollTo(int64_t first);
    void OnSize();
    // Columns and frames. The scale is a ratio of whole numbers (a power of
    // two, or the width over the frame count at Fit): frame f starts at
    // column f * num / den (rounded down) counted from the document's start,
    // so every column shows whole frames, or part of one frame.
    uint32_t FrameAtX(int x) const;
    int XOfFrame(uint32_t frame) const;
    // Columns the frame's bar spans (at least 1).
    int ColumnsOfFrame(uint32_t frame) const;
    // Scrolls so that `first` is the first visible frame, or as near as the
    // zoom allows.
    void ScrollTo(uint32_t first);
    // Zooms in or out to the zoom whose visible span comes nearest `frames`
    // and shows frames from `first` on.
    void ShowRange(uint32_t first, uint32_t frames);

    // Drawing.
    void DrawFrames(CViewDC& dc, uint32_t from, uint32_t to, bool fillRest);
    void DrawPlayHead(CViewDC& dc, uint32_t frame);
    void ShowSelStart();
    void ShowSelLength();
    void ShowAllBarValues();
    void RebuildBrushes();

    // The waveform: the decoded peaks drawn instead of the level bars
    // (frames not decoded yet still show their bar), with a dBFS scale in
    // place of the level scale, linear or logarithmic (-60 dBFS at the
    // bottom). While the waveform or an overview shows, the view keeps the
    // document's peaks coming and redraws as they arrive.
    void SetWaveform(bool on);
    bool IsWaveform() const { return m_waveform; }
    void SetLogScale(bool on);
    bool IsLogScale() const { return m_logScale; }
    void SetOverviewShown(bool shown);
    // The level window, from a handle of the level scale centred at row y:
    // the level of that row becomes the top (bottom) of the window unless
    // it comes within 2 of the other end; the bars are redrawn at once.
    void SetUpperLevel(int y);
    void SetLowerLevel(int y);
    // The level window from the document's lowest to its highest level,
    // with a small margin, so that a quiet recording fills the height.
    void FitLevels();

    // Edit commands on the selection (the document does the work).
    void OnEditCopy();
    void OnEditCut();
    void OnEditErase();
    void OnEditEraseOutside();
    void OnEditUndo();
    void OnEditRedo();
    void OnEditPaste();
    void OnUnselect();
    void SelectAll();
    bool HasSelectionRange() const { return m_selStart != m_selEnd; }
    // Selects the frames that play from `startMs` for `lengthMs`, whole
    // frames as a drag across that span would (a length inside the first
    // frame selects it alone); a span past the end stops at the last frame.
    // The start is scrolled into view. False, with nothing changed, when no
    // frame plays at `startMs`.
    bool SelectTimes(uint64_t startMs, uint64_t lengthMs);

    // The play head by keyboard: to the first or last frame, a frame, a
    // second of playing time or a screen back or forward; with `extend` the
    // selection reaches from the anchor to the new place.
    enum class HeadMove { First, Last, FrameBack, FrameForward, SecondBack, SecondForward, PageBack, PageForward };
    void MoveHead(HeadMove move, bool extend);
    // The play head to a frame, scrolled into view; playback goes on from
    // there.
    void GoToFrame(uint32_t frame);
    // A typed time ("83.5", "1:23.456", "1:02:03.004"): false, and nothing
    // moves, for a text that is no time or a time past the end.
    bool GoToTime(const std::string& text);

    // Fade commands on the selection.
    void OnFadeIn();
    void OnFadeOut();
    void OnAutoFade();
    void OnClearFade();
    void OnFadeLevelDown();
    void OnFadeLevelUp();

    // Marker relays to the document.
    void AddMarkerAt(uint32_t frame, int16_t kind);
    // A move: the marker near `frame` is taken out (its list index, or -1
    // when none is near) and put back where the move ends.
    int TakeMarkerAt(uint32_t frame, MarkerRecord& taken);
    void PutMarkerAt(int index, const MarkerRecord& marker, uint32_t frame);
    int SelectMarkerAt(uint32_t frame);
    void GotoMarkerIndex(int index);
    void RenameMarkerIndex(int index, const std::string& text);

    // Play commands. Each stops what plays, moves the play head to the
    // start of its range and asks the document to play; true when
    // playback started (otherwise the view stays stopped).
    bool PlayToSelection();
    bool PlayAroundSelection();
    bool PlayBehindSelection();
    bool PlaySelection();
    bool PlayFromHead();
    bool PlayAll();
    void Stop();
    void PauseResume();
    // Starts the last play mode again (a selection finished in loop mode).
    void Replay();
    // Space: plays from the play head when stopped, stops otherwise.
    void PlayOrStop();
    void UpdatePlayRange();
    bool IsFirstViewOfDocument() const;
    int32_t GetPlayState() const { return m_playState; }
    int32_t GetLastPlayMode() const { return m_lastPlayMode; }
    uint32_t GetPlayStart() const { return m_playStart; }
    uint32_t GetPlayEnd() const { return m_playEnd; }
    bool IsLoopMode() const { return m_loopMode; }
    void ToggleLoopMode();

    // Notifications from the document. SetPlayHead and
    // EnsurePlayHeadVisible move the play head to a frame and scroll it
    // into view (restarting playback there while playing) when called on
    // the view's thread, as a jump to a marker does; from the playback
    // thread every notification is queued to the view's thread.
    double GetPixelsPerFrame() const override { return m_pixelsPerFrame; }
    void SetPlayHead(uint32_t frame) override;
    void EnsurePlayHeadVisible() override;
    void AdvancePlayHead(uint32_t frames) override;
    void PlaybackFinished() override;
    bool GetLoopMode() const override { return m_loopMode; }
    // Redraws the marker lines and tells the marker displays.
    void OnMarkersChanged() override;

    // State, read by the commands' enable rules, the bars and the tests.
    uint32_t GetFirstFrame() const { return m_firstFrame; }
    uint32_t GetLastFrame() const { return m_lastFrame; }
    uint32_t GetVisibleFrames() const { return m_visibleFrames; }
    int32_t GetWaveWidth() const { return m_waveWidth; }
    int32_t GetWaveHeight() const { return m_waveHeight; }
    uint32_t GetSelStart() const { return m_selStart; }
    uint32_t GetSelEnd() const { return m_selEnd; }
    uint32_t GetPlayHead() const { return m_playHead; }
    int32_t GetLevelLow() const { return m_levelLow; }
    int32_t GetLevelHigh() const { return m_levelHigh; }
    bool IsZoomInDisabled() const { return m_zoomInDisabled != 0; }
    bool IsZoomOutDisabled() const { return m_zoomOutDisabled != 0; }
    bool IsInitialised() const { return m_initialised != 0; }
    const QRect& GetWaveRect() const { return m_waveRect; }
    CFrameScrollBar& GetScrollBar() { return m_scrollBar; }
    CLevelScale* GetLevelScale() const { return m_levelScale; }
    // Called after every paint of the view with the newest play head drawn
    // (benchmarks measure how long the picture lags behind the sound).
    void SetPaintObserver(std::function<void(uint32_t playHead)> observer) { m_paintObserver = std::move(observer); }

signals:
    // The document's title or content changed.
    void DocumentChanged();
    // The document's marker list changed.
    void MarkersChanged();
    // More of the document's peaks are known.
    void PeaksArrived();
    // Zoom, scroll position, size, selection or play state changed: what
    // lines up with the wave area follows.
    void DisplayChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Invalidation: the next paint redraws the whole wave area with OnDraw.
    void Invalidate(const QRect& rect);
    void InvalidateAll();
    // Runs a drawing routine on the view's picture outside a paint event and
    // brings the pixels it touched to the screen at once.
    void DrawNow(const std::function<void(CViewDC&)>& draw);
    void ResizeCanvas();
    void SetScrollRange(int32_t min, int32_t max);
    void PlaceLevelHandles();
    int32_t LevelOfRow(int y) const;
    void RedrawLevels();
    void ShowEditAt(uint32_t head, uint32_t selStart, uint32_t selEnd);
    // The scale as pixels per frame num / den (both at least 1).
    void SetScale(int64_t num, int64_t den);
    void ApplyFit();
    // Column of a frame from the document's start, and the frame drawn in
    // such a column: the first that starts in it, or the one reaching into
    // it from the left.
    int64_t ColumnOf(int64_t frame) const { return frame * m_zoomNum / m_zoomDen; }
    int64_t FrameOfColumn(int64_t column) const;
    // The first frame of the column the frame is drawn in.
    uint32_t AlignToColumn(uint32_t frame) const;
    // One column group of the wave area: its frames and where it is drawn
    // (scale 2 when printing).
    struct Cell {
        uint32_t frame;
        uint32_t frames;
        int x;
        int width;
    };
    std::vector<Cell> CellsOf(uint32_t a, uint32_t b, int scale) const;
    uint32_t FrameForMove(HeadMove move) const;
    bool IsPlayingNow() const;
    void ScrollToShow(uint32_t frame);
    // Scrolls so that `first` is the first frame shown, kept in reach.
    void SetFirstFrame(int64_t first);
    void ShowApplied();
    void StateChanged();
    void DoSetPlayHead(uint32_t frame);
    void DoEnsurePlayHeadVisible();
    void DoAdvancePlayHead(uint32_t frames);
    void DoPlaybackFinished();
    void OnNotice(const CPlayNotices::Notice& notice);
    bool OnViewThread() const;

    // The mouse, with the key state of the message: buttons and Shift/Ctrl.
    enum KeyState : unsigned { KEY_LBUTTON = 1, KEY_RBUTTON = 2, KEY_SHIFT = 4, KEY_CONTROL = 8, KEY_MBUTTON = 16 };
    static unsigned KeyStateOf(const QMouseEvent& event);
    void OnLButtonDown(unsigned flags, int x, int y);
    void OnMouseMove(unsigned flags, int x, int y);
    void OnLButtonUp(unsigned flags, int x, int y);
    void OnRButtonDown(unsigned flags, int x, int y);
    void OnRButtonUp(unsigned flags, int x, int y);
    void PlaceHeadAt(int x);
    void DrawSelection();
    void BringSelectionIntoView();
    // A selection just set: loop play of a selection mode starts again on it.
    void FollowNewSelection();
    // The pointer over a selection edge that a press and drag would grab.
    bool OverSelectionEdge(int x, int y) const;

    bool StartPlayMode(int32_t mode);
    // `another`: a play follows at once (see CMireltaDoc::StopPlay).
    void StopPlaying(bool another);
    // A play head or selection beyond the frame list (another view of the
    // document shortened it) is brought back to the last frame.
    void BringInsideFrames();
    // A dashed line through the wave area at each marker whose frame lies
    // in the cells DrawFrames just drew.
    void DrawMarkerLines(CViewDC& dc, const std::vector<Cell>& cells, int h);
    // The waveform of the cells; the dBFS scale left of it.
    void DrawWaveColumns(CViewDC& dc, const std::vector<Cell>& cells, int h);
    void FillWaveBackground(CViewDC& dc, const std::vector<Cell>& cells, int h);
    void DrawDbScale(CViewDC& dc, int h);
    void UpdatePeakPolling();
    void PollPeaks();

    CMireltaDoc& m_doc;
    CViewHost& m_host;

    QBrush m_brStreamBackground;
    QBrush m_brStreamAmplitude;
    QBrush m_brSelectionAmplitude;
    QBrush m_brSelectionBackground;
    QBrush m_brPlayHead;
    QBrush m_brCutEdge;
    QBrush m_brDamaged;
    bool m_waveform = false;
    bool m_logScale = false;
    bool m_overviewShown = false;
    QTimer* m_peakTimer = nullptr;
    // The decoded samples of the visible frames, when zoomed in.
    CWaveDetail* m_detail = nullptr;
    uint64_t m_peakProgress = 0;
    CFrameScrollBar m_scrollBar;
    int32_t m_waveWidth = 0;
    int32_t m_waveHeight = 0;
    uint32_t m_firstFrame = 0;
    double m_pixelsPerFrame = 1.0;
    int64_t m_zoomNum = 1;
    int64_t m_zoomDen = 1;
    bool m_fit = false;
    int32_t m_dragMode = 1;
    uint32_t m_lastFrame = 0;
    uint32_t m_visibleFrames = 0;
    uint32_t m_selStart = 0;
    uint32_t m_selEnd = 0;
    uint32_t m_anchor = 0;
    uint32_t m_playHead = 0;
    uint32_t m_playStart = 0;
    uint32_t m_playEnd = 0;
    int32_t m_initialised = 0;
    int32_t m_zoomOutDisabled = 0;
    int32_t m_zoomInDisabled = 0;
    int32_t m_playState = PLAY_STOPPED;
    int32_t m_stateBeforePause = PLAY_STOPPED;
    int32_t m_lastPlayMode = PLAY_STOPPED;
    int32_t m_levelLow = 130;
    int32_t m_levelHigh = 220;
    CLevelScale* m_levelScale = nullptr;
    QRect m_waveRect;
    uint16_t m_preRollFrames = 200;
    uint16_t m_postRollFrames = 200;
    // Read by the playback thread whenever a range is used up.
    std::atomic<bool> m_loopMode{false};
    // Play number: a notice sent for an earlier play (still queued when it
    // was stopped) is dropped.
    std::atomic<uint32_t> m_playGeneration{0};
    CPlayNotices m_notices;
    bool m_captured = false;   // the view holds the mouse
    int m_wheelZoom = 0;       // Ctrl + wheel angle not yet turned into zoom steps
    std::function<void(uint32_t)> m_paintObserver;

    // What the view's client area shows; painting copies from it.
    QImage m_canvas;
    bool m_drawPending = false;
    bool m_flushing = false;
};

// The view that was last initialised or activated; only it pushes values
// into the bars.
extern CMireltaView* g_activeView;
