#include "ChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QTimer>

#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "ToolIcons.h"

int CChildFrame::s_count = 0;

CChildFrame::CChildFrame(CMireltaApp& app, CMireltaView* view)
    : m_app(app), m_view(view), m_doc(&view->GetDocument())
{
    ++s_count;
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowIcon(CToolIcons::AppIcon());
    connect(view, &CMireltaView::DocumentChanged, this, &CChildFrame::UpdateTitle);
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
