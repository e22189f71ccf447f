// The commands a document carries out on the shell's side: save, save
// under another name or kind, close with a prompt for unsaved changes.
#pragma once

class CMireltaApp;
class CMireltaDoc;

class CDocCommands {
public:
    static bool Save(CMireltaApp& app, CMireltaDoc& doc);
    static bool SaveAs(CMireltaApp& app, CMireltaDoc& doc);
    static void Close(CMireltaApp& app, CMireltaDoc& doc);
    // Before the document's last window closes: asks "Save changes to %1?"
    // when it was changed; false when the user cancels (or the save failed).
    static bool SaveModified(CMireltaApp& app, CMireltaDoc& doc);
    // File > Send: the document's file attached to a new message of the
    // desktop's mail program, after asking to save a changed document.
    static void Send(CMireltaApp& app, CMireltaDoc& doc);
    // A mail helper is installed and the document has frames to send.
    static bool CanSend(const CMireltaDoc& doc);
};
