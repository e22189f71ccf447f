/*
 * Builds the main window around its document area and keeps the bands, menus, title and status bar
 * in step with the current document window. Create has to run before the window is used, because
 * it makes the widgets the other methods work on. Changes of window or view end in
 * UpdateCommandStates, which finds its targets afresh through the area's current window. Whether a
 * bar is shown is read from the widgets themselves, except for the time ruler, whose state lives
 * in the settings. The bands are wrapped into rows again after a toggle, a resize and a show.
 */
#include "MainFrame.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include "AudioBar.h"
#include "BarColors.h"
#include "ChildFrame.h"
#include "HelpFiles.h"
#include "HelpWindow.h"
#include "CommandIds.h"
#include "CommandManager.h"
#include "InfoBar.h"
#include "LockKeyState.h"
#include "LogoBar.h"
#include "MarkerBar.h"
#include "MarkerListBar.h"
#include "MdiClientWnd.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "ProgressDialog.h"
#include "QtProfile.h"
#include "QtUserServices.h"
#include "RecentFileList.h"
#include "SystemClipboard.h"
#include "ToolIcons.h"
#include "ViewColors.h"

namespace {

// One row ties a colour command to its settings entry, its place in g_viewColors and its default,
// so that loading, choosing and storing share one table. A new colour needs just a new row here.
struct ColorEntry {
    int commandId;
    const char* entry;
    // A pointer to member, applied as g_viewColors.*value, so the table names a field and not an
    // address.
    uint32_t ViewColors::*value;
    uint32_t defaultValue;
};

// In the order the frame reads them.
const ColorEntry kColors[] = {
    {ID_COLOR_CUTEDGE, "ColorCutedge", &ViewColors::cutEdge, 0x00FFFFFF},
    {ID_COLOR_MARKER_AMPLITUDE, "ColorMarkerAmplitude", &ViewColors::markerAmplitude, 0x00FFFF00},
    {ID_COLOR_MARKER_BACKGROUND, "ColorMarkerBackground", &ViewColors::markerBackground, 0x00C0C0C0},
    {ID_COLOR_STREAM_AMPLITUDE, "ColorStreamAmplitude", &ViewColors::streamAmplitude, 0x00808000},
    {ID_COLOR_STREAM_BACKGROUND, "ColorStreamBackground", &ViewColors::streamBackground, 0x00ACA59D},
    {ID_COLOR_PLAYHEAD, "ColorTonkopf", &ViewColors::playHead, 0x000000FF},
};

// Settings entry: 1 while the document windows show their time ruler.
const char* const kTimeRulerKey = "Time ruler";

// Only marked for translation here; tr() looks it up at each use, when a translator can already be
// installed.
const char* const kIdlePrompt = QT_TRANSLATE_NOOP("CMainFrame", "For Help, press F1");

} // namespace

CMainFrame::CMainFrame(CMireltaApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("MainFrame"));
}

CMainFrame::~CMainFrame()
{
    // While the widgets go, the document area reports its windows going;
    // nothing of that may reach back into this frame.
    if (m_mdiClient)
        disconnect(m_mdiClient, nullptr, this, nullptr);
    // UpdateCommandStates tests this pointer, so a late call during the teardown does nothing.
    m_commands = nullptr;
}

