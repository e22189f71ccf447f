// Where a command can be carried out, in the order the framework asks: the
// active view, its document, the main frame, the application. View and
// document are null while no document window is active.
#pragma once

class CMireltaApp;
class CMainFrame;
class CMireltaView;
class CMireltaDoc;

enum class CmdTarget { View, Document, Frame, App };

struct CommandTargets {
    CMireltaApp* app = nullptr;
    CMainFrame* frame = nullptr;
    CMireltaView* view = nullptr;
    CMireltaDoc* doc = nullptr;
};
