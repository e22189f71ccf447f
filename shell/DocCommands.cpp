#include "DocCommands.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "ChildFrame.h"
#include "DesktopLauncher.h"
#include "MainFrame.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "QtUserServices.h"
#include "Strings.h"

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
    QString filter = doc.LoadedPlainStream() ? raw : riff;
    const QString start = QString::fromStdString(doc.GetPathName());
    // The document asks before it replaces a file.
    const QString path = QFileDialog::getSaveFileName(app.MainFrame(), QString(), start, raw + ";;" + riff, &filter,
                                                      QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return false;
    const OutputKind kind = filter == riff ? OutputKind::RiffBitstream : OutputKind::RawBitstream;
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

bool CDocCommands::SaveModified(CMireltaApp& app, CMireltaDoc& doc)
{
    if (!doc.IsModified())
        return true;
    const QString name = QString::fromStdString(doc.GetPathName().empty() ? doc.GetTitle() : doc.GetPathName());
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
