#include "MarkerCommands.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "MainFrame.h"
#include "MarkerFiles.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "QtUserServices.h"
#include "Strings.h"
#include "TemporaryFiles.h"

namespace {

// A long list of left-out entries is cut here; the count is given in full.
constexpr size_t kListedDrops = 15;

// The reasons the marker-file reader gives, in English as the command line
// prints them, and the same in the user's language: "%1"... stand for the
// pattern's captures. A reason of another form is shown as it is.
struct ReasonForm {
    const char* pattern;
    const char* text;
    bool placed;  // "%2" is a reason of its own
};
constexpr ReasonForm kReasonForms[] = {
    {R"re(^its FILE "(.*)" is not this file$)re", QT_TRANSLATE_NOOP("CMarkerCommands", "its FILE \"%1\" is not this file"),
     false},
    {R"(^no INDEX 01$)", QT_TRANSLATE_NOOP("CMarkerCommands", "no INDEX 01"), false},
    {R"(^([0-9.]+) s lies past the end \(([0-9.]+) s\)$)",
     QT_TRANSLATE_NOOP("CMarkerCommands", "%1 s lies past the end (%2 s)"), false},
    {R"(^not start<TAB>end<TAB>name in seconds$)",
     QT_TRANSLATE_NOOP("CMarkerCommands", "not start<TAB>end<TAB>name in seconds"), false},
    {R"(^more than ([0-9]+) markers$)", QT_TRANSLATE_NOOP("CMarkerCommands", "more than %1 markers"), false},
    {R"(^not a cue sheet libcue can read$)", QT_TRANSLATE_NOOP("CMarkerCommands", "not a cue sheet libcue can read"),
     false},
    {R"(^the document has no frames$)", QT_TRANSLATE_NOOP("CMarkerCommands", "the document has no frames"), false},
    {R"(^(.*): too large for a marker file$)", QT_TRANSLATE_NOOP("CMarkerCommands", "%1: too large for a marker file"),
     false},
    {R"(^track ([0-9]+): (.*)$)", QT_TRANSLATE_NOOP("CMarkerCommands", "track %1: %2"), true},
    {R"(^line ([0-9]+): (.*)$)", QT_TRANSLATE_NOOP("CMarkerCommands", "line %1: %2"), true},
};

// An entry's place ("track 3: ", "line 7: ") and its reason are put into
// the user's language each on its own.
QString LocalReason(const QString& english)
{
    for (const ReasonForm& form : kReasonForms) {
        const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(form.pattern)).match(english);
        if (!match.hasMatch())
            continue;
        const QString text = QCoreApplication::translate("CMarkerCommands", form.text);
        switch (match.lastCapturedIndex()) {
        case 0: return text;
        case 1: return text.arg(match.captured(1));
        default:
            return text.arg(match.captured(1), form.placed ? LocalReason(match.captured(2)) : match.captured(2));
        }
    }
    return english;
}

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
    // A sheet made for another file of the same recording (another rip,
    // another format) gives the right times more often than not.
    const std::string other = CueSheetOtherFile(doc, path.toStdString());
    bool anyFile = false;
    if (!other.empty()) {
        const QString question =
            QCoreApplication::translate("CMarkerCommands", "%1 is for %2; import its times anyway?");
        anyFile = app.Services().ShowMessage(question.arg(QFileInfo(path).fileName(), QString::fromStdString(other)),
                                             MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
    }
    const MarkerImport result = ImportMarkers(doc, path.toStdString(), anyFile);
    doc.UpdateAllViews();
    if (!result.ok) {
        const QString text = QCoreApplication::translate("CMarkerCommands", "Cannot read markers from %1:\n%2");
        app.Services().ShowMessage(text.arg(path, LocalReason(QString::fromStdString(result.error))), MessageIcon::Warning,
                                   MessageButtons::Ok);
        return;
    }
    if (result.dropped.empty() && result.overLimit == 0)
        return;
    QStringList lines;
    for (size_t i = 0; i < result.dropped.size() && i < kListedDrops; ++i)
        lines << LocalReason(QString::fromStdString(result.dropped[i]));
    if (result.dropped.size() > kListedDrops)
        lines << QStringLiteral("...");
    if (result.overLimit > 0)
        lines << QCoreApplication::translate("CMarkerCommands", "%1 markers: a file holds at most %2 markers")
                     .arg(result.overLimit)
                     .arg(kMaxMarkers);
    const QString text =
        QCoreApplication::translate("CMarkerCommands", "%1 markers were added from %2; %3 entries were left out:\n%4");
    app.Services().ShowMessage(text.arg(result.added)
                                   .arg(QFileInfo(path).fileName())
                                   .arg(result.dropped.size() + result.overLimit)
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
    if (NamesSameFile(path.toStdString(), doc.GetPathName())) {
        const QString text =
            QCoreApplication::translate("CMarkerCommands", "%1 is the audio file; the markers need a file of their own.");
        app.Services().ShowMessage(text.arg(path), MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    // A file made after this question is not replaced.
    const bool exists = QFileInfo(path).isSymLink() || QFileInfo::exists(path);
    if (exists &&
        app.Services().ShowMessage(path + QCoreApplication::translate("Strings", EnglishString(IDS_ALREADY_EXISTS)),
                                   MessageIcon::Question,
                                   MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    std::string error;
    const std::string audio = QFileInfo(QString::fromStdString(doc.GetPathName())).fileName().toStdString();
    if (!ExportMarkers(doc, path.toStdString(), audio, error, exists)) {
        const QString text = QCoreApplication::translate("CMarkerCommands", "Cannot write the markers:\n%1");
        app.Services().ShowMessage(text.arg(QString::fromStdString(error)), MessageIcon::Warning, MessageButtons::Ok);
    }
}