// The order counts: the bars exist before the bands that hold them, and all bands are in m_bands
// before the command manager gets that map to build on. The command states come last, when
// everything they describe is there.
bool CMainFrame::Create()
{
    setWindowTitle(m_app.AppName());
    setWindowIcon(CToolIcons::AppIcon());
    setAcceptDrops(true);

    m_mdiClient = new CMdiClientWnd(this);
    setCentralWidget(m_mdiClient);
    connect(m_mdiClient, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    // Loads the stored colours before any document window can be opened; an entry not yet stored
    // gives the table's default.
    for (const ColorEntry& c : kColors)
        ColorSetting(false, c.entry, g_viewColors.*c.value, c.defaultValue);

    // The bands, in their order.
    m_logoBar = new CLogoBar;
    m_audioBar = new CAudioBar;
    m_infoBar = new CInfoBar;
    // The view is looked up at the moment of the request, so the times go to the window active
    // then. False means that no window was open or that the view refused the times.
    m_infoBar->SetSelectRequest([this](uint64_t startMs, uint64_t lengthMs) {
        CMireltaView* view = ActiveView();
        if (!view || !view->SelectTimes(startMs, lengthMs))
            return false;
        // The keys go back to the window, so that Space plays the new
        // selection and Del erases it.
        view->setFocus(Qt::OtherFocusReason);
        return true;
    });
    AddBand(IDR_MAINFRAME, tr("Toolbar"));
    m_logoBand = AddBand(CLogoBar::IDD, tr("Logo"), m_logoBar);
    AddBand(IDR_FADEBAR, tr("Fadebar"));
    AddBand(IDR_PLAYBAR, tr("Playbar"));
    AddBand(IDR_ZOOMBAR, tr("Zoombar"));
    m_audioBand = AddBand(CAudioBar::IDD, tr("Audiobar"), m_audioBar);
    m_infoBand = AddBand(CInfoBar::IDD, tr("Infobar"), m_infoBar);
    AddBand(IDR_MARKERBAR, tr("Markerbar"));
    m_markerListBar = new CMarkerListBar;
    m_markerListBand = AddBand(CMarkerListBar::IDD, tr("Markerlist"), m_markerListBar);

    // The manager gets a function and not a fixed set of targets, because the active view and
    // document change while it lives.
    m_commands = new CCommandManager(*this, [this] { return Targets(); });
    connect(m_commands, &CCommandManager::MenuAboutToShow, this, &CMainFrame::OnMenuAboutToShow);
    m_commands->Build(*menuBar(), m_bands);

    CreateStatusBar();
    m_progress = new CProgressDialog(this);
    // Installed on the whole application, since an open menu is a window of its own and its keys
    // do not pass through this frame.
    qApp->installEventFilter(this);
    UpdateCommandStates();
    return true;
}

QToolBar* CMainFrame::AddBand(int barId, const QString& title, QWidget* content)
{
    auto* band = new QToolBar(title, this);
    // The name follows from the bar's id: the logo band, id 264, is "band264".
    band->setObjectName(QStringLiteral("band%1").arg(barId));
    band->setMovable(true);
    band->setFloatable(false);
    // LayoutBands arranges the top area only, so a band must not be dragged to another side or
    // float free.
    band->setAllowedAreas(Qt::TopToolBarArea);
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, BarColors::Background());
    p.setColor(QPalette::Button, BarColors::Background());
    band->setPalette(p);
    // The tool bar becomes the parent of the content; ToggleBand and IsBarVisible find the band
    // again through that parent.
    if (content)
        band->addWidget(content);
    addToolBar(Qt::TopToolBarArea, band);
    m_bands[barId] = band;
    return band;
}

// Gives null for an unknown id. ToggleBar and ShowMarkerBars use the result untested for ids that
// Create has added, so those bands must stay in Create.
QToolBar* CMainFrame::Band(int barId) const
{
    auto it = m_bands.find(barId);
    return it == m_bands.end() ? nullptr : it->second;
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_messagePane = new QLabel(tr(kIdlePrompt), bar);
    m_messagePane->setObjectName(QStringLiteral("MessagePane"));
    bar->addWidget(m_messagePane, 1);
    // The pane keeps its text in a property, because the label itself is emptied while the key is
    // off. The minimum width is taken from the text, so the panes do not move when it comes and
    // goes.
    auto indicator = [bar](const QString& text, const char* name) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QLatin1String(name));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 10);
        pane->setProperty("indicator", text);
        bar->addPermanentWidget(pane);
        return pane;
    };
    m_capsPane = indicator(tr("CAP"), "CapsPane");
    m_numPane = indicator(tr("NUM"), "NumPane");
    m_scrollPane = indicator(tr("SCRL"), "ScrollPane");
    UpdateIndicators();
    // The window system sends no event when a lock key changes while
    // another program has the keyboard: look now and then.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
        timer->start(500);
    }
}

void CMainFrame::UpdateIndicators()
{
    const LockKeyState state = LockKeyState::Query();
    auto show = [](QLabel* pane, bool on) {
        const QString text = on ? pane->property("indicator").toString() : QString();
        // The timer may come by twice a second; an unchanged pane is left alone and costs no
        // repaint.
        if (pane->text() != text)
            pane->setText(text);
    };
    show(m_capsPane, state.caps);
    show(m_numPane, state.num);
    show(m_scrollPane, state.scroll);
}

QString CMainFrame::MessageText() const
{
    return m_messagePane->text();
}

// ------------------------------------------------------------ CViewHost

