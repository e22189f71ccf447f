#include "ProgressDialog.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include "DialogUnits.h"
#include "StringTable.h"

CProgressDialog::CProgressDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setModal(false);
    // The dialog's layout in dialog units (210 x 30): the bar across the
    // top, below it the two labelled times; a label is never narrower than
    // its text in the user's font.
    const CDialogUnits du(font());
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(du.X(4), du.Y(4), du.X(4), du.Y(4));
    grid->setHorizontalSpacing(du.X(6));
    grid->setVerticalSpacing(du.Y(4));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("field%1").arg(IDC_PROGRESS));
    m_bar->setTextVisible(false);
    m_bar->setMinimumSize(du.X(209), du.Y(12));
    grid->addWidget(m_bar, 0, 0, 1, 4);
    auto* elapsedLabel = new QLabel(tr("Elapsed time"), this);
    elapsedLabel->setMinimumWidth(du.X(46));
    grid->addWidget(elapsedLabel, 1, 0);
    m_elapsed = new QLabel(QStringLiteral("00:00:00"), this);
    m_elapsed->setObjectName(QStringLiteral("field%1").arg(IDC_ELAPSED));
    m_elapsed->setMinimumWidth(std::max(du.X(43), m_elapsed->sizeHint().width()));
    grid->addWidget(m_elapsed, 1, 1);
    auto* remainingLabel = new QLabel(tr("Remaining time"), this);
    remainingLabel->setMinimumWidth(du.X(52));
    grid->addWidget(remainingLabel, 1, 2);
    m_remaining = new QLabel(QStringLiteral("00:00:00"), this);
    m_remaining->setObjectName(QStringLiteral("field%1").arg(IDC_REMAINING));
    m_remaining->setMinimumWidth(std::max(du.X(43), m_remaining->sizeHint().width()));
    grid->addWidget(m_remaining, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    hide();
}

QString CProgressDialog::ElapsedText() const
{
    return m_elapsed->text();
}

QString CProgressDialog::RemainingText() const
{
    return m_remaining->text();
}

void CProgressDialog::ShowProgress(const std::string& title, int32_t low, int32_t high)
{
    m_bar->setRange(low, high);
    m_bar->setValue(low);
    m_elapsed->setText(TimeText({}));
    m_remaining->setText(TimeText({}));
    setWindowTitle(CStringTable::Translate(title));
    CentreOnOwner();
    show();
    raise();
    // Paint at once: the work that follows keeps the event loop away.
    WaitUntilShown(windowHandle());
    LetWindowsPaint();
}

void CProgressDialog::SetProgress(int32_t position, const std::string& elapsed, const std::string& remaining)
{
    m_bar->setValue(position);
    m_elapsed->setText(TimeText(elapsed));
    m_remaining->setText(TimeText(remaining));
    LetWindowsPaint();
}

QString CProgressDialog::TimeText(const std::string& time)
{
    // Until a time is known the field reads zero: a field that shows
    // nothing looks like a dialog that is not painted yet.
    return time.empty() ? QStringLiteral("00:00:00") : QString::fromStdString(time);
}

void CProgressDialog::WaitUntilShown(QWindow* window)
{
    // The window system shows a new window some moments after it was asked
    // to, and only then tells where it is.
    QElapsedTimer waited;
    waited.start();
    while (window && !window->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

void CProgressDialog::CentreOnOwner()
{
    // The layout gives the dialog its size only when asked: before the
    // first show the size would be a default one.
    layout()->activate();
    adjustSize();
    QWidget* owner = parentWidget();
    if (owner && owner->isVisible()) {
        WaitUntilShown(owner->windowHandle());
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    } else if (QScreen* screen = owner ? owner->screen() : this->screen()) {
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void CProgressDialog::HideProgress()
{
    // The keyboard goes back to the main window, with or without a window
    // manager to hand it on.
    const bool hadKeyboard = isActiveWindow();
    hide();
    if (hadKeyboard && parentWidget() && parentWidget()->isVisible())
        parentWidget()->activateWindow();
}

void CProgressDialog::LetWindowsPaint()
{
    if (isVisible())
        repaint();
    // Paints, window-system requests and timers run; keys and clicks stay
    // queued for after the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CProgressDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
