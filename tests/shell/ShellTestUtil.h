// Helpers of the widget tests: documents filled frame by frame without a
// file, a view host with real information bars, and pixel checks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "AudioBar.h"
#include "Clipboard.h"
#include "FakeServices.h"
#include "FrameHeader.h"
#include "InfoBar.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "ViewColors.h"
#include "ViewHost.h"
#include "QtPrinters.h"

inline std::string Fixture(const std::string& name)
{
    return std::string(MIRELTA_FIXTURE_DIR) + "/" + name;
}

// A document whose frames the test hands in as the scan would: frame k
// lasts 26 ms, at 44100 Hz joint stereo 128 kbit/s unless told otherwise.
class CFedDoc : public CMireltaDoc {
public:
    CFedDoc(CUserServices& services, CProfile& profile) : CMireltaDoc(services, profile)
    {
        m_table = new CFrameTable;
        m_table->SetLayerCode(LAYER_III);
    }
    ~CFedDoc() override
    {
        // A table no frame ever referred to frees itself here.
        if (m_table->Count() == 0)
            m_table->Release(0);
    }
    void AddFrame(uint16_t level, uint32_t sampleRate = 44100, uint16_t mode = 1, uint16_t bitrate = 128)
    {
        const uint32_t k = m_table->Count();
        const FrameInfo info{k * 3336ull, sampleRate, 26 * (k + 1), level, mode, bitrate, 26};
        m_table->AppendFrame(info);
        OnFrame(m_table, k + 1, level, info.position, sampleRate, mode, bitrate, 26, info.timeMs);
    }
    void AddFrames(uint32_t n, const std::function<uint16_t(uint32_t)>& level)
    {
        for (uint32_t k = 0; k < n; ++k)
            AddFrame(level(k));
    }
    // What the end of a scan does: cut flags at both ends, runs, views.
    void Finish() { OnScanEnd(); }

private:
    CFrameTable* m_table;
};

class CTestHost : public CViewHost {
public:
    CAudioBar audio;
    CInfoBar info;
    CInProcessClipboard clipboard;
    bool activeChild = true;
    int stateChanges = 0;

    CAudioBarSink* GetAudioBar() override { return &audio; }
    CInfoBarSink* GetInfoBar() override { return &info; }
    bool HasActiveChild() const override { return activeChild; }
    CClipboard& GetClipboard() override { return clipboard; }
    void OnViewStateChanged(CMireltaView*) override { ++stateChanges; }
};

// A view of a fed document, laid out with a wave area of waveWidth x
// waveHeight pixels.
struct ViewRig {
    CRecordingServices services;
    CMemoryProfile profile;
    CTestHost host;
    CFedDoc doc{services, profile};
    std::unique_ptr<CMireltaView> view;

    ViewRig(uint32_t frames, const std::function<uint16_t(uint32_t)>& level, int waveWidth = 600,
            int waveHeight = 180)
    {
        g_viewColors = ViewColors{};
        doc.AddFrames(frames, level);
        doc.Finish();
        view = std::make_unique<CMireltaView>(doc, host);
        view->resize(waveWidth + CMireltaView::kLeftMargin, waveHeight + CMireltaView::kScrollBarHeight);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
    }
    ~ViewRig() { view.reset(); }

    // The view's pixels as a person would see them.
    QImage Grab() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

inline QColor Color(uint32_t colorRef)
{
    return ViewColors::ToQColor(colorRef);
}

// True when every pixel of column x, rows top..bottom (inclusive), has the colour.
inline bool ColumnIs(const QImage& image, int x, int top, int bottom, const QColor& color)
{
    for (int y = top; y <= bottom; ++y)
        if (image.pixelColor(x, y) != color)
            return false;
    return true;
}

// The mouse as a person uses it on a view: presses, moves with the buttons
// held, releases, at the column of a frame (x = 50 + frame at 1 pixel per
// frame from frame 0) or at any x, with Shift or Ctrl held.
class CMouse {
public:
    explicit CMouse(QWidget& widget, int y = 40) : m_widget(widget), m_y(y) {}
    Qt::KeyboardModifiers modifiers;

    void Press(Qt::MouseButton button, int x)
    {
        m_buttons |= button;
        Send(QEvent::MouseButtonPress, button, x);
    }
    void Move(int x) { Send(QEvent::MouseMove, Qt::NoButton, x); }
    void Release(Qt::MouseButton button, int x)
    {
        m_buttons &= ~Qt::MouseButtons(button);
        Send(QEvent::MouseButtonRelease, button, x);
    }
    void Click(Qt::MouseButton button, int x)
    {
        Press(button, x);
        Release(button, x);
    }
    void Drag(Qt::MouseButton button, int fromX, int toX)
    {
        Press(button, fromX);
        Move(toX);
        Release(button, toX);
    }
    void SetY(int y) { m_y = y; }

private:
    void Send(QEvent::Type type, Qt::MouseButton button, int x)
    {
        const QPointF local(x, m_y);
        QMouseEvent event(type, local, m_widget.mapToGlobal(local), button, m_buttons, modifiers);
        QApplication::sendEvent(&m_widget, &event);
    }

    QWidget& m_widget;
    int m_y;
    Qt::MouseButtons m_buttons;
};

// Selects frames first..last of a view at 1 pixel per frame by dragging
// the left button across them.
inline void DragSelect(CMireltaView& view, uint32_t first, uint32_t last)
{
    CMouse mouse(view);
    mouse.Drag(Qt::LeftButton, view.XOfFrame(first), view.XOfFrame(last));
}