CAudioBarSink* CMainFrame::GetAudioBar()
{
    return m_audioBar;
}

CInfoBarSink* CMainFrame::GetInfoBar()
{
    return m_infoBar;
}

bool CMainFrame::HasActiveChild() const
{
    return ActiveChild() != nullptr;
}

CClipboard& CMainFrame::GetClipboard()
{
    return m_app.Clipboard();
}

// Whichever view reports, the states are worked out for the active one.
void CMainFrame::OnViewStateChanged(CMireltaView*)
{
    UpdateCommandStates();
}

// -------------------------------------------------------- document windows

CChildFrame* CMainFrame::ActiveChild() const
{
    // Null before Create has made the area, and also when the current window is no CChildFrame.
    // ActiveView, Targets and the title all build on this answer.
    return m_mdiClient ? qobject_cast<CChildFrame*>(m_mdiClient->currentSubWindow()) : nullptr;
}

CMireltaView* CMainFrame::ActiveView() const
{
    CChildFrame* child = ActiveChild();
    return child ? child->GetActiveView() : nullptr;
}

QList<CChildFrame*> CMainFrame::Children() const
{
    QList<CChildFrame*> children;
    if (!m_mdiClient)
        return children;
    for (QMdiSubWindow* w : m_mdiClient->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(w))
            children << child;
    return children;
}

bool CMainFrame::HasChildren() const
{
    return !Children().isEmpty();
}

// View and document go together: without an active view both are null. The cast is needed because
// asking for the targets is const, while the commands may change the frame.
CommandTargets CMainFrame::Targets() const
{
    CommandTargets t;
    t.app = &m_app;
    t.frame = const_cast<CMainFrame*>(this);
    t.view = ActiveView();
    t.doc = t.view ? &t.view->GetDocument() : nullptr;
    return t;
}

void CMainFrame::AddChild(CChildFrame* child)
{
    m_mdiClient->addSubWindow(child);
    // A new window takes two thirds of the area until it is shown.
    const QSize area = m_mdiClient->viewport()->size();
    // An area of 900 x 600 gives a window of 600 x 400. In one of 480 x 240 the two thirds would
    // be 320 x 160, and the lower limits raise that to 400 x 200.
    child->resize(std::max(area.width() * 2 / 3, 400), std::max(area.height() * 2 / 3, 200));
    // A toggle reaches only the windows open at that time, so a new one has to be told the present
    // state of the strip and the ruler.
    child->ShowMarkerStrip(IsBarVisible(ID_VIEW_MARKERBAR));
    ApplyWaveDisplay(child);
    child->ShowTimeRuler(IsBarVisible(ID_VIEW_TIME_RULER));
    // A marker picked on the active window's strip is the list's chosen entry.
    connect(child->MarkerStrip(), &CMarkerBar::MarkerPicked, this, [this, child](int index) {
        // The list shows the markers of the active window; an index from another window's strip
        // would choose the wrong entry.
        if (ActiveChild() == child)
            m_markerListBar->ShowEntry(index);
    });
}

void CMainFrame::UpdateCommandStates()
{
    if (m_commands)
        m_commands->UpdateStates();
}

void CMainFrame::UpdateTitle()
{
    // "Mirelta - name" for a document window as it is, "Mirelta - [name]"
    // while it is maximised (the document area leaves a title alone that
    // already ends so).
    CChildFrame* child = ActiveChild();
    QString title = m_app.AppName();
    if (child)
        title += child->isMaximized() ? QStringLiteral(" - [%1]").arg(child->windowTitle())
                                      : QStringLiteral(" - ") + child->windowTitle();
    // Setting the title sends WindowTitleChange, and event() then calls this method again. The
    // second pass finds both titles equal and ends there.
    if (title != windowTitle())
        setWindowTitle(title);
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow*)
{
    // The area also reports "nothing active" while another program has the
    // focus; what counts is its current window.
    CMireltaView* now = ActiveView();
    CMireltaView* before = m_currentView;
    // The area can report the same window again; the views are told only when the current one has
    // really changed. The old view is let go before the new one takes over, so that it cannot
    // write over the new one's figures.
    if (now != before) {
        m_currentView = now;
        m_markerListBar->SetView(now);
        if (before)
            before->OnActivateView(false, now, before);
        if (now) {
            now->OnActivateView(true, now, before);
        } else {
            // No view is left to fill the bars, so -1 replaces the figures of the window that has
            // gone.
            m_audioBar->SetMode(-1);
            m_audioBar->SetBitrate(-1);
            m_audioBar->SetSampleRate(-1);
            m_audioBar->SetLayer(-1);
            m_infoBar->SetTotal(-1);
            m_infoBar->SetPosition(-1);
            m_infoBar->SetSelStart(-1);
            m_infoBar->SetSelLength(-1);
        }
    }
    // Outside the test above, so title and commands are brought up to date even when the view is
    // the same.
    UpdateTitle();
    UpdateCommandStates();
}

