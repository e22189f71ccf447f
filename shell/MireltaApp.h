// The application: start-up (language, profile, one running copy per user,
// the command line, the main window), the documents and their windows, File
// New and File Open, the recent-file list, and the hand-over of files from
// later starts of the program.
#pragma once

#include <memory>
#include <vector>

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "CommandLineInfo.h"
#include "QtUserServices.h"
#include "InstanceChannel.h"
#include "MainFrame.h"

class CChildFrame;
class CMainFrame;
class CMireltaDoc;
class CQtProfile;
class CQtUserServices;
class CRecentFileList;
class CSplashWnd;
class CSystemClipboard;
class CWaveOut;
class QTranslator;

class CMireltaApp : public QObject {
    Q_OBJECT
public:
    // The document type: window title, default document name, File New
    // name, filter name, filter extension, type id, type name.
    static const char kDocTypeString[];

    CMireltaApp();
    ~CMireltaApp() override;

    // Start-up; false when the program is to end (ExitCode says how).
    bool InitInstance(const QStringList& arguments, const QLocale& locale = QLocale::system());
    // Message boxes go to this hook instead of a person (tests); set before
    // InitInstance.
    void SetMessageHook(CQtUserServices::MessageHook hook) { m_messageHook = std::move(hook); }
    // The audio output documents play through: SDL2's unless another is
    // given (tests); set before InitInstance.
    void SetWaveOut(CWaveOut* output) { m_waveOut = output; }
    void ExitInstance();
    int ExitCode() const { return m_exitCode; }

    // Opens a file in a new document window, or activates the window of a
    // document that already shows it; nullptr when it cannot be opened. A
    // request that comes while a file loads waits until the load is done.
    CMireltaDoc* OpenDocumentFile(const QString& path);
    CMireltaDoc* NewDocument();
    // A new window (child frame and view) on a document; a document that
    // loaded no frames gets a shown window only when showEmpty.
    CChildFrame* CreateFrame(CMireltaDoc& doc, bool showEmpty = true);

    // Commands of the application.
    void OnFileNew();
    void OnFileOpen();
    // What File Open does with the file the user chose.
    void OpenChosenFile(const QString& path);
    void OnOpenRecentFile(int index);
    void OnAppAbout();
    // File > Configuration...: the dialog on the profile, with the audio
    // output's devices.
    void OnConfiguration();
    // Help > WWW > Brimvale: the maker's web site in the desktop's browser.
    void OnWebsite();
    // The address it opens: "Settings"/"WebSite" when that is a web
    // address, else the fixed one.
    QString WebsiteAddress() const;
    void OnAppExit();

    // Documents and their windows.
    bool CanCloseFrame(CChildFrame& frame);
    void OnFrameClosed(CMireltaDoc& doc);
    void CloseDocument(CMireltaDoc& doc);
    // Asks about unsaved changes and closes every document; false when the
    // user cancelled.
    bool CloseAllDocuments();
    void OnTitlesChanged();
    const std::vector<std::unique_ptr<CMireltaDoc>>& Documents() const { return m_docs; }
    bool IsBusy() const { return m_loading; }

    // The open requests of later program starts.
    void OnWakeup(CInstanceChannel::Wakeup wakeup);
    void BringToFront();

    CMainFrame* MainFrame() const { return m_frame.data(); }
    CQtProfile& Profile() { return *m_profile; }
    CQtUserServices& Services() { return *m_services; }
    CRecentFileList& RecentFiles() { return *m_recent; }
    CSystemClipboard& Clipboard() { return *m_clipboard; }
    CInstanceChannel* Channel() const { return m_channel.get(); }
    QString AppName() const { return m_appName; }
    bool IsGerman() const { return m_german; }
    const CCommandLineInfo& CommandLine() const { return m_cmdInfo; }

private:
    void ChooseLanguage(const QLocale& locale);
    bool HandToRunningCopy();
    bool ProcessShellCommand();
    void UpdateFrameCounts(CMireltaDoc& doc);
    void RunPendingOpens();
    void DeleteDocument(CMireltaDoc* doc);
    std::unique_ptr<CMireltaDoc> MakeDocument();

    QString m_appName;
    bool m_german = false;
    int m_exitCode = 0;
    std::vector<QTranslator*> m_translators;
    std::unique_ptr<CQtProfile> m_profile;
    std::unique_ptr<CRecentFileList> m_recent;
    std::unique_ptr<CQtUserServices> m_services;
    std::unique_ptr<CSystemClipboard> m_clipboard;
    std::unique_ptr<CWaveOut> m_sdlOut;
    CWaveOut* m_waveOut = nullptr;
    std::unique_ptr<CInstanceChannel> m_channel;
    CCommandLineInfo m_cmdInfo;
    QPointer<CMainFrame> m_frame;
    std::vector<std::unique_ptr<CMireltaDoc>> m_docs;
    bool m_loading = false;
    bool m_closing = false;
    QStringList m_pendingOpens;
    CQtUserServices::MessageHook m_messageHook;
    std::unique_ptr<CSplashWnd> m_splash;
};
