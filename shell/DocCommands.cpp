/*
 * Saves, closes and mails a document on behalf of the shell. Close and Send first go through
 * SaveModified, which asks about unsaved changes and may call Save; Save turns to SaveAs when the
 * document has no path yet. A false result means the user cancelled or the save failed, and the
 * caller then stops and leaves the document open. While the question is up, a small guard object
 * holds playback.
 */
#include "DocCommands.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPointer>
#include <QTimer>

#include "ChildFrame.h"
#include "DesktopLauncher.h"
#include "MainFrame.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "QtProfile.h"
#include "QtUserServices.h"
#include "Strings.h"

namespace {

// Whether Save As writes the markers as chapters: the last choice, 0 or 1.
const char* const kSettings = "Settings";
const char* const kChaptersKey = "Chapters";

// Playback of the document pauses while a question about it is up, and
// goes on afterwards where its window is still shown; a window that closed
// stops it without a sound in between.
class CPausedWhileAsking {
public:
    // A view that is stopped or already paused is not remembered, so the destructor does not start
    // playback the user had paused himself. Without a view the document counts as stopped.
    explicit CPausedWhileAsking(CMireltaDoc& doc)
    {
        auto* view = static_cast<CMireltaView*>(doc.GetFirstView());
        const int32_t state = view ? view->GetPlayState() : PLAY_STOPPED;
        if (state == PLAY_STOPPED || state == PLAY_PAUSED)
            return;
        view->PauseResume();
        m_view = view;
    }
    ~CPausedWhileAsking()
    {
        if (!m_view)
            return;
        // After the close that may follow the answer has hidden the window.
        QTimer::singleShot(0, m_view.data(), [view = m_view] {
            if (view && view->isVisible() && view->GetPlayState() == PLAY_PAUSED)
                view->PauseResume();
        });
    }
    CPausedWhileAsking(const CPausedWhileAsking&) = delete;
    CPausedWhileAsking& operator=(const CPausedWhileAsking&) = delete;

private:
    QPointer<CMireltaView> m_view;
};

} // namespace

bool CDocCommands::Save(CMireltaApp& app, CMireltaDoc& doc)
{
    if (doc.GetPathName().empty())
        return SaveAs(app, doc);
    const bool ok = doc.OnSaveDocument(doc.GetPathName());
    app.OnTitlesChanged();
    return ok;
}

bool CDocCommands::SaveAs(CMireltaApp& app, CMireltaDoc& doc)
{
    const QString raw = QCoreApplication::translate("Strings", EnglishString(IDS_RAW_BITSTREAM)) +
                        QStringLiteral(" (*.mp3 *.l3)");
    const QString riff = QCoreApplication::translate("Strings", EnglishString(IDS_RIFF_BITSTREAM)) +
                         QStringLiteral(" (*.wav *.rif)");
    const QString start = QString::fromStdString(doc.GetPathName());
    // Qt's own dialog on every desktop: it takes the chapters check box.
    // The document asks before it replaces a file.
    QFileDialog dialog(app.MainFrame(), QString(), start, raw + ";;" + riff);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectNameFilter(doc.LoadedPlainStream() ? raw : riff);
    auto* chapters = new QCheckBox(
        QCoreApplication::translate("CDocCommands", "Write the markers as &chapters (ID3v2 tag)"), &dialog);
    chapters->setObjectName(QStringLiteral("chapters"));
    // Ticked when the document already writes chapters, even if the last choice in the profile was
    // off.
    chapters->setChecked(doc.WritesChapters() || app.Profile().GetInt(kSettings, kChaptersKey, 0) != 0);
    // Puts the box in a new row below Qt's own controls, across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(chapters, grid->rowCount(), 0, 1, -1);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().front();
    // Remembered before the save, so the choice survives a save that fails. The document is told
    // its choice before SaveDocument() runs.
    app.Profile().WriteInt(kSettings, kChaptersKey, chapters->isChecked() ? 1 : 0);
    doc.SetWriteChapters(chapters->isChecked());
    // The chosen filter decides the kind, not the ending of the typed name. The comparison needs
    // the same string the dialog was given.
    const OutputKind kind = dialog.selectedNameFilter() == riff ? OutputKind::RiffBitstream : OutputKind::RawBitstream;
    const bool ok = doc.SaveDocument(path.toStdString(), kind, true);
    app.OnTitlesChanged();
    return ok;
}

void CDocCommands::Close(CMireltaApp& app, CMireltaDoc& doc)
{
    if (!SaveModified(app, doc))
        return;
    app.CloseDocument(doc);
}

// True means the caller may go on: nothing was changed, the changes were saved, or the user
// answered No.
bool CDocCommands::SaveModified(CMireltaApp& app, CMireltaDoc& doc)
{
    if (!doc.IsModified())
        return true;
    const QString name = QString::fromStdString(doc.GetPathName().empty() ? doc.GetTitle() : doc.GetPathName());
    // Lives until the function returns, so playback also stays paused during a Save As dialog that
    // follows a Yes.
    const CPausedWhileAsking paused(doc);
    const MessageAnswer answer = app.Services().ShowMessage(
        QCoreApplication::translate("CDocCommands", "Save changes to %1?").arg(name), MessageIcon::Warning,
        MessageButtons::YesNoCancel);
    if (answer == MessageAnswer::Cancel)
        return false;
    if (answer == MessageAnswer::Yes)
        return Save(app, doc);
    return true;
}

bool CDocCommands::CanSend(const CMireltaDoc& doc)
{
    return doc.HasFrames() && CDesktopLauncher::CanMail();
}

// After a No the mail gets the file as it was last saved, without the present changes.
void CDocCommands::Send(CMireltaApp& app, CMireltaDoc& doc)
{
    if (!SaveModified(app, doc))
        return;
    const QString path = QString::fromStdString(doc.GetPathName());
    // A document never saved has no file to attach.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (!CDesktopLauncher::MailFile(path))
        app.Services().ShowMessage(
            QCoreApplication::translate("CDocCommands", "The mail program could not be started (xdg-email)."),
            MessageIcon::Warning, MessageButtons::Ok);
}
