// The program's main window: the menu bar, the bands of bars at the top
// (tool bar, logo, fade, play, zoom, audio, info, then the marker tool
// bar and the marker list), the area with one window per open document
// view, and the status bar with its prompt pane and the lock-key indicators.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "CommandTargets.h"
#include "MireltaView.h"
#include "ViewHost.h"

class CAudioBar;
class CChildFrame;
class CHelpWindow;
class CCommandManager;
class CInfoBar;
class CLogoBar;
class CMarkerListBar;
class CMdiClientWnd;
class CMireltaApp;
class CProgressDialog;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow, public CViewHost {
    Q_OBJECT
public:
    explicit CMainFrame(CMireltaApp& app);
    ~CMainFrame() override;

    // Builds the pieces in order; false when one of them fails.
    bool Create();

    // CViewHost
    CAudioBarSink* GetAudioBar() override;
    CInfoBarSink* GetInfoBar() override;
    bool HasActiveChild() const override;
    CClipboard& GetClipboard() override;
    void OnViewStateChanged(CMireltaView* view) override;

    CAudioBar* AudioBar() const { return m_audioBar; }
    CInfoBar* InfoBar() const { return m_infoBar; }
    CMarkerListBar* MarkerListBar() const { return m_markerListBar; }
    CMdiClientWnd* MdiClient() const { return m_mdiClient; }
    CProgressDialog* ProgressWindow() const { return m_progress; }
    CCommandManager& Commands() const { return *m_commands; }
    QToolBar* Band(int barId) const;

    CChildFrame* ActiveChild() const;
    CMireltaView* ActiveView() const;
    QList<CChildFrame*> Children() const;
    bool HasChildren() const;
    CommandTargets Targets() const;
    void AddChild(CChildFrame* child);
    void UpdateCommandStates();
    void UpdateTitle();
    QString MessageText() const;

    // The View menu's toggles: bands, tool bar and status bar by command id.
    void ToggleBar(int commandId);
    bool IsBarVisible(int commandId) const;
    // Shows the band that holds bar if hidden, hides it otherwise.
    void ToggleBand(QWidget* bar);
    // View > Waveform or Level bars, Logarithmic scale, Overview: every
    // window shows alike, and the profile keeps the choice (level bars,
    // linear, overview shown until changed).
    void SetWaveDisplay(int commandId);
    bool IsWaveDisplay(int commandId) const;
    void ApplyWaveDisplay(CChildFrame* child) const;

    // Colours: the six values are read when the frame is made and changed
    // by the colour commands.
    void ColorSetting(bool write, const char* entry, uint32_t& value, uint32_t color);
    void OnColor(int commandId);
    // What a colour command does with the colour chosen.
    void SetColor(int commandId, const QColor& color);
    // Tells every view to rebuild its brushes and repaint; the window that
    // was active stays active.
    void RedrawAllViews();

    // Window menu.
    void OnWindowNew();
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();

    // Help: the manual in the help window. Content opens its contents page,
    // Topics its index with the search field, F1 the page of the command
    // highlighted in an open menu or else of the window with the focus.
    void OnHelpIndex();
    void OnHelpFinder();
    void OnHelp();
    void OnContextHelp();
    // The help window, made at first use; nullptr when the manual is missing.
    CHelpWindow* HelpWindow();
    // The page F1 shows for this widget (or its nearest parent with one).
    static QString HelpPageOfWidget(const QWidget* widget);
    // Shows a page of the manual; says "Failed to launch help." when the
    // manual is missing.
    bool ShowHelpPage(const QString& page);

    int16_t MarkerKind() const { return m_markerKind; }
    void SetMarkerKind(int16_t kind) { m_markerKind = kind; }
    // The marker bar (the marker tool bar and every window's marker strip)
    // and the marker list are shown and hidden together.
    void ShowMarkerBars(bool show);

    // Lays the bands out, in their present order, in rows that fit a window
    // `windowWidth` pixels wide.
    void LayoutBands(int windowWidth);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;

private:
    QToolBar* AddBand(int barId, const QString& title, QWidget* content = nullptr);
    // After the layout: a band past the window's edge or squeezed starts a row.
    void BreakOverflowingBands(const std::vector<QToolBar*>& order);
    // At the first show: the window placed within the screen's free area.
    void FitOnScreen();
    void CreateStatusBar();
    void UpdateIndicators();
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnMenuAboutToShow(QMenu* menu, const QString& path);
    void FillRecentFiles(QMenu* menu);
    void FillWindowList(QMenu* menu);
    QWidget* BandContent(int commandId) const;

    CMireltaApp& m_app;
    CMdiClientWnd* m_mdiClient = nullptr;
    CCommandManager* m_commands = nullptr;
    std::map<int, QToolBar*> m_bands;  // by bar id
    CLogoBar* m_logoBar = nullptr;
    CAudioBar* m_audioBar = nullptr;
    CInfoBar* m_infoBar = nullptr;
    QToolBar* m_logoBand = nullptr;
    QToolBar* m_audioBand = nullptr;
    QToolBar* m_infoBand = nullptr;
    CMarkerListBar* m_markerListBar = nullptr;
    QToolBar* m_markerListBand = nullptr;
    CProgressDialog* m_progress = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_capsPane = nullptr;
    QLabel* m_numPane = nullptr;
    QLabel* m_scrollPane = nullptr;
    QPointer<CMireltaView> m_currentView;
    QList<QAction*> m_recentActions;
    QList<QAction*> m_windowActions;
    int16_t m_markerKind = 2;
    bool m_layingOut = false;
    bool m_fitted = false;  // placed on the screen at its first show
    CHelpWindow* m_help = nullptr;
};