// -------------------------------------------------------------- bands

QWidget* CMainFrame::BandContent(int commandId) const
{
    // The audio and info bars answer with the widget inside their band, the others with the tool
    // bar itself; ToggleBand and IsBarVisible take either. A command without a case gives null,
    // which both treat as no bar.
    switch (commandId) {
    case ID_VIEW_PLAYBAR: return Band(IDR_PLAYBAR);
    case ID_VIEW_ZOOMBAR: return Band(IDR_ZOOMBAR);
    case ID_VIEW_AUDIOBAR: return m_audioBar;
    case ID_VIEW_INFOBAR: return m_infoBar;
    case ID_VIEW_MARKERBAR: return Band(IDR_MARKERBAR);
    case ID_VIEW_FADEBAR: return Band(IDR_FADEBAR);
    default: return nullptr;
    }
}

void CMainFrame::ToggleBand(QWidget* bar)
{
    if (!bar)
        return;
    for (const auto& [id, band] : m_bands) {
        if (band == bar || bar->parentWidget() == band) {
            // isHidden tells whether the band itself was hidden. isVisible would also be false
            // while the whole window is not shown, and the toggle would then go the wrong way.
            band->setVisible(band->isHidden());
            return;
        }
    }
}

void CMainFrame::ToggleBar(int commandId)
{
    if (commandId == ID_VIEW_TOOLBAR) {
        QToolBar* bar = Band(IDR_MAINFRAME);
        bar->setVisible(bar->isHidden());
    } else if (commandId == ID_VIEW_STATUS_BAR) {
        statusBar()->setVisible(statusBar()->isHidden());
    } else if (commandId == ID_VIEW_MARKERBAR) {
        ShowMarkerBars(!IsBarVisible(ID_VIEW_MARKERBAR));
    } else if (commandId == ID_VIEW_TIME_RULER) {
        // Remembered for the next start.
        const bool show = !IsBarVisible(ID_VIEW_TIME_RULER);
        // IsBarVisible reads this entry back, so windows opened later get the same ruler state
        // through AddChild.
        m_app.Profile().WriteInt("Settings", kTimeRulerKey, show ? 1 : 0);
        for (CChildFrame* child : Children())
            child->ShowTimeRuler(show);
    } else {
        ToggleBand(BandContent(commandId));
    }
    // A band shown again takes its old place, which may no longer fit.
    LayoutBands(width());
    UpdateCommandStates();
}

// The marker tool bar, the marker list and the strips in the windows switch together. IsBarVisible
// looks at the tool bar alone, so hiding one of them elsewhere would leave the menu's answer wrong
// for the rest.
void CMainFrame::ShowMarkerBars(bool show)
{
    Band(IDR_MARKERBAR)->setVisible(show);
    m_markerListBand->setVisible(show);
    for (CChildFrame* child : Children())
        child->ShowMarkerStrip(show);
}

bool CMainFrame::IsBarVisible(int commandId) const
{
    // Without a stored entry the ruler is shown.
    if (commandId == ID_VIEW_TIME_RULER)
        return m_app.Profile().GetInt("Settings", kTimeRulerKey, 1) != 0;
    if (commandId == ID_VIEW_TOOLBAR)
        return !Band(IDR_MAINFRAME)->isHidden();
    if (commandId == ID_VIEW_STATUS_BAR)
        return !statusBar()->isHidden();
    QWidget* bar = BandContent(commandId);
    if (!bar)
        return false;
    // The band holds the bar; its window is visible while its band is.
    QWidget* band = qobject_cast<QToolBar*>(bar) ? bar : bar->parentWidget();
    return band && !band->isHidden();
}

