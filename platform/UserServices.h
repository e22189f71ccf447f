// The user-visible services a document asks for: message boxes, the wait
// cursor, the progress display and a moment for the user interface to run.
#pragma once

#include <cstdint>
#include <string>

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// What the progress arithmetic drives: a bar with a 32-bit range, two time
// texts and a title. The Qt dialog and the console bar implement it.
class CProgressDisplay {
public:
    virtual ~CProgressDisplay() = default;
    virtual void ShowProgress(const std::string& title, int32_t low, int32_t high) = 0;
    virtual void SetProgress(int32_t position, const std::string& elapsed, const std::string& remaining) = 0;
    virtual void HideProgress() = 0;
};

class CUserServices {
public:
    virtual ~CUserServices() = default;
    virtual MessageAnswer MessageBox(const std::string& text, MessageIcon icon, MessageButtons buttons) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual CProgressDisplay& Progress() = 0;
    // Whole seconds of a monotonic clock; the progress display changes at
    // most once per second.
    virtual int64_t NowSeconds() = 0;
    virtual void LetUserInterfaceRun(uint32_t milliseconds) = 0;
    // A file was opened or saved under this path.
    virtual void AddToRecentFiles(const std::string& path) = 0;
};

// Shows the wait cursor for as long as it lives.
class CWaitCursor {
public:
    explicit CWaitCursor(CUserServices& services) : m_services(services) { m_services.BeginWaitCursor(); }
    ~CWaitCursor() { m_services.EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CUserServices& m_services;
};
