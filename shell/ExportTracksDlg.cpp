/*
 * Shows the tracks between a document's markers and writes them to files. The constructor takes
 * the regions once and makes one table row for each, so row and region share an index later. On
 * OK, Write() reads the edited names, plans the file names, asks about existing files and then
 * writes under a progress bar. A problem or a refusal returns false, which keeps the dialog open
 * with the user's entries.
 */
#include "ExportTracksDlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "MireltaDoc.h"
#include "TimeFormat.h"
#include "TrackWriter.h"

namespace {

// The table's columns from left to right; COL_COUNT is their number and has to stay last.
enum Column { COL_NUMBER, COL_START, COL_LENGTH, COL_NAME, COL_COUNT };

// Makes a cell the user cannot edit. The name cells are created without it and stay editable.
QTableWidgetItem* Fixed(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

CExportTracksDlg::CExportTracksDlg(CMireltaDoc& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_regions(MarkerRegions(doc))
{
    setWindowTitle(tr("Export tracks"));
    m_table = new QTableWidget(static_cast<int>(m_regions.size()), COL_COUNT, this);
    m_table->setHorizontalHeaderLabels({tr("No."), tr("Start"), tr("Length"), tr("Name")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const TrackRegion& r = m_regions[static_cast<size_t>(row)];
        // A region's last frame belongs to it, so the track ends where the next frame starts:
        // frames 0 to 99 last from the time of frame 0 to the time of frame 100.
        const int64_t start = doc.GetTimeAt(r.first), length = doc.GetTimeAt(r.last + 1) - start;
        m_table->setItem(row, COL_NUMBER, Fixed(QString::number(row + 1)));
        m_table->setItem(row, COL_START, Fixed(QString::fromStdString(FormatTime(start))));
        m_table->setItem(row, COL_LENGTH, Fixed(QString::fromStdString(FormatTime(length))));
        // A track no marker names is called what the file will call it, in
        // the user's language.
        const std::string name = TrackTitle(r, static_cast<uint32_t>(row + 1),
                                            static_cast<uint32_t>(m_table->rowCount()), tr("Track").toStdString());
        m_table->setItem(row, COL_NAME, new QTableWidgetItem(QString::fromStdString(name)));
    }
    m_table->resizeColumnsToContents();
    m_table->setMinimumSize(460, 200);

    m_folder = new QLineEdit(QFileInfo(QString::fromStdString(doc.GetPathName())).absolutePath(), this);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    connect(browse, &QPushButton::clicked, this, &CExportTracksDlg::Browse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    m_template = new QLineEdit(QString::fromUtf8(kDefaultTrackTemplate), this);
    auto* hint = new QLabel(tr("%n track number, %t name, %a artist, %b album, %f file name; \".mp3\" is added."),
                            this);
    hint->setWordWrap(true);
    auto* form = new QFormLayout;
    auto* folderLabel = new QLabel(tr("&Folder:"), this);
    folderLabel->setBuddy(m_folder);
    form->addRow(folderLabel, folderRow);
    form->addRow(tr("File &names:"), m_template);
    form->addRow(QString(), hint);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExportTracksDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CExportTracksDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Tracks the markers make: %1").arg(m_table->rowCount()), this));
    layout->addWidget(m_table, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CExportTracksDlg::Tell(const QString& text, MessageIcon icon)
{
    m_doc.Services().MessageBox(text.toStdString(), icon, MessageButtons::Ok);
}

void CExportTracksDlg::Browse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Folder for the tracks"), m_folder->text());
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

// The checks run before the first file is written. True closes the dialog, and that includes a
// cancelled export; false leaves it open for another try.
bool CExportTracksDlg::Write()
{
    // A copy takes the edited names, so m_regions keeps the markers' regions unchanged for a
    // further attempt.
    std::vector<TrackRegion> regions = m_regions;
    for (size_t k = 0; k < regions.size(); ++k)
        regions[k].name = m_table->item(static_cast<int>(k), COL_NAME)->text().trimmed().toStdString();
    std::vector<TrackPlan> plans;
    std::string error;
    const QString folder = m_folder->text().trimmed();
    if (folder.isEmpty() || !QDir(folder).exists()) {
        Tell(tr("The folder %1 does not exist.").arg(folder), MessageIcon::Warning);
        return false;
    }
    if (!PlanTracks(m_doc, regions, folder.toStdString(), m_template->text().toStdString(), plans, error)) {
        Tell(tr("Two tracks would get the same file name: put %n in the names."), MessageIcon::Warning);
        return false;
    }
    // Looked up after planning, since the paths follow from the folder, the template and the names
    // together.
    const std::vector<std::string> existing = ExistingTracks(plans);
    if (!existing.empty()) {
        QStringList names;
        for (const std::string& path : existing)
            names << QString::fromStdString(path);
        const QString question = tr("These files exist already:\n%1\nReplace them?").arg(names.join('\n'));
        if (m_doc.Services().MessageBox(question.toStdString(), MessageIcon::Question, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
            return false;
        // Only these: a track made by another program meanwhile is kept.
        for (TrackPlan& plan : plans)
            plan.replace = std::find(existing.begin(), existing.end(), plan.path) != existing.end();
    }
    QProgressDialog progress(tr("Writing tracks..."), tr("Cancel"), 0, 1000, this);
    progress.setWindowModality(Qt::WindowModal);
    // Shows the bar at once; by default Qt waits to see whether the work takes long.
    progress.setMinimumDuration(0);
    const SplitReport report = WriteTracks(m_doc, plans, [&](uint64_t done, uint64_t total) {
        // Scales to the bar's 1000 steps, so 300 of 1200 gives 250. Multiplying first matters,
        // because done / total would be 0 until the very end. A total of 0 shows 0 and avoids the
        // division.
        progress.setValue(total ? static_cast<int>(done * 1000 / total) : 0);
        // Returning false asks the writer to stop.
        return !progress.wasCanceled();
    });
    // Takes the progress window away before an error message can appear.
    progress.reset();
    if (!report.ok && !report.cancelled) {
        Tell(tr("Cannot write %1").arg(QString::fromStdString(report.error)), MessageIcon::Error);
        return false;
    }
    return true;
}

// Replaces the plain accept of OK: the dialog closes with Accepted only after Write() returned
// true, which Run() passes on to its caller.
void CExportTracksDlg::accept()
{
    if (Write())
        QDialog::accept();
}

bool CExportTracksDlg::Run(CMireltaDoc& doc, QWidget* parent)
{
    CExportTracksDlg dialog(doc, parent);
    return dialog.exec() == QDialog::Accepted;
}