void CMainFrame::LayoutBands(int windowWidth)
{
    // Moving breaks and activating the layout can lead back here through a resize; the flag stops
    // that second run from changing the breaks under the first.
    if (m_layingOut || m_bands.empty())
        return;
    m_layingOut = true;
    std::vector<QToolBar*> order;
    // Direct children only: a tool bar inside a document window is none of the frame's bands.
    for (QToolBar* band : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (toolBarArea(band) == Qt::TopToolBarArea)
            order.push_back(band);
    // Creation order first; once shown, the order the user sees.
    std::stable_sort(order.begin(), order.end(), [this](QToolBar* a, QToolBar* b) {
        if (!isVisible())
            return false;
        const QPoint pa = a->pos(), pb = b->pos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // All old breaks go first, so that bands can move up again when the window has become wider.
    for (QToolBar* band : order)
        if (toolBarBreak(band))
            removeToolBarBreak(band);
    const int available = windowWidth - 8;
    int used = 0;
    for (QToolBar* band : order) {
        // A hidden band takes no room. Asked relative to this window, the answer is right even
        // before the window is shown, when FitOnScreen calls.
        if (!band->isVisibleTo(this))
            continue;
        const int w = band->sizeHint().width() + 12;
        // Fills the rows from the left. In a window 800 wide, 792 are available; bands needing
        // 400, 300 and 200 add up to 400, 700 and 900, so the third starts a new row. A band wider
        // than the window stays first in its row, since a break before it would gain nothing.
        if (used > 0 && used + w > available) {
            insertToolBarBreak(band);
            used = 0;
        }
        used += w;
    }
    // The second pass measures real positions, and these exist only once the window is shown.
    if (isVisible())
        BreakOverflowingBands(order);
    m_layingOut = false;
}

void CMainFrame::BreakOverflowingBands(const std::vector<QToolBar*>& order)
{
    // The estimate above leaves out the room the toolbar layout puts around
    // each band. Laid out for real, a band that reaches past the window's
    // edge, or was squeezed below its size to fit, starts the next row.
    bool rowStart = true;
    for (QToolBar* band : order) {
        if (!band->isVisibleTo(this))
            continue;
        // Laid out anew for each band, because a break set for the one before has moved all that
        // follow.
        layout()->activate();
        // right() is the last pixel inside the band, so in a window 800 wide 799 still fits and
        // 800 is over the edge.
        const bool overflows = band->geometry().right() >= width() || band->width() < band->sizeHint().width();
        // The first visible band cannot go anywhere better, and one that already has a break
        // before it starts its row.
        if (!rowStart && !toolBarBreak(band) && overflows)
            insertToolBarBreak(band);
        rowStart = false;
    }
    layout()->activate();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayoutBands(width());
}

void CMainFrame::setVisible(bool visible)
{
    // Done once and before the window appears, so it comes up at its final size; later hiding and
    // showing keeps whatever size the person has given it.
    if (visible && !m_fitted) {
        m_fitted = true;
        FitOnScreen();
    }
    QMainWindow::setVisible(visible);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window now counts as visible, so this run can also check the bands' real positions.
    LayoutBands(width());
}

void CMainFrame::FitOnScreen()
{
    // A window given no size of its own takes the screen's free area, its
    // bands wrapped to that width; one given a size keeps as much of it as
    // the screen holds.
    const QRect area = screen()->availableGeometry();
    if (!testAttribute(Qt::WA_Resized)) {
        // Wrapped first, so the bands already fit the new width when the geometry is set.
        LayoutBands(area.width());
        setGeometry(area);
        return;
    }
    // On a free area 1280 wide starting at 0, a window 1400 wide at x = 100 is cut to 1280 and
    // then moved left to x = 0. As the size is bounded first, moving the right or bottom edge in
    // cannot push the opposite edge out.
    QRect placed(pos(), size().boundedTo(area.size()));
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed != geometry())
        setGeometry(placed);
}

// ------------------------------------------------------------- colours

void CMainFrame::ColorSetting(bool write, const char* entry, uint32_t& value, uint32_t color)
{
    // The last argument has two meanings: the new colour when writing, the default for a missing
    // entry when reading. The profile holds signed ints, and the casts there and back keep all 32
    // bits.
    if (write) {
        value = color;
        m_app.Profile().WriteInt("Settings", entry, static_cast<int>(color));
    } else {
        value = static_cast<uint32_t>(m_app.Profile().GetInt("Settings", entry, static_cast<int>(color)));
    }
}

void CMainFrame::OnColor(int commandId)
{
    for (const ColorEntry& c : kColors) {
        if (c.commandId != commandId)
            continue;
        const QColor chosen = QColorDialog::getColor(ViewColors::ToQColor(g_viewColors.*c.value), this);
        // Cancelling the colour dialog gives an invalid colour, and the old one then stays.
        if (chosen.isValid())
            SetColor(commandId, chosen);
        return;
    }
}

// Takes effect at once: the value and its settings entry are written together, then the windows
// are redrawn. An id outside the table changes nothing.
void CMainFrame::SetColor(int commandId, const QColor& color)
{
    for (const ColorEntry& c : kColors) {
        if (c.commandId != commandId)
            continue;
        ColorSetting(true, c.entry, g_viewColors.*c.value, ViewColors::FromQColor(color));
        RedrawAllViews();
        return;
    }
}

// The colours are shared by all windows, so each one that has a view is told and not just the
// active one.
void CMainFrame::RedrawAllViews()
{
    for (CChildFrame* child : Children())
        if (CMireltaView* view = child->GetActiveView())
            view->RebuildBrushes();
}

// --------------------------------------------------------------- windows

void CMainFrame::OnWindowNew()
{
    if (CMireltaView* view = ActiveView())
        m_app.CreateFrame(view->GetDocument());
}

void CMainFrame::OnWindowCascade()
{
    m_mdiClient->cascadeSubWindows();
}

void CMainFrame::OnWindowTile()
{
    m_mdiClient->tileSubWindows();
}

void CMainFrame::OnWindowArrange()
{
    // Minimised windows in a row along the bottom of the area.
    int x = 0;
    const int bottom = m_mdiClient->viewport()->height();
    for (CChildFrame* child : Children()) {
        if (!child->isMinimized())
            continue;
        child->move(x, bottom - child->height());
        // Each window starts where the last one ended: two that are 160 wide stand at 0 and 160.
        x += child->width();
    }
}

// Made at the first request and then kept, with the language folder chosen at that moment. Without
// a manual the window is deleted and m_help stays null, so the next request tries again.
CHelpWindow* CMainFrame::HelpWindow()
{
    if (!m_help) {
        const QString language = m_app.IsGerman() ? QStringLiteral("de") : QStringLiteral("en");
        auto* help = new CHelpWindow(CHelpFiles::Folder(language), this);
        if (!help->HasManual()) {
            delete help;
            return nullptr;
        }
        m_help = help;
    }
    return m_help;
}

// A missing manual and a page that cannot be shown end in the same message; false tells the caller
// that it has already been given.
bool CMainFrame::ShowHelpPage(const QString& page)
{
    CHelpWindow* help = HelpWindow();
    if (help && help->ShowPage(page))
        return true;
    m_app.Services().ShowMessage(tr("Failed to launch help."), MessageIcon::Warning, MessageButtons::Ok);
    return false;
}

void CMainFrame::OnHelpIndex()
{
    ShowHelpPage(CHelpFiles::ContentsPage());
}

void CMainFrame::OnHelpFinder()
{
    // Without a manual the other branch goes through ShowHelpPage, which brings up the failure
    // message.
    if (CHelpWindow* help = HelpWindow())
        help->ShowIndex();
    else
        ShowHelpPage(CHelpFiles::ContentsPage());
}

// Climbs from the widget to its parents and takes the first class that has a page, so the
// innermost one wins. When none has, the main window's page is shown.
QString CMainFrame::HelpPageOfWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString page = CHelpFiles::PageOfWindow(QString::fromLatin1(w->metaObject()->className()));
        if (!page.isEmpty())
            return page;
    }
    return CHelpFiles::PageOfWindow(QStringLiteral("CMainFrame"));
}

