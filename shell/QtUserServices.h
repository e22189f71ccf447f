// The user-visible services the document asks for, on Qt: message boxes in
// the user's language, the wait cursor, the shared progress dialog, a
// monotonic clock, a moment for the event loop, and the recent-file list.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "UserServices.h"

class CRecentFileList;

class CQtUserServices : public CUserServices {
public:
    using MessageHook = std::function<MessageAnswer(const QString& text, MessageIcon icon, MessageButtons buttons)>;

    explicit CQtUserServices(CRecentFileList& recent) : m_recent(recent) {}

    MessageAnswer MessageBox(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    CProgressDisplay& Progress() override;
    int64_t NowSeconds() override;
    void LetUserInterfaceRun(uint32_t milliseconds) override;
    void AddToRecentFiles(const std::string& path) override;

    // Shows a text that is already in the user's language.
    MessageAnswer ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons);

    void SetProgressDisplay(CProgressDisplay* display) { m_progress = display; }
    void SetMessageParent(QWidget* parent) { m_parent = parent; }
    // Tests answer message boxes here instead of a person.
    void SetMessageHook(MessageHook hook) { m_hook = std::move(hook); }

private:
    class CNoProgress : public CProgressDisplay {
    public:
        void ShowProgress(const std::string&, int32_t, int32_t) override {}
        void SetProgress(int32_t, const std::string&, const std::string&) override {}
        void HideProgress() override {}
    };

    CRecentFileList& m_recent;
    CNoProgress m_noProgress;
    CProgressDisplay* m_progress = nullptr;
    QPointer<QWidget> m_parent;
    MessageHook m_hook;
    // Lives on the user-interface thread; messages from other threads are
    // queued to it (and dropped if these services go first).
    QObject m_context;
};
