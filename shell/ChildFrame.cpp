#include "ChildFrame.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QTimer>
#include <QVBoxLayout>

#include "MainFrame.h"
#include "MarkerBar.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "OverviewStrip.h"
#include "TimeRuler.h"
#include "ToolIcons.h"

int CChildFrame::s_count = 0;

CChildFrame::CChildFrame(CMireltaApp& app, CMireltaView* view)
    : m_app(app), m_view(view), m_doc(&view->GetDocument())
{
    ++s_count;
    setAttribute(Qt::WA_DeleteOnClose);
    // The strip starts where the wave area starts, right of the level
    // scale, so that the strip's columns are the wave area's columns.
    auto* content = new QWidget;
    m_stripRow = new QWidget(content);
    auto* row = new QHBoxLayout(m_stripRow);
    row->setContentsMargins(CMireltaView::kLeftMargin, 0, 0, 0);
    row->setSpacing(0);
    m_markerStrip = new CMarkerBar(view, [&app] { return app.MainFrame()->MarkerKind(); }, m_stripRow);
    row->addWidget(m_markerStrip);
    // The time ruler likewise, between the strip and the wave area.
    m_rulerRow = new QWidget(content);
    auto* rulerRow = new QHBoxLayout(m_rulerRow);
    rulerRow->setContentsMargins(CMireltaView::kLeftMargin, 0, 0, 0);
    rulerRow->setSpacing(0);
    m_ruler = new CTimeRuler(view, m_rulerRow);
    rulerRow->addWidget(m_ruler);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_overview = new COverviewStrip(*view, content);
    column->addWidget(m_overview);
    column->addWidget(m_stripRow);
    column->addWidget(m_rulerRow);
    column->addWidget(view, 1);
    setWidget(content);
    setWindowIcon(CToolIcons::AppIcon());
    connect(view, &CMireltaView::DocumentChanged, this, &CChildFrame::UpdateTitle);
    // A marker edit changes the document without redrawing it.
    connect(view, &CMireltaView::MarkersChanged, this, &CChildFrame::UpdateTitle);
    UpdateTitle();
}

CChildFrame::~CChildFrame()
{
    --s_count;
    // The view goes first, so that the document no longer counts it.
    delete m_view;
    m_view = nullptr;
    m_app.OnFrameClosed(*m_doc);
}

CMireltaDoc& CChildFrame::GetDocument() const
{
    return *m_doc;
}

void CChildFrame::InitialUpdateFrame(bool showEmpty)
{
    m_view->OnInitialUpdate();
    if (!showEmpty && !m_doc->HasFrames())
        return;
    ActivateFrame();
    UpdateTitle();
}

void CChildFrame::ActivateFrame()
{
    if (s_count <= 1)
        showMaximized();
    else
        show();
    if (mdiArea())
        mdiArea()->setActiveSubWindow(this);
    m_view->setFocus();
}

void CChildFrame::ShowMarkerStrip(bool show)
{
    m_stripRow->setVisible(show);
}

void CChildFrame::ShowWaveDisplay(bool waveform, bool logScale, bool overview)
{
    m_view->SetWaveform(waveform);
    m_view->SetLogScale(logScale);
    m_overview->setVisible(overview);
}

void CChildFrame::ShowTimeRuler(bool show)
{
    m_rulerRow->setVisible(show);
}

void CChildFrame::SetWindowNumber(int number)
{
    m_windowNumber = number;
    UpdateTitle();
}

void CChildFrame::UpdateTitle()
{
    // "name", "name:2" for the second window of a document; a "*" behind
    // while it has changes that are not saved.
    QString title = QString::fromStdString(m_doc->GetTitle());
    if (m_windowNumber > 0)
        title += QStringLiteral(":%1").arg(m_windowNumber);
    if (m_doc->IsModified())
        title += QLatin1Char('*');
    if (title != windowTitle()) {
        setWindowTitle(title);
        if (CMainFrame* frame = m_app.MainFrame())
            frame->UpdateTitle();
    }
}

void CChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    // Maximising or restoring changes the main window's title; after the
    // area has done its part.
    if (event->type() == QEvent::WindowStateChange)
        QTimer::singleShot(0, this, [this] { m_app.OnTitlesChanged(); });
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // Closing the last window of a document closes the document: ask
    // before a change is lost.
    if (!m_app.CanCloseFrame(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