void CMainFrame::OnHelp()
{
    QWidget* focus = QApplication::focusWidget();
    ShowHelpPage(HelpPageOfWidget(focus ? focus : this));
}

void CMainFrame::OnContextHelp()
{
    // Stays until the next status tip event; an empty tip brings the idle prompt back.
    m_messagePane->setText(tr("Select an object on which to get Help"));
    QWhatsThis::enterWhatsThisMode();
}

// ---------------------------------------------------------------- menus

void CMainFrame::OnMenuAboutToShow(QMenu* menu, const QString& path)
{
    // Both lists are filled anew each time their menu opens, so nothing has to update them when
    // files or windows change.
    if (path == QLatin1String("&File"))
        FillRecentFiles(menu);
    else if (path == QLatin1String("&Window"))
        FillWindowList(menu);
}

void CMainFrame::FillRecentFiles(QMenu* menu)
{
    // A deleted action leaves its menu by itself, so this also clears the entries of the last
    // opening.
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    QAction* placeholder = m_commands->Action(ID_FILE_MRU_FILE1);
    const CRecentFileList& recent = m_app.RecentFiles();
    // The fixed menu entry shows only while the list is empty. Hidden or not, it marks the place:
    // each file is inserted before it, which keeps their order.
    placeholder->setVisible(recent.GetSize() == 0);
    for (int i = 0; i < recent.GetSize(); ++i) {
        auto* action = new QAction(recent.GetDisplayName(i), menu);
        action->setObjectName(QStringLiteral("cmd%1").arg(ID_FILE_MRU_FILE1 + i));
        action->setStatusTip(placeholder->statusTip());
        connect(action, &QAction::triggered, this, [this, i] { m_app.OnOpenRecentFile(i); });
        menu->insertAction(placeholder, action);
        m_recentActions << action;
    }
}

