/*
 * Answers the document's requests with Qt's application-wide tools. A message is translated, then
 * either handed to the hook or shown in a modal box whose button becomes the answer. Progress
 * calls go to the display that was set, or to a silent stand-by. The cursor calls work on Qt's
 * stack of override cursors, so every BeginWaitCursor needs its EndWaitCursor.
 */
#include "QtUserServices.h"

#include <chrono>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include "RecentFileList.h"
#include "StringTable.h"

MessageAnswer CQtUserServices::MessageBox(const std::string& text, MessageIcon icon, MessageButtons buttons)
{
    return ShowMessage(CStringTable::Translate(text), icon, buttons);
}

MessageAnswer CQtUserServices::ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons)
{
    // The hook gets the translated text, and no window or cursor is touched.
    if (m_hook)
        return m_hook(text, icon, buttons);
    QMessageBox::Icon qIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None: qIcon = QMessageBox::NoIcon; break;
    case MessageIcon::Information: qIcon = QMessageBox::Information; break;
    case MessageIcon::Warning: qIcon = QMessageBox::Warning; break;
    case MessageIcon::Error: qIcon = QMessageBox::Critical; break;
    case MessageIcon::Question: qIcon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons qButtons = QMessageBox::Ok;
    switch (buttons) {
    case MessageButtons::Ok: qButtons = QMessageBox::Ok; break;
    case MessageButtons::OkCancel: qButtons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MessageButtons::YesNo: qButtons = QMessageBox::Yes | QMessageBox::No; break;
    case MessageButtons::YesNoCancel: qButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    // A message during a load or save must show with the normal cursor.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // The arrow goes on top of the wait cursor and is popped after exec(), which brings the wait
    // cursor back. Without an override beforehand nothing is pushed, so nothing may be popped.
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    // m_parent is a QPointer: once the parent window is destroyed it reads as null, and the box
    // opens without a parent.
    QMessageBox box(qIcon, QCoreApplication::applicationName(), text, qButtons, m_parent.data());
    // A path or a reason in the text can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const int answer = box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    switch (answer) {
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return MessageAnswer::Ok;
    }
}

void CQtUserServices::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUserServices::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

CProgressDisplay& CQtUserServices::Progress()
{
    // Callers can report progress without a null check even before a display is set.
    return m_progress ? *m_progress : m_noProgress;
}

int64_t CQtUserServices::NowSeconds()
{
    using namespace std::chrono;
    // Whole seconds, rounded down, from an arbitrary starting point: only the difference of two
    // calls has a meaning, and changes of the system time don't disturb it.
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

void CQtUserServices::LetUserInterfaceRun(uint32_t milliseconds)
{
    // Input stays queued: the document is in the middle of its work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, static_cast<int>(milliseconds));
}

void CQtUserServices::AddToRecentFiles(const std::string& path)
{
    m_recent.Add(QString::fromStdString(path));
}
