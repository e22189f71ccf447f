/*
 * Lets the person try silence settings on a document and turns the outcome into markers. Both
 * Preview and OK go through Search, which keeps the frames it found together with the settings
 * used. OK therefore repeats the search only if a setting was changed since, and sets markers from
 * the kept frames. The kept result is compared by settings alone, so the document must stay
 * unchanged while the dialog is open.
 */
#include "SilenceMarkersDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "MireltaDoc.h"
#include "TimeFormat.h"

CSilenceMarkersDlg::CSilenceMarkersDlg(CMireltaDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setWindowTitle(tr("Markers at silences"));
    m_threshold = new QDoubleSpinBox(this);
    // Range and decimals come before the value: a new spin box runs from 0 to 99.99 and would clip
    // a negative threshold to 0.
    m_threshold->setRange(-120.0, 0.0);
    m_threshold->setDecimals(1);
    m_threshold->setSingleStep(1.0);
    m_threshold->setSuffix(tr(" dBFS"));
    m_threshold->setValue(SilenceSettings{}.thresholdDb);
    m_minimum = new QDoubleSpinBox(this);
    m_minimum->setRange(0.1, 600.0);
    m_minimum->setDecimals(1);
    m_minimum->setSingleStep(0.5);
    m_minimum->setSuffix(tr(" s"));
    m_minimum->setValue(SilenceSettings{}.minMs / 1000.0);
    auto* form = new QFormLayout;
    form->addRow(tr("&Threshold:"), m_threshold);
    form->addRow(tr("&Minimum length:"), m_minimum);

    m_result = new QLabel(tr("Preview counts the silences before any marker is set."), this);
    m_result->setWordWrap(true);
    m_result->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role makes this button neither accept nor reject, so the dialog stays open for
    // another try.
    QPushButton* preview = buttons->addButton(tr("&Preview"), QDialogButtonBox::ActionRole);
    connect(preview, &QPushButton::clicked, this, &CSilenceMarkersDlg::Search);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSilenceMarkersDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSilenceMarkersDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_result);
    layout->addWidget(buttons);
}

SilenceSettings CSilenceMarkersDlg::Settings() const
{
    // The half rounds to the nearest millisecond, as the product of a decimal fraction may fall
    // just below the whole number: 0.3 s gives 300, not 299.
    return {static_cast<float>(m_threshold->value()), static_cast<uint64_t>(m_minimum->value() * 1000.0 + 0.5)};
}

void CSilenceMarkersDlg::Search()
{
    const SilenceSettings settings = Settings();
    if (m_searched && settings.thresholdDb == m_searchedWith.thresholdDb && settings.minMs == m_searchedWith.minMs)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CSilenceFinder finder(m_doc);
    const SilenceResult result = finder.Find(settings);
    QApplication::restoreOverrideCursor();
    m_searched = true;
    m_searchedWith = settings;
    // The frames are replaced after every new search, so none from earlier settings remain.
    m_frames = SplitFramesAtSilences(result.silences, m_doc.GetFrameCount());
    if (!result.ok) {
        m_result->setText(tr("The frames could not be decoded: %1").arg(QString::fromStdString(result.error)));
    } else if (!result.silences.empty()) {
        m_result->setText(tr("Silences found: %1. OK sets markers between the tracks: %2.")
                              .arg(result.silences.size())
                              .arg(m_frames.size()));
    } else if (result.haveQuietest) {
        const SilenceRun& q = result.quietest;
        // q.last belongs to the stretch, so its end is the start of the following frame: frames 10
        // to 12 last from the time of 10 to the time of 13.
        const int64_t start = m_doc.GetTimeAt(q.first), length = m_doc.GetTimeAt(q.last + 1) - start;
        m_result->setText(tr("No silence found. The quietest stretch is %1 dBFS at its loudest, %2 long, at %3.")
                              .arg(static_cast<double>(q.loudestDb), 0, 'f', 1)
                              .arg(QString::fromStdString(FormatTime(length)), QString::fromStdString(FormatTime(start))));
    } else {
        m_result->setText(tr("No silence found."));
    }
}

void CSilenceMarkersDlg::accept()
{
    // OK may be pressed without a preview or after a setting was changed; this brings m_frames in
    // line with the fields. If it is empty, the dialog stays open with the result text showing
    // why.
    Search();
    // Silences only at the very start or end give no place between tracks.
    if (m_frames.empty())
        return;
    m_doc.AddMarkersAsOneStep(m_frames);
    m_doc.UpdateAllViews();
    QDialog::accept();
}

bool CSilenceMarkersDlg::Run(CMireltaDoc& doc, QWidget* parent)
{
    CSilenceMarkersDlg dialog(doc, parent);
    return dialog.exec() == QDialog::Accepted;
}
