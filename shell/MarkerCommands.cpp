#include "MarkerCommands.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "MainFrame.h"
#include "MarkerFiles.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "QtUserServices.h"
#include "Strings.h"

namespace {

// A long list of left-out entries is cut here; the count is given in full.
constexpr size_t kListedDrops = 15;

QString CueFilter()
{
    return QCoreApplication::translate("CMarkerCommands", "Cue sheet") + QStringLiteral(" (*.cue *.CUE)");
}

QString LabelFilter()
{
    return QCoreApplication::translate("CMarkerCommands", "Label file") + QStringLiteral(" (*.txt *.TXT)");
}

// Our dialog, not the desktop's, so that every desktop shows the same one;
// it starts in the folder of the document's file, where its cue sheet and
// labels usually are.
QString AskFile(CMireltaApp& app, const CMireltaDoc& doc, QFileDialog::AcceptMode mode, QString& filter)
{
    const QString folder = QFileInfo(QString::fromStdString(doc.GetPathName())).absolutePath();
    QFileDialog dialog(app.MainFrame(), QString(), folder, CueFilter() + ";;" + LabelFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    filter = dialog.selectedNameFilter();
    return dialog.selectedFiles().front();
}

} // namespace

void CMarkerCommands::Import(CMireltaApp& app, CMireltaDoc& doc)
{
    QString filter;
    const QString path = AskFile(app, doc, QFileDialog::AcceptOpen, filter);
    if (path.isEmpty())
        return;
    const MarkerImport result = ImportMarkers(doc, path.toStdString());
    doc.UpdateAllViews();
    if (!result.ok) {
        const QString text = QCoreApplication::translate("CMarkerCommands", "Cannot read markers from %1:\n%2");
        app.Services().ShowMessage(text.arg(path, QString::fromStdString(result.error)), MessageIcon::Warning,
                                   MessageButtons::Ok);
        return;
    }
    if (result.dropped.empty())
        return;
    QStringList lines;
    for (size_t i = 0; i < result.dropped.size() && i < kListedDrops; ++i)
        lines << QString::fromStdString(result.dropped[i]);
    if (result.dropped.size() > kListedDrops)
        lines << QStringLiteral("...");
    const QString text =
        QCoreApplication::translate("CMarkerCommands", "%1 markers were added from %2; %3 entries were left out:\n%4");
    app.Services().ShowMessage(text.arg(result.added)
                                   .arg(QFileInfo(path).fileName())
                                   .arg(result.dropped.size())
                                   .arg(lines.join('\n')),
                               MessageIcon::Information, MessageButtons::Ok);
}

void CMarkerCommands::Export(CMireltaApp& app, CMireltaDoc& doc)
{
    QString filter;
    QString path = AskFile(app, doc, QFileDialog::AcceptSave, filter);
    if (path.isEmpty())
        return;
    // The chosen kind decides, whatever name was typed.
    const bool cue = filter == CueFilter();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (cue && suffix != "cue")
        path += QStringLiteral(".cue");
    else if (!cue && suffix != "txt")
        path += QStringLiteral(".txt");
    if (QFileInfo::exists(path) &&
        app.Services().ShowMessage(path + QCoreApplication::translate("Strings", EnglishString(IDS_ALREADY_EXISTS)),
                                   MessageIcon::Question,
                                   MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    std::string error;
    const std::string audio = QFileInfo(QString::fromStdString(doc.GetPathName())).fileName().toStdString();
    if (!ExportMarkers(doc, path.toStdString(), audio, error)) {
        const QString text = QCoreApplication::translate("CMarkerCommands", "Cannot write the markers:\n%1");
        app.Services().ShowMessage(text.arg(QString::fromStdString(error)), MessageIcon::Warning, MessageButtons::Ok);
    }
}
