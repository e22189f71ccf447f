// The window of one view of a document inside the main window: the
// overview of the whole document, the marker strip and the time ruler over
// the view's wave area, then the view. The first document window
// of a run opens maximised; later ones open as they are.
#pragma once

#include <QMdiSubWindow>

class CMarkerBar;
class COverviewStrip;
class CMireltaApp;
class CMireltaDoc;
class CMireltaView;
class CTimeRuler;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CMireltaApp& app, CMireltaView* view);
    ~CChildFrame() override;

    // Runs the view's initial update (which loads a new document's frames)
    // while the window is still hidden, then shows it; a document without
    // frames stays hidden unless showEmpty.
    void InitialUpdateFrame(bool showEmpty = true);
    void ActivateFrame();

    CMireltaView* GetActiveView() const { return m_view; }
    CMarkerBar* MarkerStrip() const { return m_markerStrip; }
    // View > Markerbar shows and hides the strip of every window.
    void ShowMarkerStrip(bool show);
    // The view drawn as waveform or level bars, its scale, the overview.
    void ShowWaveDisplay(bool waveform, bool logScale, bool overview);
    COverviewStrip* Overview() const { return m_overview; }
    CTimeRuler* TimeRuler() const { return m_ruler; }
    // View > Time ruler likewise.
    void ShowTimeRuler(bool show);
    CMireltaDoc& GetDocument() const;
    // Window number among the document's windows; 0 when it has only one.
    void SetWindowNumber(int number);
    // The title follows the document's name and its modified flag.
    void UpdateTitle();

    static int Count() { return s_count; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static int s_count;
    CMireltaApp& m_app;
    CMireltaView* m_view;
    CMireltaDoc* m_doc;
    QWidget* m_stripRow = nullptr;
    CMarkerBar* m_markerStrip = nullptr;
    COverviewStrip* m_overview = nullptr;
    QWidget* m_rulerRow = nullptr;
    CTimeRuler* m_ruler = nullptr;
    int m_windowNumber = 0;
};
