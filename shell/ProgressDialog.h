// The one progress dialog shared by every load and save: a bar, the elapsed
// and the remaining time. It is made hidden once, with the main window as
// its owner, and shown by each load. While it shows, the program works on
// the user-interface thread; each update repaints the dialog and lets the
// windows repaint and the window system be answered, while the user's input
// waits until the work is done.
#pragma once

#include <QDialog>

#include "UserServices.h"

class QLabel;
class QWindow;
class QProgressBar;

class CProgressDialog : public QDialog, public CProgressDisplay {
    Q_OBJECT
public:
    enum : int { IDD = 106, IDC_PROGRESS = 1029, IDC_ELAPSED = 1031, IDC_REMAINING = 1032 };

    explicit CProgressDialog(QWidget* owner);

    void ShowProgress(const std::string& title, int32_t low, int32_t high) override;
    void SetProgress(int32_t position, const std::string& elapsed, const std::string& remaining) override;
    void HideProgress() override;

    QProgressBar* Bar() const { return m_bar; }
    QString ElapsedText() const;
    QString RemainingText() const;

public slots:
    // A close request (Escape, the window's close button) changes nothing:
    // the dialog goes when the work is done.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static QString TimeText(const std::string& time);
    static void WaitUntilShown(QWindow* window);
    // Over the middle of the main window; over the screen's while that is
    // not shown.
    void CentreOnOwner();
    void LetWindowsPaint();

    QProgressBar* m_bar;
    QLabel* m_elapsed;
    QLabel* m_remaining;
};
