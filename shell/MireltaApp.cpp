/*
 * Runs the program from the command line to shutdown and owns its documents. InitInstance builds
 * the services, hands over to a running copy if it finds one, and otherwise creates the frame and
 * carries out the command. Files from the command line, File Open, the recent list and later
 * starts meet in OpenDocumentFile, which loads one at a time; m_loading parks further requests in
 * m_pendingOpens. A document stays in m_docs until its last view is gone. m_frame is null before
 * the frame exists and again during shutdown, so code that late events can reach tests it first.
 */
#include "MireltaApp.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include "AboutDlg.h"
#include "ChildFrame.h"
#include "CommandManager.h"
#include "ConfigDlg.h"
#include "DesktopLauncher.h"
#include "DocCommands.h"
#include "MainFrame.h"
#include "MdiClientWnd.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "OpenRequest.h"
#include "ProgressDialog.h"
#include "QtProfile.h"
#include "QtUserServices.h"
#include "RecentFileList.h"
#include "SdlWaveOut.h"
#include "SplashWnd.h"
#include "SystemClipboard.h"
#include "ToolIcons.h"
#include "ViewPrinting.h"

const char CMireltaApp::kDocTypeString[] = "Mirelta\nUntitled\n\nMirelta files\n.mp3\nMirelta\nBrimvale-Mirelta";

namespace {

// The maker's web site, unless the profile names another web address.
const char kWebsite[] = "https://brimvale.example/mirelta/";

} // namespace