void CMainFrame::FillWindowList(QMenu* menu)
{
    qDeleteAll(m_windowActions);
    m_windowActions.clear();
    const QList<CChildFrame*> children = Children();
    if (children.isEmpty())
        return;
    // The separator is remembered with the entries, or another one would be left behind at every
    // opening.
    m_windowActions << menu->addSeparator();
    CChildFrame* active = ActiveChild();
    int n = 0;
    for (CChildFrame* child : children) {
        // The number is also the access key, and that is a single digit; further windows are left
        // out.
        if (++n > 9)
            break;
        QString title = child->windowTitle();
        // A single & would turn the next letter into an access key: "R&B" has to be written "R&&B"
        // to read right.
        title.replace('&', QLatin1String("&&"));
        auto* action = menu->addAction(QStringLiteral("&%1 %2").arg(n).arg(title));
        action->setCheckable(true);
        action->setChecked(child == active);
        action->setStatusTip(tr("Activate this window"));
        // The entry lives on until the menu is next opened, and its window may be closed before
        // that; the guarded pointer is then null.
        QPointer<CChildFrame> target(child);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdiClient->setActiveSubWindow(target);
        });
        m_windowActions << action;
    }
}

// ---------------------------------------------------------------- events

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // F1 in an open menu: the page of the highlighted command. The menu
    // has the keyboard, so the window's own F1 does not see the key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            const QAction* action = menu->activeAction();
            // Read before the menus close, since closing can take the highlight away. With nothing
            // highlighted the id is 0, and the main window's page is shown.
            const int id = action ? action->data().toInt() : 0;
            // Submenus are popups of their own, so closing goes on until none is left; an open
            // menu would keep the mouse and keyboard from the help window.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            ShowHelpPage(id != 0 ? CHelpFiles::PageOfCommand(id) : HelpPageOfWidget(this));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::event(QEvent* event)
{
    // Handled here because the default would show the tip as the status bar's temporary message,
    // which covers the message pane.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        m_messagePane->setText(tip.isEmpty() ? tr(kIdlePrompt) : tip);
        return true;
    }
    // The window can be activated before Create has made the panes.
    if (event->type() == QEvent::WindowActivate && m_capsPane)
        UpdateIndicators();
    if (event->type() == QEvent::WindowTitleChange && m_mdiClient) {
        // The document area writes "<remembered title> - [<window>]" here
        // whenever a maximised window is activated again (after a message
        // box, for one); the title is this frame's to make.
        const bool handled = QMainWindow::event(event);
        UpdateTitle();
        return handled;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The busy test comes first, so that no document is closed while work is going on. When not
    // all documents could be closed, the window stays too.
    if (m_app.IsBusy() || !m_app.CloseAllDocuments()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // One local file among the addresses is enough to accept the drag; without any, the drop is
    // refused.
    if (event->mimeData()->hasUrls())
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Copied out now, because the drag's data is no longer there when the files are opened.
    // Addresses that are not local files are left out here, as a mixed drag is accepted too.
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    activateWindow();
    // Opened after the drop has finished: the source waits for it.
    QTimer::singleShot(0, this, [this, paths] {
        for (const QString& path : paths)
            m_app.OpenDocumentFile(path);
    });
}
