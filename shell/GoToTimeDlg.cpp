/*
 * Asks for a time and moves the view's play head there. The constructor shows the present position
 * and the document's length; on OK the typed text goes to the view, which both judges it and makes
 * the move. A refused text keeps the dialog open with an explanation.
 */
#include "GoToTimeDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "MireltaDoc.h"
#include "MireltaView.h"
#include "TimeFormat.h"

CGoToTimeDlg::CGoToTimeDlg(CMireltaView& view, QWidget* parent) : QDialog(parent), m_view(view)
{
    setWindowTitle(tr("Go to time"));
    CMireltaDoc& doc = view.GetDocument();
    // The present place, ready to be typed over.
    m_time = new QLineEdit(QString::fromStdString(FormatTime(doc.GetTimeAt(view.GetPlayHead()))), this);
    m_time->selectAll();
    m_time->setToolTip(tr("Seconds (83.5), minutes and seconds (1:23.456) or hours, minutes and seconds "
                          "(1:02:03.004)"));
    auto* form = new QFormLayout;
    form->addRow(tr("&Time:"), m_time);
    // The time at the frame count, one past the last frame, is the end of the document and so its
    // length.
    auto* range = new QLabel(tr("The document is %1 long.")
                                 .arg(QString::fromStdString(FormatTime(doc.GetTimeAt(doc.GetFrameCount())))),
                             this);
    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    // Hidden until an entry is refused, so it takes no room before.
    m_problem->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGoToTimeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGoToTimeDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(range);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

void CGoToTimeDlg::accept()
{
    if (m_view.GoToTime(m_time->text().trimmed().toStdString())) {
        QDialog::accept();
        return;
    }
    // Quotes the text as typed, then selects it so that the next key replaces it.
    m_problem->setText(tr("\"%1\" is not a time inside the document.").arg(m_time->text()));
    m_problem->show();
    m_time->setFocus();
    m_time->selectAll();
}

// True once a move was made, false when the user gave up.
bool CGoToTimeDlg::Run(CMireltaView& view, QWidget* parent)
{
    CGoToTimeDlg dialog(view, parent);
    return dialog.exec() == QDialog::Accepted;
}