namespace {

// Compares what the paths lead to, so a symbolic link and its target are one file.
// canonicalFilePath is empty for a missing file; without that test two missing files would look
// the same.
bool SameFile(const std::string& a, const QString& b)
{
    const QString ca = QFileInfo(QString::fromStdString(a)).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

CMireltaApp::CMireltaApp() = default;

// ExitInstance may have run already; a second run finds no frame, channel or documents left to
// take down. The translators go last, after the windows that show their texts.
CMireltaApp::~CMireltaApp()
{
    ExitInstance();
    for (QTranslator* t : m_translators) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

void CMireltaApp::ChooseLanguage(const QLocale& locale)
{
    // German for every German-speaking locale (Germany, Austria,
    // Switzerland, ...), English for every other.
    m_german = locale.language() == QLocale::German;
    // de_AT keeps Austria with German texts, while fr_FR becomes English (United States), so texts
    // and number formats stay in one language.
    QLocale::setDefault(m_german ? QLocale(QLocale::German, locale.territory()) : QLocale(QLocale::English,
                                                                                            QLocale::UnitedStates));
    if (!m_german)
        return;
    auto install = [this](const QString& name, const QString& folder) {
        auto* translator = new QTranslator;
        // A translation that cannot be loaded is dropped and its texts stay untranslated. A loaded
        // one is kept in m_translators, because installTranslator does not take ownership.
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
            m_translators.push_back(translator);
        } else {
            delete translator;
        }
    };
    install(QStringLiteral("mirelta_de"), QStringLiteral(":/i18n"));
    // The standard buttons and dialogs of Qt itself.
    install(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool CMireltaApp::InitInstance(const QStringList& arguments, const QLocale& locale)
{
    ChooseLanguage(locale);
    // Help and version are text for the terminal, written before anything
    // that needs a display.
    m_cmdInfo.Parse(arguments);
    if (m_cmdInfo.m_shellCommand == CCommandLineInfo::ShowUsage) {
        std::fputs(CCommandLineInfo::Usage().toLocal8Bit().constData(), stdout);
        return false;
    }
    if (m_cmdInfo.m_shellCommand == CCommandLineInfo::ShowVersion) {
        std::fputs("mirelta " MIRELTA_VERSION "\n", stdout);
        return false;
    }
    m_appName = QString::fromLatin1(kDocTypeString).section('\n', 0, 0);
    QCoreApplication::setOrganizationName(QStringLiteral("Brimvale"));
    QCoreApplication::setApplicationName(m_appName);
    QApplication::setWindowIcon(CToolIcons::AppIcon());

    m_profile = std::make_unique<CQtProfile>();
    m_recent = std::make_unique<CRecentFileList>(*m_profile);
    m_services = std::make_unique<CQtUserServices>(*m_recent);
    if (m_messageHook)
        m_services->SetMessageHook(m_messageHook);
    m_clipboard = std::make_unique<CSystemClipboard>();
    // An output given through SetWaveOut is used but not owned. Documents are handed a reference
    // to the output, so it must outlive them; ExitInstance clears them before m_sdlOut is
    // destroyed.
    if (!m_waveOut) {
        // SDL itself starts when a document first plays.
        m_sdlOut = std::make_unique<CSdlWaveOut>();
        m_waveOut = m_sdlOut.get();
    }

    // Nothing to register on Linux; such a start only ends.
    if (m_cmdInfo.m_shellCommand == CCommandLineInfo::RegServer)
        return false;

    // From here on every way out of the start-up takes the splash down.
    m_splash = std::make_unique<CSplashWnd>();
    m_splash->ShowNow();
    struct SplashCloser {
        std::unique_ptr<CSplashWnd>& splash;
        ~SplashCloser() { splash.reset(); }
    } closer{m_splash};

    // The profile's file name identifies the channel, so starts that share a profile find each
    // other. This comes before the recent list is read and the frame is made, as a start that
    // hands over needs neither.
    m_channel = std::make_unique<CInstanceChannel>(m_profile->FileName());
    if (m_channel->FindRunningCopy()) {
        HandToRunningCopy();
        return false;
    }

    m_recent->ReadList();
    m_frame = new CMainFrame(*this);
    if (!m_frame->Create()) {
        delete m_frame;
        m_exitCode = 1;
        return false;
    }
    m_services->SetProgressDisplay(m_frame->ProgressWindow());
    m_services->SetMessageParent(m_frame);
    // A command may change a document: its windows' titles show it ("*").
    connect(&m_frame->Commands(), &CCommandManager::Executed, this, [this] { OnTitlesChanged(); });
    // Listening before the files of the command line load: a start that
    // comes meanwhile finds this copy and waits for the load to end.
    if (!m_channel->Listen([this](CInstanceChannel::Wakeup w) { OnWakeup(w); }))
        std::fprintf(stderr, "mirelta: cannot listen on %s; later starts will open their own window\n",
                     m_channel->SocketName().toLocal8Bit().constData());

    if (!ProcessShellCommand())
        return false;
    CSplashWnd::Wait();
    m_frame->show();
    return true;
}

// The single profile entry carries one file at a time, so each path is written and announced
// before the next replaces it. The first Notify that fails ends the loop and sets m_exitCode to 1.
bool CMireltaApp::HandToRunningCopy()
{
    bool ok = true;
    if (m_cmdInfo.m_shellCommand == CCommandLineInfo::FileOpen) {
        for (const QString& file : m_cmdInfo.m_files) {
            // The running copy has another working folder.
            const QString path = QFileInfo(file).absoluteFilePath();
            m_profile->WriteString("DDE", "command", MakeOpenRequest(path.toStdString()));
            if (!m_channel->Notify(CInstanceChannel::Wakeup::Open)) {
                ok = false;
                break;
            }
        }
    } else {
        ok = m_channel->Notify(CInstanceChannel::Wakeup::Show);
    }
    if (!ok) {
        std::fputs("mirelta: the running copy did not answer\n", stderr);
        m_exitCode = 1;
    }
    return ok;
}

// True keeps the program running; false ends it once the command is done. FileOpen returns true
// even if no file could be shown, while the print and unregister commands leave their result in
// m_exitCode.
bool CMireltaApp::ProcessShellCommand()
{
    switch (m_cmdInfo.m_shellCommand) {
    case CCommandLineInfo::FileOpen: {
        // The window first: a load's progress is shown over it, and its
        // messages belong to it.
        // A file that cannot be shown has had its message; the window stays,
        // empty, for the next file.
        m_frame->show();
        for (const QString& file : m_cmdInfo.m_files)
            OpenDocumentFile(file);
        return true;
    }
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // Failure is assumed until PrintDirect succeeds, so the early returns for a missing file
        // name or a failed load need not set the code.
        m_exitCode = 1;
        if (m_cmdInfo.m_files.isEmpty())
            return false;
        CMireltaDoc* doc = OpenDocumentFile(m_cmdInfo.m_files.first());
        if (!doc || doc->GetViews().empty())
            return false;
        auto* view = static_cast<CMireltaView*>(doc->GetFirstView());
        // The bytes stay in a named variable because PrintDirect gets a bare pointer into them.
        // FilePrint names no printer and passes null.
        const QByteArray printer = m_cmdInfo.m_printerName.toLocal8Bit();
        if (CViewPrinting::PrintDirect(*view, m_cmdInfo.m_shellCommand == CCommandLineInfo::FilePrintTo
                                                  ? printer.constData()
                                                  : nullptr))
            m_exitCode = 0;
        return false;
    }
    case CCommandLineInfo::AppUnregister: {
        const bool removed = m_profile->RemoveAll();
        m_services->ShowMessage(
            removed ? tr("System registry entries have been removed and the INI file (if any) was deleted.")
                    : tr("Not all of the system registry entries (or INI file) were removed."),
            MessageIcon::Information, MessageButtons::Ok);
        m_exitCode = removed ? 0 : 1;
        return false;
    }
    default:
        return true;
    }
}

void CMireltaApp::ExitInstance()
{
    // A start that handed over has no frame and never read the list; writing it then could replace
    // the saved entries with an empty list.
    if (m_recent && m_frame)
        m_recent->WriteList();
    m_channel.reset();
    // The windows go before their documents; while they go, nothing may
    // reach back to the frame.
    CMainFrame* frame = m_frame;
    // With m_frame cleared before the delete, OnFrameClosed, OnTitlesChanged and UpdateFrameCounts
    // return at once if the dying windows call them. The local pointer keeps the frame reachable
    // for the delete.
    m_frame = nullptr;
    if (m_services)
        m_services->SetProgressDisplay(nullptr);
    delete frame;
    m_docs.clear();
}

// ------------------------------------------------------------ documents

CMireltaDoc* CMireltaApp::OpenDocumentFile(const QString& path)
{
    if (path.isEmpty() || !m_frame)
        return nullptr;
    // The progress window runs the event loop during a load, so a timer with another request can
    // fire and arrive here. It waits in m_pendingOpens instead of starting a second load inside
    // the first.
    if (m_loading) {
        m_pendingOpens << path;
        return nullptr;
    }
    for (const auto& doc : m_docs) {
        if (doc->GetViews().empty() || !SameFile(doc->GetPathName(), path))
            continue;
        for (CChildFrame* child : m_frame->Children())
            if (&child->GetDocument() == doc.get()) {
                m_frame->MdiClient()->setActiveSubWindow(child);
                break;
            }
        return doc.get();
    }

    auto doc = MakeDocument();
    m_loading = true;
    const bool opened = doc->OnOpenDocument(QFileInfo(path).absoluteFilePath().toStdString());
    CMireltaDoc* raw = nullptr;
    if (opened) {
        raw = doc.get();
        m_docs.push_back(std::move(doc));
        CChildFrame* child = CreateFrame(*raw, false);
        // The scan found no frame to show (a text, an empty or a Layer II
        // file) and said so: the window goes, and the document with it.
        if (!raw->HasFrames()) {
            delete child;
            raw = nullptr;
            // The window that was active before speaks to the bars again.
            if (CMireltaView* view = m_frame->ActiveView())
                view->OnActivateView(true, view, nullptr);
            OnTitlesChanged();
            m_frame->UpdateCommandStates();
        }
    }
    m_loading = false;
    RunPendingOpens();
    return raw;
}

// The list is emptied before the timer is set, so a path is not scheduled twice. The timer lets
// the current load return to its caller first; a request that arrives during these later loads is
// queued and scheduled anew.
void CMireltaApp::RunPendingOpens()
{
    if (m_pendingOpens.isEmpty())
        return;
    const QStringList pending = std::exchange(m_pendingOpens, {});
    QTimer::singleShot(0, this, [this, pending] {
        for (const QString& path : pending) {
            OpenDocumentFile(path);
            BringToFront();
        }
    });
}

// Tracks no marker names are titled in the user's language, as Export
// tracks shows them.
std::unique_ptr<CMireltaDoc> CMireltaApp::MakeDocument()
{
    auto doc = std::make_unique<CMireltaDoc>(*m_services, *m_profile, *m_waveOut);
    doc->SetTrackWord(QCoreApplication::translate("CExportTracksDlg", "Track").toStdString());
    return doc;
}

CMireltaDoc* CMireltaApp::NewDocument()
{
    if (!m_frame || m_loading)
        return nullptr;
    auto doc = MakeDocument();
    doc->SetTitle(tr("Untitled").toStdString());
    CMireltaDoc* raw = doc.get();
    m_docs.push_back(std::move(doc));
    CreateFrame(*raw);
    return raw;
}

// m_loading is raised during the first update so that CanCloseFrame refuses to close a window
// still being set up. It is then put back, not cleared: OpenDocumentFile calls this with the flag
// already true and still needs it.
CChildFrame* CMireltaApp::CreateFrame(CMireltaDoc& doc, bool showEmpty)
{
    auto* view = new CMireltaView(doc, *m_frame);
    auto* child = new CChildFrame(*this, view);
    m_frame->AddChild(child);
    const bool wasLoading = m_loading;
    m_loading = true;
    child->InitialUpdateFrame(showEmpty);
    m_loading = wasLoading;
    UpdateFrameCounts(doc);
    m_frame->UpdateTitle();
    m_frame->UpdateCommandStates();
    return child;
}

// The number is the view's place in the document's list plus one, but 0 while there is a single
// view. Two views give 1 and 2; when one closes, the other returns to 0.
void CMireltaApp::UpdateFrameCounts(CMireltaDoc& doc)
{
    if (!m_frame)
        return;
    const auto& views = doc.GetViews();
    for (CChildFrame* child : m_frame->Children()) {
        if (&child->GetDocument() != &doc)
            continue;
        const auto it = std::find(views.begin(), views.end(), child->GetActiveView());
        const int index = it == views.end() ? 0 : static_cast<int>(it - views.begin()) + 1;
        child->SetWindowNumber(views.size() > 1 ? index : 0);
    }
}

// The order of the tests matters: a load blocks closing even when m_closing is set, and m_closing
// skips the question, which CloseAllDocuments has already asked.
bool CMireltaApp::CanCloseFrame(CChildFrame& frame)
{
    if (m_loading)
        return false;
    if (m_closing)
        return true;
    CMireltaDoc& doc = frame.GetDocument();
    // Only the last window of a document takes the document with it.
    if (doc.GetViews().size() > 1)
        return true;
    return CDocCommands::SaveModified(*this, doc);
}

void CMireltaApp::OnFrameClosed(CMireltaDoc& doc)
{
    if (!m_frame)
        return;
    if (!doc.GetViews().empty()) {
        UpdateFrameCounts(doc);
        return;
    }
    // Not at once: the close may have come from inside the document's own
    // work.
    CMireltaDoc* p = &doc;
    QTimer::singleShot(0, this, [this, p] { DeleteDocument(p); });
}

// Runs from OnFrameClosed's timer, when the document may be gone already, so the pointer is
// compared with those in m_docs before it is used. A document that has gained a view meanwhile
// stays.
void CMireltaApp::DeleteDocument(CMireltaDoc* doc)
{
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        if (it->get() == doc) {
            if (doc->GetViews().empty())
                m_docs.erase(it);
            return;
        }
    }
}

// Asks nothing about unsaved changes, since CanCloseFrame agrees while m_closing is set; the
// caller must have settled them. The old value is put back, so a nested call does not end an outer
// close early.
void CMireltaApp::CloseDocument(CMireltaDoc& doc)
{
    const bool wasClosing = m_closing;
    m_closing = true;
    for (CChildFrame* child : m_frame->Children())
        if (&child->GetDocument() == &doc)
            child->close();
    m_closing = wasClosing;
}

bool CMireltaApp::CloseAllDocuments()
{
    if (m_loading)
        return false;
    // The questions all come before the first close, so a cancel at the last document still leaves
    // the windows open. Documents without views have no window to close and are skipped.
    for (const auto& doc : m_docs)
        if (!doc->GetViews().empty() && !CDocCommands::SaveModified(*this, *doc))
            return false;
    m_closing = true;
    for (CChildFrame* child : m_frame->Children())
        child->close();
    m_closing = false;
    return true;
}

void CMireltaApp::OnTitlesChanged()
{
    if (!m_frame)
        return;
    // A save, a command or a change may have renamed or marked any
    // document's windows.
    for (CChildFrame* child : m_frame->Children())
        child->UpdateTitle();
    m_frame->UpdateTitle();
}

// ------------------------------------------------------------- commands

void CMireltaApp::OnFileNew()
{
    NewDocument();
}

void CMireltaApp::OnFileOpen()
{
    const QString folder = QString::fromStdString(m_profile->GetString("Settings", "DefaultDir", ""));
    // File names on Linux tell capitals from small letters; the extensions
    // are matched either way.
    const QString filter = tr("MPEG Layer 3 audio files (MP3)") +
                           QStringLiteral(" (*.mp3 *.l3 *.wav *.rif *.MP3 *.L3 *.WAV *.RIF)");
    const QString path = QFileDialog::getOpenFileName(m_frame, QString(), folder, filter);
    if (path.isEmpty())
        return;
    OpenChosenFile(path);
}

// The folder is what precedes the file name, slash included: /music/a.mp3 gives /music/. It is
// stored before the load, so the next File Open starts there even if this file cannot be opened.
void CMireltaApp::OpenChosenFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString folder = path.size() > name.size() ? path.left(path.size() - name.size()) : QString();
    m_profile->WriteString("Settings", "DefaultDir", folder.toStdString());
    OpenDocumentFile(path);
}

void CMireltaApp::OnOpenRecentFile(int index)
{
    if (index < 0 || index >= m_recent->GetSize())
        return;
    const QString path = (*m_recent)[index];
    if (!OpenDocumentFile(path))
        m_recent->Remove(index);
}

void CMireltaApp::OnAppAbout()
{
    CAboutDlg about(m_frame);
    about.exec();
}

void CMireltaApp::OnConfiguration()
{
    CSdlWaveOut output;
    CConfigDlg dialog(*m_profile, output, m_frame);
    dialog.exec();
}

// A valid QUrl is not enough, as it may be relative or have another scheme such as file; anything
// but http and https gives kWebsite.
QString CMireltaApp::WebsiteAddress() const
{
    const QUrl chosen(QString::fromStdString(m_profile->GetString("Settings", "WebSite", "")));
    if (chosen.isValid() && (chosen.scheme() == QLatin1String("https") || chosen.scheme() == QLatin1String("http")))
        return chosen.toString();
    return QString::fromLatin1(kWebsite);
}

void CMireltaApp::OnWebsite()
{
    const QString address = WebsiteAddress();
    if (!CDesktopLauncher::OpenWebPage(QUrl(address)))
        m_services->ShowMessage(tr("No web browser could be started to show %1.\nPlease open the address in "
                                   "your web browser.")
                                    .arg(address),
                                MessageIcon::Warning, MessageButtons::Ok);
}

void CMireltaApp::OnAppExit()
{
    if (m_frame)
        m_frame->close();
}

// ----------------------------------------------------- later program starts

void CMireltaApp::OnWakeup(CInstanceChannel::Wakeup wakeup)
{
    // The entry is emptied as soon as it is read, so a later wakeup does not open the same file
    // again. The timer lets this callback return before a long load begins. A text that
    // ParseOpenRequest refuses opens nothing and, like Show, just brings the window forward.
    if (wakeup == CInstanceChannel::Wakeup::Open) {
        const std::string command = m_profile->GetString("DDE", "command", "");
        m_profile->WriteString("DDE", "command", "");
        std::string path;
        if (ParseOpenRequest(command, path)) {
            const QString file = QString::fromStdString(path);
            QTimer::singleShot(0, this, [this, file] {
                OpenDocumentFile(file);
                BringToFront();
            });
            return;
        }
    }
    BringToFront();
}

void CMireltaApp::BringToFront()
{
    if (!m_frame)
        return;
    // raise and activateWindow do not restore a minimized window, so that comes first.
    if (m_frame->isMinimized())
        m_frame->showNormal();
    m_frame->raise();
    m_frame->activateWindow();
}
