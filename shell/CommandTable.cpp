/*
 * Holds the program's commands as data: each row joins a menu place, texts, shortcuts and a target
 * with small functions that run the command, decide whether it is enabled and decide whether it is
 * checked. CCommandManager builds menus, buttons and shortcuts from the rows and calls those
 * functions with the current targets. The texts stay English here and are marked for translation;
 * CommandContext and MenuTitles supply what is needed to translate them later. Table and tool-bar
 * layouts are built on first use and then stay unchanged, so pointers and references to them
 * remain valid.
 */
#include "CommandTable.h"

#include <QtGlobal>

#include <algorithm>

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocCommands.h"
#include "ExportTracksDlg.h"
#include "GoToTimeDlg.h"
#include "LoudnessDlg.h"
#include "MainFrame.h"
#include "MarkerCommands.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "RecentFileList.h"
#include "SilenceMarkersDlg.h"
#include "ViewPrinting.h"

namespace
{

using T = const CommandTargets&;
// The target column tells the manager which pointers must be set before it calls a row's
// functions. V stands for a view together with its document, so the rules of V rows may read
// t.view and t.doc without a check; undo, for example, asks t.doc for its undo count.
constexpr CmdTarget V = CmdTarget::View;
// D promises a document but no view. The rules of D rows therefore read t.doc alone, and a rule
// such as HasRange, which reads t.view, would dereference null in a D row when no view is active.
constexpr CmdTarget D = CmdTarget::Document;
// F is for commands of the main window, which work without a document: the bars, the wave display,
// the colours and the help. Their rules read t.frame alone.
constexpr CmdTarget F = CmdTarget::Frame;
// Separator rows carry A too, but merely to fill the column: their id is 0, and the manager skips
// such rows before it looks at the target.
constexpr CmdTarget A = CmdTarget::App;

// Rule of the two pane commands, which also have a null handler. Either of the two is enough to
// keep an action disabled in UpdateStates, and Execute refuses a row without a handler before it
// asks for targets.
bool Never(T)
{
    return false;
}

// The table uses this negated. Stop and pause are enabled in every state but PLAY_STOPPED, so
// pause stays enabled while playback is paused, and the same command can then resume it.
bool Stopped(T t)
{
    return t.view->GetPlayState() == PLAY_STOPPED;
}

// For commands that need a selected range: clear unselected, unselect, fade in and out, and the
// fade level steps. Cut, copy and erase do not use it; they have no rule and are enabled as soon
// as there is a view. Needs t.view, so it fits V rows only.
bool HasRange(T t)
{
    return t.view->HasSelectionRange();
}

// Shared by the V rows that fit the view or move the play head. It reads the document alone, so it
// would fit D rows as well; several of those write the same test as a lambda.
bool HasFrames(T t)
{
    return t.doc->HasFrames();
}

// Rule of autofade and delete fade, which ask for frames as well as a range, where the plain fades
// ask for a range alone. The order of the two tests does not matter, since a V row has both
// pointers set.
bool HasFramesAndRange(T t)
{
    return t.doc->HasFrames() && t.view->HasSelectionRange();
}

// The document reports playback to its first view only.
bool FirstView(T t)
{
    // Gates the commands that start playback, so they are grey in the second window of a document.
    // Play/stop combines it with the play state: when something plays it is enabled in order to
    // stop, and when nothing plays it is enabled only where playback may start.
    return t.view->IsFirstViewOfDocument();
}

// The selection, or the whole document when nothing is selected.
LevelRange LevelTarget(T t)
{
    // Both ends of the range are inclusive, hence the minus 1: a document of 500 frames gives 0 to
    // 499. A document without frames would give 0 to -1, so the rows that call this must have a
    // rule that demands frames; measure, normalise and change gain all do.
    if (!t.view->HasSelectionRange())
        return {0, t.doc->GetFrameCount() - 1};
    // The selection's start can lie behind its end, so the two are put in order here: a start of
    // 300 and an end of 120 give 120 to 300. The dialogs can then rely on the first value being
    // the lower one.
    return {std::min(t.view->GetSelStart(), t.view->GetSelEnd()), std::max(t.view->GetSelStart(), t.view->GetSelEnd())};
}

// Asks the document for its play request and not the view for its play state, as Stopped does, so
// the answer is the same in each window of the document. Measure and normalise use it and are grey
// during playback. Change gain asks for frames alone and stays enabled.
bool HasFramesAndStopped(T t)
{
    return t.doc->HasFrames() && t.doc->GetPlayRequestStatus() == 0;
}

// Cascade, tile and arrange have nothing to work on without document windows. The question goes to
// the main window, so these rows have the target F and work without an active document.
bool HasChildren(T t)
{
    return t.frame->HasChildren();
}

// Rows are filled by position: menu path, id, text, prompt, tool tip, keys, bar, target, handler,
// enabled rule, checked rule, and a last flag for an action created disabled, which autofade alone
// sets. A null enabled rule means enabled whenever the target exists. A null checked rule means
// the action is not checkable at all. The lambdas capture nothing and get everything through the
// targets, so the table can be built before any window or document exists.
std::vector<CommandRow> MakeTable()
{
    // Menu places; each part of a path is translated on its own (MenuTitles).
    const char* file = "&File";
    // These paths serve as keys as well as titles. A menu's path, ampersand included, is what
    // CCommandManager::Menu looks up, its parts must be listed in MenuTitles, and its first part
    // must be listed in CommandContext. A changed path has to change in all of these places, or
    // the menu or its commands lose their translation.
    const char* edit = "&Edit";
    // Most rows of this menu share one handler and pass it their own command id, for instance
    // ToggleBar(ID_VIEW_ZOOMBAR) with IsBarVisible(ID_VIEW_ZOOMBAR). The ids in both lambdas must
    // match the row's id, or the check mark follows a different bar than the one the command
    // toggles. SetWaveDisplay and IsWaveDisplay pair up in the same way; the logarithmic scale is
    // enabled only while the waveform is shown.
    const char* view = "&View";
    // Zoom in and out call the same method with 1 and -1. Each has its own rule for the end of its
    // direction, so at the closest zoom only zoom in turns grey.
    const char* zoom = "&Zoom";
    // Each row that plays a part of the document is checked when the view's play state equals that
    // row's constant, so at most one of them is checked at a time. While paused the state is
    // PLAY_PAUSED, and the check moves from the mode to the pause command. Loop mode is a flag of
    // its own and can be checked along with any of them.
    const char* play = "&Play";
    // The marker kinds are numbers: 0 for cue in, 1 for cue out and 2 for a plain marker. The menu
    // lists them as 0, 2, 1, so a kind cannot be derived from a row's place. The kind belongs to
    // the main window and is shared by all views; the set command reads it at the moment it places
    // a marker at the play head.
    const char* marker = "&Marker";
    // The underlined letter is A, as F already opens the File menu. The curve commands are
    // numbered from 1 in the texts but from 0 in the calls: "curve 1" sets fade curve 0 and "curve
    // 4" sets fade curve 3. The curve is kept in the document, so two windows of one document show
    // the same check.
    const char* fade = "F&ade";
    // New window needs a document to open a second view of; the rows that arrange windows need
    // just the main window and at least one child.
    const char* window = "&Window";
    // A slash nests menus. This path is the first of the colour paths to occur in the rows, so
    // MenuFor creates "&Colors" on the menu bar on the way to "&Audio".
    const char* colorsAudio = "&Colors/&Audio";
    const char* colorsSelection = "&Colors/&Selection";
    // Rows with this path come after those of the two submenus, so the menu lists Audio,
    // Selection, then the play header and cut edge commands. All colour rows hand their id to
    // OnColor, which has to tell from it which colour is meant.
    const char* colors = "&Colors";
    const char* help = "&Help";
    // The submenu appears where its first row stands: after the separator in the Help menu and
    // before the About command. Moving that row moves the whole submenu.
    const char* helpWww = "&Help/&WWW";

    // Row order is what the user sees: entries appear in a menu in this order, and a menu takes
    // its place on the menu bar when its first row is met. A row with id 0 is a separator, for
    // which only the menu path counts. Each other id must occur once, and so must each key: Qt
    // treats a sequence shared by two enabled actions as ambiguous and triggers neither. The
    // context in QT_TRANSLATE_NOOP must be the one CommandContext returns for the row, or the text
    // stays English.
    return {
        // File
        {file, ID_FILE_NEW, QT_TRANSLATE_NOOP("File", "&New"), QT_TRANSLATE_NOOP("File", "Create a new document"),
         QT_TRANSLATE_NOOP("File", "New"), "Ctrl+N", BAR_TOOL, A, [](T t) { t.app->OnFileNew(); }, nullptr, nullptr},
        {file, ID_FILE_OPEN, QT_TRANSLATE_NOOP("File", "&Open..."),
         QT_TRANSLATE_NOOP("File", "Open an existing document"), QT_TRANSLATE_NOOP("File", "Open"), "Ctrl+O", BAR_TOOL,
         A, [](T t) { t.app->OnFileOpen(); }, nullptr, nullptr},
        {file, ID_FILE_CLOSE, QT_TRANSLATE_NOOP("File", "&Close"),
         QT_TRANSLATE_NOOP("File", "Close the active document"), QT_TRANSLATE_NOOP("File", "Close"), nullptr, 0, D,
         [](T t) { CDocCommands::Close(*t.app, *t.doc); }, nullptr, nullptr},
        {file, ID_FILE_SAVE, QT_TRANSLATE_NOOP("File", "&Save"), QT_TRANSLATE_NOOP("File", "Save the active document"),
         QT_TRANSLATE_NOOP("File", "Save"), "Ctrl+S", BAR_TOOL, D, [](T t) { CDocCommands::Save(*t.app, *t.doc); },
         [](T t) { return t.doc->HasFrames(); }, nullptr},
        {file, ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("File", "Save &As..."),
         QT_TRANSLATE_NOOP("File", "Save the active document with a new name"), QT_TRANSLATE_NOOP("File", "Save As"),
         nullptr, 0, D, [](T t) { CDocCommands::SaveAs(*t.app, *t.doc); }, [](T t) { return t.doc->HasFrames(); },
         nullptr},
        {file, ID_FILE_EXPORT_TRACKS, QT_TRANSLATE_NOOP("File", "&Export tracks..."),
         QT_TRANSLATE_NOOP("File", "Save the tracks the markers make as files of their own"),
         QT_TRANSLATE_NOOP("File", "Export tracks"), nullptr, 0, D,
         [](T t) { CExportTracksDlg::Run(*t.doc, t.frame); }, [](T t) { return t.doc->HasFrames(); }, nullptr},
        {file, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {file, ID_FILE_PRINT, QT_TRANSLATE_NOOP("File", "&Print..."),
         QT_TRANSLATE_NOOP("File", "Print the active document"), QT_TRANSLATE_NOOP("File", "Print"), "Ctrl+P", BAR_TOOL,
         V, [](T t) { CViewPrinting::Print(*t.view, t.frame); }, nullptr, nullptr},
        {file, ID_FILE_PRINT_PREVIEW, QT_TRANSLATE_NOOP("File", "Print Pre&view"),
         QT_TRANSLATE_NOOP("File", "Display full pages"), QT_TRANSLATE_NOOP("File", "Print Preview"), nullptr, 0, V,
         [](T t) { CViewPrinting::PrintPreview(*t.view, t.frame); }, nullptr, nullptr},
        {file, ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("File", "P&rint Setup..."),
         QT_TRANSLATE_NOOP("File", "Change the printer and printing options"), QT_TRANSLATE_NOOP("File", "Print Setup"),
         nullptr, 0, A, [](T t) { CViewPrinting::PrintSetup(t.frame); }, nullptr, nullptr},
        {file, ID_CONFIGURATION, QT_TRANSLATE_NOOP("File", "Configuration..."),
         QT_TRANSLATE_NOOP("File", "Change common parameter"), QT_TRANSLATE_NOOP("File", "Change configuration"),
         nullptr, 0, A, [](T t) { t.app->OnConfiguration(); }, nullptr, nullptr},
        {file, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        // Greyed where the desktop has no mail helper (xdg-email).
        {file, ID_FILE_SEND_MAIL, QT_TRANSLATE_NOOP("File", "Sen&d..."),
         QT_TRANSLATE_NOOP("File", "Send the active document through electronic mail"),
         QT_TRANSLATE_NOOP("File", "Send Mail"), nullptr, 0, D, [](T t) { CDocCommands::Send(*t.app, *t.doc); },
         [](T t) { return CDocCommands::CanSend(*t.doc); }, nullptr},
        {file, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        // The recent-file list takes this place when it holds files.
        {file, ID_FILE_MRU_FILE1, QT_TRANSLATE_NOOP("File", "Recent File"),
         QT_TRANSLATE_NOOP("File", "Open this document"), nullptr, nullptr, 0, A,
         [](T t) { t.app->OnOpenRecentFile(0); }, [](T t) { return t.app->RecentFiles().GetSize() > 0; }, nullptr},
        {file, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {file, ID_APP_EXIT, QT_TRANSLATE_NOOP("File", "E&xit"),
         QT_TRANSLATE_NOOP("File", "Quit the application; prompts to save documents"),
         QT_TRANSLATE_NOOP("File", "Exit"), nullptr, 0, A, [](T t) { t.app->OnAppExit(); }, nullptr, nullptr},

        // Edit
        {edit, ID_EDIT_UNDO, QT_TRANSLATE_NOOP("Edit", "&Undo"), QT_TRANSLATE_NOOP("Edit", "Undo the last action"),
         QT_TRANSLATE_NOOP("Edit", "Undo"), "Ctrl+Z;Alt+Backspace", BAR_TOOL, V, [](T t) { t.view->OnEditUndo(); },
         [](T t) { return t.doc->GetUndoCount() > 0; }, nullptr},
        {edit, ID_EDIT_REDO, QT_TRANSLATE_NOOP("Edit", "&Redo"),
         QT_TRANSLATE_NOOP("Edit", "Redo the last action that was undone"), QT_TRANSLATE_NOOP("Edit", "Redo"),
         "Ctrl+Y;Ctrl+Shift+Z", BAR_TOOL, V, [](T t) { t.view->OnEditRedo(); },
         [](T t) { return t.doc->GetRedoCount() > 0; }, nullptr},
        {edit, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {edit, ID_EDIT_CUT, QT_TRANSLATE_NOOP("Edit", "Cu&t"),
         QT_TRANSLATE_NOOP("Edit", "Cut the selection and put it on the Clipboard"), QT_TRANSLATE_NOOP("Edit", "Cut"),
         "Ctrl+X;Shift+Del", BAR_TOOL, V, [](T t) { t.view->OnEditCut(); }, nullptr, nullptr},
        {edit, ID_EDIT_COPY, QT_TRANSLATE_NOOP("Edit", "&Copy"),
         QT_TRANSLATE_NOOP("Edit", "Copy the selection and put it on the Clipboard"), QT_TRANSLATE_NOOP("Edit", "Copy"),
         "Ctrl+C;Ctrl+Ins", BAR_TOOL, V, [](T t) { t.view->OnEditCopy(); }, nullptr, nullptr},
        {edit, ID_EDIT_PASTE, QT_TRANSLATE_NOOP("Edit", "&Paste"),
         QT_TRANSLATE_NOOP("Edit", "Insert Clipboard contents"), QT_TRANSLATE_NOOP("Edit", "Paste"), "Ctrl+V;Shift+Ins",
         BAR_TOOL, V, [](T t) { t.view->OnEditPaste(); }, nullptr, nullptr},
        {edit, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {edit, ID_EDIT_CLEAR, QT_TRANSLATE_NOOP("Edit", "&Erase selection"),
         QT_TRANSLATE_NOOP("Edit", "Erase the selection"), QT_TRANSLATE_NOOP("Edit", "Erase"), "Del", 0, V,
         [](T t) { t.view->OnEditErase(); }, nullptr, nullptr},
        {edit, ID_EDIT_CLEAR_ALL, QT_TRANSLATE_NOOP("Edit", "C&lear unselected"),
         QT_TRANSLATE_NOOP("Edit", "Erase unselected area"), QT_TRANSLATE_NOOP("Edit", "Erase unselected area"),
         nullptr, 0, V, [](T t) { t.view->OnEditEraseOutside(); }, HasRange, nullptr},
        {edit, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {edit, ID_EDIT_UNSELECT, QT_TRANSLATE_NOOP("Edit", "Un&select selection"),
         QT_TRANSLATE_NOOP("Edit", "Unselect selection"), QT_TRANSLATE_NOOP("Edit", "Unselect"), "Esc", 0, V,
         [](T t) { t.view->OnUnselect(); }, HasRange, nullptr},
        {edit, ID_EDIT_SELECT_ALL, QT_TRANSLATE_NOOP("Edit", "Select &all"),
         QT_TRANSLATE_NOOP("Edit", "Select the whole document"), QT_TRANSLATE_NOOP("Edit", "Select all"), "Ctrl+A", 0,
         V, [](T t) { t.view->SelectAll(); }, [](T t) { return t.doc->HasFrames(); }, nullptr},
        {edit, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {edit, ID_EDIT_GOTO_TIME, QT_TRANSLATE_NOOP("Edit", "&Go to time..."),
         QT_TRANSLATE_NOOP("Edit", "Move the play head to a time you type"), QT_TRANSLATE_NOOP("Edit", "Go to time"),
         "Ctrl+G", 0, V, [](T t) { CGoToTimeDlg::Run(*t.view, t.frame); }, [](T t) { return t.doc->HasFrames(); },
         nullptr},

        // View
        {view, ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("View", "&Toolbar"),
         QT_TRANSLATE_NOOP("View", "Show or hide the toolbar"), QT_TRANSLATE_NOOP("View", "Toggle toolBar"), nullptr, 0,
         F, [](T t) { t.frame->ToggleBar(ID_VIEW_TOOLBAR); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_TOOLBAR); }},
        {view, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {view, ID_VIEW_PLAYBAR, QT_TRANSLATE_NOOP("View", "&Playbar"),
         QT_TRANSLATE_NOOP("View", "Show or hide the playbar"), QT_TRANSLATE_NOOP("View", "Toggle playbar"), nullptr, 0,
         F, [](T t) { t.frame->ToggleBar(ID_VIEW_PLAYBAR); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_PLAYBAR); }},
        {view, ID_VIEW_ZOOMBAR, QT_TRANSLATE_NOOP("View", "&Zoombar"),
         QT_TRANSLATE_NOOP("View", "Show or hide the zoombar"), QT_TRANSLATE_NOOP("View", "Toggle zoombar"), nullptr, 0,
         F, [](T t) { t.frame->ToggleBar(ID_VIEW_ZOOMBAR); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_ZOOMBAR); }},
        {view, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {view, ID_VIEW_AUDIOBAR, QT_TRANSLATE_NOOP("View", "&Audiobar"),
         QT_TRANSLATE_NOOP("View", "Show or hide the audiobar"), QT_TRANSLATE_NOOP("View", "Toggle audiobar"), nullptr,
         0, F, [](T t) { t.frame->ToggleBar(ID_VIEW_AUDIOBAR); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_AUDIOBAR); }},
        {view, ID_VIEW_INFOBAR, QT_TRANSLATE_NOOP("View", "&Infobar"),
         QT_TRANSLATE_NOOP("View", "Show or hide the infobar"), QT_TRANSLATE_NOOP("View", "Toggle infobar"), nullptr, 0,
         F, [](T t) { t.frame->ToggleBar(ID_VIEW_INFOBAR); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_INFOBAR); }},
        {view, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {view, ID_VIEW_MARKERBAR, QT_TRANSLATE_NOOP("View", "&Markerbar"),
         QT_TRANSLATE_NOOP("View", "Show or hide the markerbar"), QT_TRANSLATE_NOOP("View", "Toggle markerbar"),
         nullptr, 0, F, [](T t) { t.frame->ToggleBar(ID_VIEW_MARKERBAR); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_MARKERBAR); }},
        {view, ID_VIEW_FIT_LEVELS, QT_TRANSLATE_NOOP("View", "Fit &levels"),
         QT_TRANSLATE_NOOP("View", "Fit the level window to the document's lowest and highest levels"),
         QT_TRANSLATE_NOOP("View", "Fit levels"), nullptr, 0, V, [](T t) { t.view->FitLevels(); }, HasFrames,
         nullptr},
        // Ctrl+F: the key other editors give to fitting the width.
        {view, ID_VIEW_FIT_ZOOM, QT_TRANSLATE_NOOP("View", "Fit &document"),
         QT_TRANSLATE_NOOP("View", "Show the whole document in the window's width"),
         QT_TRANSLATE_NOOP("View", "Fit document"), "Ctrl+F", 0, V, [](T t) { t.view->ZoomFit(); }, HasFrames,
         [](T t) { return t.view->IsFit(); }},
        {view, ID_VIEW_TIME_RULER, QT_TRANSLATE_NOOP("View", "Time &ruler"),
         QT_TRANSLATE_NOOP("View", "Show or hide the time ruler above the levels"),
         QT_TRANSLATE_NOOP("View", "Toggle time ruler"), nullptr, 0, F,
         [](T t) { t.frame->ToggleBar(ID_VIEW_TIME_RULER); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_TIME_RULER); }},
        {view, ID_VIEW_FADEBAR, QT_TRANSLATE_NOOP("View", "&Fadebar"),
         QT_TRANSLATE_NOOP("View", "Show or hide the fadebar"), QT_TRANSLATE_NOOP("View", "Toggle fadebar"), nullptr, 0,
         F, [](T t) { t.frame->ToggleBar(ID_VIEW_FADEBAR); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_FADEBAR); }},
        {view, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {view, ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("View", "&Statusbar"),
         QT_TRANSLATE_NOOP("View", "Show or hide the statusbar"), QT_TRANSLATE_NOOP("View", "Toggle statusbar"),
         nullptr, 0, F, [](T t) { t.frame->ToggleBar(ID_VIEW_STATUS_BAR); }, nullptr,
         [](T t) { return t.frame->IsBarVisible(ID_VIEW_STATUS_BAR); }},
        {view, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {view, ID_VIEW_WAVEFORM, QT_TRANSLATE_NOOP("View", "&Waveform"),
         QT_TRANSLATE_NOOP("View", "Draw the decoded sound"), QT_TRANSLATE_NOOP("View", "Waveform"), nullptr, 0, F,
         [](T t) { t.frame->SetWaveDisplay(ID_VIEW_WAVEFORM); }, nullptr,
         [](T t) { return t.frame->IsWaveDisplay(ID_VIEW_WAVEFORM); }},
        {view, ID_VIEW_LEVEL_BARS, QT_TRANSLATE_NOOP("View", "&Level bars"),
         QT_TRANSLATE_NOOP("View", "Draw each frame's level as a bar"), QT_TRANSLATE_NOOP("View", "Level bars"),
         nullptr, 0, F, [](T t) { t.frame->SetWaveDisplay(ID_VIEW_LEVEL_BARS); }, nullptr,
         [](T t) { return t.frame->IsWaveDisplay(ID_VIEW_LEVEL_BARS); }},
        {view, ID_VIEW_LOG_SCALE, QT_TRANSLATE_NOOP("View", "Lo&garithmic scale"),
         QT_TRANSLATE_NOOP("View", "Scale the waveform in decibels down to -60 dBFS, so that quiet sound shows"),
         QT_TRANSLATE_NOOP("View", "Logarithmic scale"), nullptr, 0, F,
         [](T t) { t.frame->SetWaveDisplay(ID_VIEW_LOG_SCALE); },
         [](T t) { return t.frame->IsWaveDisplay(ID_VIEW_WAVEFORM); },
         [](T t) { return t.frame->IsWaveDisplay(ID_VIEW_LOG_SCALE); }},
        {view, ID_VIEW_OVERVIEW, QT_TRANSLATE_NOOP("View", "&Overview"),
         QT_TRANSLATE_NOOP("View", "Show or hide the whole file above each window"),
         QT_TRANSLATE_NOOP("View", "Toggle overview"), nullptr, 0, F,
         [](T t) { t.frame->SetWaveDisplay(ID_VIEW_OVERVIEW); }, nullptr,
         [](T t) { return t.frame->IsWaveDisplay(ID_VIEW_OVERVIEW); }},

        // Zoom
        // The play head keeps its place on screen.
        {zoom, ID_ZOOM_IN, QT_TRANSLATE_NOOP("Zoom", "&in"), QT_TRANSLATE_NOOP("Zoom", "Zoom in"),
         QT_TRANSLATE_NOOP("Zoom", "zoom in"), "Ctrl+Right", BAR_ZOOM, V, [](T t) { t.view->ZoomAtHead(1); },
         [](T t) { return !t.view->IsZoomInDisabled(); }, nullptr},
        {zoom, ID_ZOOM_NORMAL, QT_TRANSLATE_NOOP("Zoom", "&normal"), QT_TRANSLATE_NOOP("Zoom", "Normal"),
         QT_TRANSLATE_NOOP("Zoom", "normal"), "Ctrl+Down", BAR_ZOOM, V, [](T t) { t.view->ZoomNormal(); }, nullptr,
         nullptr},
        {zoom, ID_ZOOM_OUT, QT_TRANSLATE_NOOP("Zoom", "&out"), QT_TRANSLATE_NOOP("Zoom", "Zoom out"),
         QT_TRANSLATE_NOOP("Zoom", "zoom out"), "Ctrl+Left", BAR_ZOOM, V, [](T t) { t.view->ZoomAtHead(-1); },
         [](T t) { return !t.view->IsZoomOutDisabled(); }, nullptr},

        // Play
        {play, ID_PLAY_TO_SELECTION, QT_TRANSLATE_NOOP("Play", "from &beginning"),
         QT_TRANSLATE_NOOP("Play", "Play audio from beginning to selected area"),
         QT_TRANSLATE_NOOP("Play", "Play audio from beginning to selected area"), "Ctrl+F1", BAR_PLAY, V,
         [](T t) { t.view->PlayToSelection(); }, FirstView,
         [](T t) { return t.view->GetPlayState() == PLAY_TO_SELECTION; }},
        {play, ID_PLAY_BEHIND_SELECTION, QT_TRANSLATE_NOOP("Play", "be&hind selection"),
         QT_TRANSLATE_NOOP("Play", "Play audio from end of selected area"),
         QT_TRANSLATE_NOOP("Play", "Play audio from end of selected area"), "Ctrl+F2", BAR_PLAY, V,
         [](T t) { t.view->PlayBehindSelection(); }, FirstView,
         [](T t) { return t.view->GetPlayState() == PLAY_BEHIND_SELECTION; }},
        {play, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {play, ID_PLAY_SELECTION, QT_TRANSLATE_NOOP("Play", "&selected"),
         QT_TRANSLATE_NOOP("Play", "Play selected audio"), QT_TRANSLATE_NOOP("Play", "Play selected audio"), "Ctrl+F3",
         BAR_PLAY, V, [](T t) { t.view->PlaySelection(); }, FirstView,
         [](T t) { return t.view->GetPlayState() == PLAY_SELECTION; }},
        {play, ID_PLAY_AROUND_SELECTION, QT_TRANSLATE_NOOP("Play", "&unselected"),
         QT_TRANSLATE_NOOP("Play", "Play a few seconds before and after selected audio"),
         QT_TRANSLATE_NOOP("Play", "Play a few seconds before and after selected audio"), "Ctrl+F4", BAR_PLAY, V,
         [](T t) { t.view->PlayAroundSelection(); }, FirstView,
         [](T t) { return t.view->GetPlayState() == PLAY_AROUND_SELECTION; }},
        {play, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {play, ID_PLAY_FROM_HEAD, QT_TRANSLATE_NOOP("Play", "from &position"),
         QT_TRANSLATE_NOOP("Play", "Play audio from actual header position"),
         QT_TRANSLATE_NOOP("Play", "Play audio from actual header position"), "Ctrl+F5", BAR_PLAY, V,
         [](T t) { t.view->PlayFromHead(); }, FirstView,
         [](T t) { return t.view->GetPlayState() == PLAY_FROM_HEAD; }},
        // Space: what people who edit audio expect of the bar key.
        {play, ID_PLAY_OR_STOP, QT_TRANSLATE_NOOP("Play", "play/s&top"),
         QT_TRANSLATE_NOOP("Play", "Play audio from actual header position, or stop it"),
         QT_TRANSLATE_NOOP("Play", "Play or stop audio"), "Space", 0, V, [](T t) { t.view->PlayOrStop(); },
         [](T t) { return !Stopped(t) || FirstView(t); }, nullptr},
        {play, ID_PLAY_ALL, QT_TRANSLATE_NOOP("Play", "&complete"), QT_TRANSLATE_NOOP("Play", "Play audio"),
         QT_TRANSLATE_NOOP("Play", "Play audio"), "Ctrl+F6", BAR_PLAY, V,
         [](T t) { t.view->PlayAll(); }, FirstView,
         [](T t) { return t.view->GetPlayState() == PLAY_ALL; }},
        {play, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {play, ID_PLAY_STOP, QT_TRANSLATE_NOOP("Play", "st&op"), QT_TRANSLATE_NOOP("Play", "Stop audio"),
         QT_TRANSLATE_NOOP("Play", "Stop audio"), "Ctrl+F7", BAR_PLAY, V, [](T t) { t.view->Stop(); },
         [](T t) { return !Stopped(t); },
         nullptr},
        {play, ID_PLAY_PAUSE, QT_TRANSLATE_NOOP("Play", "p&ause"), QT_TRANSLATE_NOOP("Play", "Pause audio"),
         QT_TRANSLATE_NOOP("Play", "Pause audio"), "Ctrl+F8", BAR_PLAY, V, [](T t) { t.view->PauseResume(); },
         [](T t) { return !Stopped(t); },
         [](T t) { return t.view->GetPlayState() == PLAY_PAUSED; }},
        {play, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {play, ID_PLAY_LOOP, QT_TRANSLATE_NOOP("Play", "&loop mode"), QT_TRANSLATE_NOOP("Play", "Toggle loop mode"),
         QT_TRANSLATE_NOOP("Play", "Toggle loop mode"), "Ctrl+F9", BAR_PLAY, V, [](T t) { t.view->ToggleLoopMode(); },
         nullptr, [](T t) { return t.view->IsLoopMode(); }},

        // Marker
        {marker, ID_MARKER_SET, QT_TRANSLATE_NOOP("Marker", "&Set"),
         QT_TRANSLATE_NOOP("Marker", "Set marker on actual play position"),
         QT_TRANSLATE_NOOP("Marker", "Set marker on actual play position"), "Ctrl+Up", BAR_MARKER, V,
         [](T t) { t.view->AddMarkerAt(t.view->GetPlayHead(), t.frame->MarkerKind()); }, nullptr, nullptr},
        {marker, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {marker, ID_MARKER_CUE_IN, QT_TRANSLATE_NOOP("Marker", "Cue &in"), QT_TRANSLATE_NOOP("Marker", "cue in mode"),
         QT_TRANSLATE_NOOP("Marker", "cue in mode"), nullptr, BAR_MARKER, V, [](T t) { t.frame->SetMarkerKind(0); },
         nullptr, [](T t) { return t.frame->MarkerKind() == 0; }},
        {marker, ID_MARKER_PLAIN, QT_TRANSLATE_NOOP("Marker", "&Marker"), QT_TRANSLATE_NOOP("Marker", "marker mode"),
         QT_TRANSLATE_NOOP("Marker", "marker mode"), nullptr, BAR_MARKER, V, [](T t) { t.frame->SetMarkerKind(2); },
         nullptr, [](T t) { return t.frame->MarkerKind() == 2; }},
        {marker, ID_MARKER_CUE_OUT, QT_TRANSLATE_NOOP("Marker", "Cue &out"),
         QT_TRANSLATE_NOOP("Marker", "cue out mode"), QT_TRANSLATE_NOOP("Marker", "cue out mode"), nullptr, BAR_MARKER,
         V, [](T t) { t.frame->SetMarkerKind(1); }, nullptr, [](T t) { return t.frame->MarkerKind() == 1; }},
        {marker, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {marker, ID_MARKER_IMPORT, QT_TRANSLATE_NOOP("Marker", "&Import markers..."),
         QT_TRANSLATE_NOOP("Marker", "Add markers from a cue sheet or a label file"),
         QT_TRANSLATE_NOOP("Marker", "Import markers"), nullptr, 0, D,
         [](T t) { CMarkerCommands::Import(*t.app, *t.doc); }, [](T t) { return t.doc->HasFrames(); }, nullptr},
        {marker, ID_MARKER_EXPORT, QT_TRANSLATE_NOOP("Marker", "&Export markers..."),
         QT_TRANSLATE_NOOP("Marker", "Write the markers to a cue sheet or a label file"),
         QT_TRANSLATE_NOOP("Marker", "Export markers"), nullptr, 0, D,
         [](T t) { CMarkerCommands::Export(*t.app, *t.doc); }, [](T t) { return t.doc->GetMarkerCount() > 0; },
         nullptr},
        {marker, ID_MARKER_AT_SILENCES, QT_TRANSLATE_NOOP("Marker", "Markers at si&lences..."),
         QT_TRANSLATE_NOOP("Marker", "Set a marker in every silence between tracks"),
         QT_TRANSLATE_NOOP("Marker", "Markers at silences"), nullptr, 0, D,
         [](T t) { CSilenceMarkersDlg::Run(*t.doc, t.frame); }, [](T t) { return t.doc->HasFrames(); }, nullptr},

        // Fade
        {fade, ID_FADE_IN, QT_TRANSLATE_NOOP("Fade", "&in"), QT_TRANSLATE_NOOP("Fade", "fade in"),
         QT_TRANSLATE_NOOP("Fade", "fade in"), "Ctrl+Shift+F1", BAR_FADE, V, [](T t) { t.view->OnFadeIn(); }, HasRange,
         nullptr},
        {fade, ID_FADE_OUT, QT_TRANSLATE_NOOP("Fade", "&out"), QT_TRANSLATE_NOOP("Fade", "fade out"),
         QT_TRANSLATE_NOOP("Fade", "fade out"), "Ctrl+Shift+F2", BAR_FADE, V, [](T t) { t.view->OnFadeOut(); },
         HasRange, nullptr},
        {fade, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {fade, ID_FADE_AUTO, QT_TRANSLATE_NOOP("Fade", "&auto"), QT_TRANSLATE_NOOP("Fade", "autofade"),
         QT_TRANSLATE_NOOP("Fade", "autofade"), "Ctrl+Shift+F3", BAR_FADE, V, [](T t) { t.view->OnAutoFade(); },
         HasFramesAndRange, nullptr, true},
        {fade, ID_FADE_DELETE, QT_TRANSLATE_NOOP("Fade", "&delete"), QT_TRANSLATE_NOOP("Fade", "delete fade"),
         QT_TRANSLATE_NOOP("Fade", "delete fade"), "Ctrl+Shift+F4", BAR_FADE, V, [](T t) { t.view->OnClearFade(); },
         HasFramesAndRange, nullptr},
        {fade, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {fade, ID_FADE_CURVE1, QT_TRANSLATE_NOOP("Fade", "curve &1"), QT_TRANSLATE_NOOP("Fade", "fadecurve 1"),
         QT_TRANSLATE_NOOP("Fade", "fadecurve 1"), "Ctrl+Shift+F5", BAR_FADE, V, [](T t) { t.doc->SetFadeCurve(0); },
         nullptr, [](T t) { return t.doc->IsFadeCurve(0); }},
        {fade, ID_FADE_CURVE2, QT_TRANSLATE_NOOP("Fade", "curve &2"), QT_TRANSLATE_NOOP("Fade", "fadecurve 2"),
         QT_TRANSLATE_NOOP("Fade", "fadecurve 2"), "Ctrl+Shift+F6", BAR_FADE, V, [](T t) { t.doc->SetFadeCurve(1); },
         nullptr, [](T t) { return t.doc->IsFadeCurve(1); }},
        {fade, ID_FADE_CURVE3, QT_TRANSLATE_NOOP("Fade", "curve &3"), QT_TRANSLATE_NOOP("Fade", "fadecurve 3"),
         QT_TRANSLATE_NOOP("Fade", "fadecurve 3"), "Ctrl+Shift+F7", BAR_FADE, V, [](T t) { t.doc->SetFadeCurve(2); },
         nullptr, [](T t) { return t.doc->IsFadeCurve(2); }},
        {fade, ID_FADE_CURVE4, QT_TRANSLATE_NOOP("Fade", "curve 4"), QT_TRANSLATE_NOOP("Fade", "fadecurve 4"),
         QT_TRANSLATE_NOOP("Fade", "fadecurve 4"), "Ctrl+Shift+F8", BAR_FADE, V, [](T t) { t.doc->SetFadeCurve(3); },
         nullptr, [](T t) { return t.doc->IsFadeCurve(3); }},
        {fade, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {fade, ID_FADE_DOWN, QT_TRANSLATE_NOOP("Fade", "do&wn"), QT_TRANSLATE_NOOP("Fade", "fadelevel down"),
         QT_TRANSLATE_NOOP("Fade", "fadelevel down"), "Shift+PgDown", BAR_FADE, V,
         [](T t) { t.view->OnFadeLevelDown(); }, HasRange, nullptr},
        {fade, ID_FADE_UP, QT_TRANSLATE_NOOP("Fade", "&up"), QT_TRANSLATE_NOOP("Fade", "fadelevel up"),
         QT_TRANSLATE_NOOP("Fade", "fadelevel up"), "Shift+PgUp", BAR_FADE, V, [](T t) { t.view->OnFadeLevelUp(); },
         HasRange, nullptr},
        {fade, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {fade, ID_LEVEL_MEASURE, QT_TRANSLATE_NOOP("Fade", "&Measure loudness..."),
         QT_TRANSLATE_NOOP("Fade", "Measure the loudness of the selection, or of the whole file (EBU R 128)"),
         QT_TRANSLATE_NOOP("Fade", "Measure loudness"), nullptr, 0, V,
         [](T t) { CLoudnessDlg::Run(*t.doc, LevelTarget(t), t.frame); }, HasFramesAndStopped, nullptr},
        {fade, ID_LEVEL_NORMALISE, QT_TRANSLATE_NOOP("Fade", "&Normalise..."),
         QT_TRANSLATE_NOOP("Fade", "Bring the selection, or the whole file, to a target loudness in gain steps"),
         QT_TRANSLATE_NOOP("Fade", "Normalise"), nullptr, 0, V,
         [](T t) { CNormaliseDlg::Run(*t.doc, LevelTarget(t), t.frame); }, HasFramesAndStopped, nullptr},
        {fade, ID_LEVEL_GAIN, QT_TRANSLATE_NOOP("Fade", "Change &gain..."),
         QT_TRANSLATE_NOOP("Fade", "Raise or lower the selection, or the whole file, in gain steps of 1.5 dB"),
         QT_TRANSLATE_NOOP("Fade", "Change gain"), nullptr, 0, V,
         [](T t) { CGainDlg::Run(*t.doc, LevelTarget(t), t.frame); }, [](T t) { return t.doc->HasFrames(); },
         nullptr},

        // Window; the list of open windows follows these.
        {window, ID_WINDOW_NEW, QT_TRANSLATE_NOOP("Window", "&New Window"),
         QT_TRANSLATE_NOOP("Window", "Open another window for the active document"),
         QT_TRANSLATE_NOOP("Window", "New Window"), nullptr, 0, D, [](T t) { t.frame->OnWindowNew(); }, nullptr,
         nullptr},
        {window, ID_WINDOW_CASCADE, QT_TRANSLATE_NOOP("Window", "&Cascade"),
         QT_TRANSLATE_NOOP("Window", "Arrange windows so they overlap"), QT_TRANSLATE_NOOP("Window", "Cascade Windows"),
         nullptr, 0, F, [](T t) { t.frame->OnWindowCascade(); }, HasChildren, nullptr},
        {window, ID_WINDOW_TILE, QT_TRANSLATE_NOOP("Window", "&Tile"),
         QT_TRANSLATE_NOOP("Window", "Arrange windows as non-overlapping tiles"),
         QT_TRANSLATE_NOOP("Window", "Tile Windows"), nullptr, 0, F, [](T t) { t.frame->OnWindowTile(); }, HasChildren,
         nullptr},
        {window, ID_WINDOW_ARRANGE, QT_TRANSLATE_NOOP("Window", "&Arrange Icons"),
         QT_TRANSLATE_NOOP("Window", "Arrange icons at the bottom of the window"),
         QT_TRANSLATE_NOOP("Window", "Arrange Icons"), nullptr, 0, F, [](T t) { t.frame->OnWindowArrange(); },
         HasChildren, nullptr},

        // Colors
        {colorsAudio, ID_COLOR_STREAM_AMPLITUDE, QT_TRANSLATE_NOOP("Colors", "&Amplitude"),
         QT_TRANSLATE_NOOP("Colors", "Audio foreground color"), QT_TRANSLATE_NOOP("Colors", "Audio foreground color"),
         nullptr, 0, F, [](T t) { t.frame->OnColor(ID_COLOR_STREAM_AMPLITUDE); }, nullptr, nullptr},
        {colorsAudio, ID_COLOR_STREAM_BACKGROUND, QT_TRANSLATE_NOOP("Colors", "&Background"),
         QT_TRANSLATE_NOOP("Colors", "Audio background color"), QT_TRANSLATE_NOOP("Colors", "Audio background color"),
         nullptr, 0, F, [](T t) { t.frame->OnColor(ID_COLOR_STREAM_BACKGROUND); }, nullptr, nullptr},
        {colorsSelection, ID_COLOR_MARKER_AMPLITUDE, QT_TRANSLATE_NOOP("Colors", "&Amplitude"),
         QT_TRANSLATE_NOOP("Colors", "Selection foreground color"),
         QT_TRANSLATE_NOOP("Colors", "Selection foreground color"), nullptr, 0, F,
         [](T t) { t.frame->OnColor(ID_COLOR_MARKER_AMPLITUDE); }, nullptr, nullptr},
        {colorsSelection, ID_COLOR_MARKER_BACKGROUND, QT_TRANSLATE_NOOP("Colors", "&Background"),
         QT_TRANSLATE_NOOP("Colors", "Selection background color"),
         QT_TRANSLATE_NOOP("Colors", "Selection background color"), nullptr, 0, F,
         [](T t) { t.frame->OnColor(ID_COLOR_MARKER_BACKGROUND); }, nullptr, nullptr},
        {colors, ID_COLOR_PLAYHEAD, QT_TRANSLATE_NOOP("Colors", "&Playheader"),
         QT_TRANSLATE_NOOP("Colors", "Play header color"), QT_TRANSLATE_NOOP("Colors", "Play header color"), nullptr, 0,
         F, [](T t) { t.frame->OnColor(ID_COLOR_PLAYHEAD); }, nullptr, nullptr},
        {colors, ID_COLOR_CUTEDGE, QT_TRANSLATE_NOOP("Colors", "&Cut edges"),
         QT_TRANSLATE_NOOP("Colors", "Cut edge color"), QT_TRANSLATE_NOOP("Colors", "Cut edge color"), nullptr, 0, F,
         [](T t) { t.frame->OnColor(ID_COLOR_CUTEDGE); }, nullptr, nullptr},

        // Help
        {help, ID_HELP_INDEX, QT_TRANSLATE_NOOP("Help", "&Content"), QT_TRANSLATE_NOOP("Help", "Opens Help"),
         QT_TRANSLATE_NOOP("Help", "Help Topics"), nullptr, 0, F, [](T t) { t.frame->OnHelpIndex(); }, nullptr,
         nullptr},
        {help, ID_HELP_FINDER, QT_TRANSLATE_NOOP("Help", "&Topics"), QT_TRANSLATE_NOOP("Help", "List Help topics"),
         QT_TRANSLATE_NOOP("Help", "Help Topics"), nullptr, 0, F, [](T t) { t.frame->OnHelpFinder(); }, nullptr,
         nullptr},
        {help, 0, nullptr, nullptr, nullptr, nullptr, 0, A, nullptr, nullptr, nullptr},
        {helpWww, ID_WEBSITE, QT_TRANSLATE_NOOP("Help", "&Brimvale"), QT_TRANSLATE_NOOP("Help", "Show website"),
         QT_TRANSLATE_NOOP("Help", "website"), nullptr, 0, A, [](T t) { t.app->OnWebsite(); }, nullptr, nullptr},
        {help, ID_APP_ABOUT, QT_TRANSLATE_NOOP("Help", "&About..."),
         QT_TRANSLATE_NOOP("Help", "Display program information, version number and copyright"),
         QT_TRANSLATE_NOOP("Help", "About"), nullptr, BAR_TOOL, A, [](T t) { t.app->OnAppAbout(); }, nullptr, nullptr},

        // Reached by key or tool button only.
        {nullptr, ID_HELP, nullptr, QT_TRANSLATE_NOOP("Keys", "Display help for current task or command"),
         QT_TRANSLATE_NOOP("Keys", "Help"), "F1", 0, F, [](T t) { t.frame->OnHelp(); }, nullptr, nullptr},
        {nullptr, ID_CONTEXT_HELP, nullptr,
         QT_TRANSLATE_NOOP("Keys", "Display help for clicked on buttons, menus and windows"),
         QT_TRANSLATE_NOOP("Keys", "Help"), "Shift+F1", BAR_TOOL, F, [](T t) { t.frame->OnContextHelp(); }, nullptr,
         nullptr},
        // The play head by keyboard; Shift extends the selection from its
        // anchor (not with the Page keys: Shift+Page keys step the fade level).
        {nullptr, ID_HEAD_FIRST, nullptr, QT_TRANSLATE_NOOP("Keys", "Move the play head to the first frame"),
         QT_TRANSLATE_NOOP("Keys", "Play head to start"), "Home", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::First, false); }, HasFrames, nullptr},
        {nullptr, ID_HEAD_LAST, nullptr, QT_TRANSLATE_NOOP("Keys", "Move the play head to the last frame"),
         QT_TRANSLATE_NOOP("Keys", "Play head to end"), "End", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::Last, false); }, HasFrames, nullptr},
        {nullptr, ID_HEAD_FRAME_BACK, nullptr, QT_TRANSLATE_NOOP("Keys", "Move the play head one frame back"),
         QT_TRANSLATE_NOOP("Keys", "One frame back"), "Left", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::FrameBack, false); }, HasFrames, nullptr},
        {nullptr, ID_HEAD_FRAME_FORWARD, nullptr, QT_TRANSLATE_NOOP("Keys", "Move the play head one frame forward"),
         QT_TRANSLATE_NOOP("Keys", "One frame forward"), "Right", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::FrameForward, false); }, HasFrames, nullptr},
        {nullptr, ID_HEAD_SECOND_BACK, nullptr, QT_TRANSLATE_NOOP("Keys", "Move the play head one second back"),
         QT_TRANSLATE_NOOP("Keys", "One second back"), "Alt+Left", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::SecondBack, false); }, HasFrames, nullptr},
        {nullptr, ID_HEAD_SECOND_FORWARD, nullptr, QT_TRANSLATE_NOOP("Keys", "Move the play head one second forward"),
         QT_TRANSLATE_NOOP("Keys", "One second forward"), "Alt+Right", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::SecondForward, false); }, HasFrames, nullptr},
        {nullptr, ID_HEAD_PAGE_BACK, nullptr, QT_TRANSLATE_NOOP("Keys", "Move the play head one screen back"),
         QT_TRANSLATE_NOOP("Keys", "One screen back"), "PgUp", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::PageBack, false); }, HasFrames, nullptr},
        {nullptr, ID_HEAD_PAGE_FORWARD, nullptr, QT_TRANSLATE_NOOP("Keys", "Move the play head one screen forward"),
         QT_TRANSLATE_NOOP("Keys", "One screen forward"), "PgDown", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::PageForward, false); }, HasFrames, nullptr},
        {nullptr, ID_EXTEND_FIRST, nullptr, QT_TRANSLATE_NOOP("Keys", "Extend the selection with the play head to the first frame"),
         QT_TRANSLATE_NOOP("Keys", "Extend: play head to start"), "Shift+Home", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::First, true); }, HasFrames, nullptr},
        {nullptr, ID_EXTEND_LAST, nullptr, QT_TRANSLATE_NOOP("Keys", "Extend the selection with the play head to the last frame"),
         QT_TRANSLATE_NOOP("Keys", "Extend: play head to end"), "Shift+End", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::Last, true); }, HasFrames, nullptr},
        {nullptr, ID_EXTEND_FRAME_BACK, nullptr, QT_TRANSLATE_NOOP("Keys", "Extend the selection with the play head one frame back"),
         QT_TRANSLATE_NOOP("Keys", "Extend: one frame back"), "Shift+Left", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::FrameBack, true); }, HasFrames, nullptr},
        {nullptr, ID_EXTEND_FRAME_FORWARD, nullptr, QT_TRANSLATE_NOOP("Keys", "Extend the selection with the play head one frame forward"),
         QT_TRANSLATE_NOOP("Keys", "Extend: one frame forward"), "Shift+Right", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::FrameForward, true); }, HasFrames, nullptr},
        {nullptr, ID_EXTEND_SECOND_BACK, nullptr, QT_TRANSLATE_NOOP("Keys", "Extend the selection with the play head one second back"),
         QT_TRANSLATE_NOOP("Keys", "Extend: one second back"), "Alt+Shift+Left", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::SecondBack, true); }, HasFrames, nullptr},
        {nullptr, ID_EXTEND_SECOND_FORWARD, nullptr, QT_TRANSLATE_NOOP("Keys", "Extend the selection with the play head one second forward"),
         QT_TRANSLATE_NOOP("Keys", "Extend: one second forward"), "Alt+Shift+Right", 0, V,
         [](T t) { t.view->MoveHead(CMireltaView::HeadMove::SecondForward, true); }, HasFrames, nullptr},
        // The views have no panes.
        {nullptr, ID_NEXT_PANE, nullptr, QT_TRANSLATE_NOOP("Keys", "Switch to the next window pane"),
         QT_TRANSLATE_NOOP("Keys", "Next Pane"), "F6", 0, V, nullptr, Never, nullptr},
        {nullptr, ID_PREV_PANE, nullptr, QT_TRANSLATE_NOOP("Keys", "Switch back to the previous window pane"),
         QT_TRANSLATE_NOOP("Keys", "Previous Pane"), "Shift+F6", 0, V, nullptr, Never, nullptr},
    };
}

} // namespace

// Lists each part of the menu paths for the translation tools. They cannot find the parts in
// MakeTable, where the paths are plain strings, and "&Colors/&Audio" is translated as two separate
// titles. The lookup itself happens in CCommandManager::MenuTitle with the same context, "Menu". A
// part absent from this list still appears in the menu, but untranslated.
const char* const* MenuTitles()
{
    // QT_TRANSLATE_NOOP leaves the string as it is and just marks it for extraction. The null
    // pointer at the end is how a caller finds the end, since the array's size is lost in the
    // return type; new titles go before it.
    static const char* const titles[] = {
        QT_TRANSLATE_NOOP("Menu", "&File"),      QT_TRANSLATE_NOOP("Menu", "&Edit"),
        QT_TRANSLATE_NOOP("Menu", "&View"),      QT_TRANSLATE_NOOP("Menu", "&Zoom"),
        QT_TRANSLATE_NOOP("Menu", "&Play"),      QT_TRANSLATE_NOOP("Menu", "&Marker"),
        QT_TRANSLATE_NOOP("Menu", "F&ade"),      QT_TRANSLATE_NOOP("Menu", "&Window"),
        QT_TRANSLATE_NOOP("Menu", "&Colors"),    QT_TRANSLATE_NOOP("Menu", "&Audio"),
        QT_TRANSLATE_NOOP("Menu", "&Selection"), QT_TRANSLATE_NOOP("Menu", "&Help"),
        QT_TRANSLATE_NOOP("Menu", "&WWW"),       nullptr,
    };
    return titles;
}

// Finds the translation context from the first part of the row's menu path, so a row needs no
// field for it. "F&ade" gives "Fade", and "&Colors/&Audio" gives "Colors", the same as for rows
// directly in the Colors menu. Text, Prompt and ToolTip of the manager all depend on this result
// matching the context the row's strings were marked with.
const char* CommandContext(const CommandRow& row)
{
    // Rows without a menu have their strings marked with "Keys". The test must come first, as
    // building a std::string from a null pointer below is undefined.
    if (!row.menu)
        return "Keys";
    static const struct {
        // Spelled as in the paths of MakeTable, ampersand included: "File" without it would not
        // match.
        const char* menu;
        // The first argument of QT_TRANSLATE_NOOP in the rows of that menu.
        const char* context;
    } contexts[] = {{"&File", "File"},     {"&Edit", "Edit"},     {"&View", "View"}, {"&Zoom", "Zoom"},
                    {"&Play", "Play"},     {"&Marker", "Marker"}, {"F&ade", "Fade"}, {"&Window", "Window"},
                    {"&Colors", "Colors"}, {"&Help", "Help"}};
    // Without a slash, find returns npos and substr keeps the whole path, so "&File" stays
    // "&File". In "&Help/&WWW" the slash is at index 5, which leaves "&Help".
    const std::string top = std::string(row.menu).substr(0, std::string(row.menu).find('/'));
    // Comparing a std::string with a C string compares the characters, so it does not matter that
    // the literals here and in MakeTable may have different addresses.
    for (const auto& c : contexts)
        if (top == c.menu)
            return c.context;
    // A new top-level menu that has no entry above ends up here, and its rows would be looked up
    // under "Keys".
    return "Keys";
}

// Every caller gets the same table, built at the first call. Nothing changes the vector
// afterwards, so pointers to its rows, such as those FindCommand returns, stay valid until the
// program ends. The rows hold untranslated text, so it does not matter whether a translator is
// installed before or after that first call.
const std::vector<CommandRow>& CommandTable()
{
    // The language guarantees that a local static is initialised once, even when several threads
    // make the first call together.
    static const std::vector<CommandRow> table = MakeTable();
    return table;
}

// Gives the row of a command, or null for an id the table does not have. The caller has to test
// for null; CCommandManager::Execute does so and reports such a command as not run.
const CommandRow* FindCommand(int id)
{
    // Zero marks separators. Without this test the loop would return the first separator of the
    // File menu as if it were a command.
    if (id == 0)
        return nullptr;
    // A linear search that stops at the first match. The manager's map of actions would keep the
    // last of two rows with one id, so a repeated id would make the two disagree.
    for (const CommandRow& row : CommandTable())
        if (row.id == id)
            return &row;
    return nullptr;
}

// Describes the tool bars by position: bar id, title, bar flag, image width and height, button
// width and height, then the commands from left to right, with 0 for a separator. Each id must
// have a row in the table, because CCommandManager::Build adds the action it finds under that id
// to the bar. A bar that the caller of Build does not supply is skipped there.
const std::vector<ToolBarLayout>& ToolBarLayouts()
{
    // Where a button size is given, it is the image size plus 7 pixels each way: 32 by 24 becomes
    // 39 by 31, and 63 by 27 becomes 70 by 34. The two bars with 16 by 15 images give 0 and keep
    // the size the style chooses. Build fills the bars from these id lists and not from the bar
    // column of the table, so a new button needs an entry in both to keep them in step. Play/stop
    // has 0 in that column and is accordingly absent here.
    static const std::vector<ToolBarLayout> layouts = {
        {IDR_MAINFRAME,
         QT_TRANSLATE_NOOP("Bars", "Toolbar"),
         BAR_TOOL,
         16,
         15,
         0,
         0,
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO,
          ID_EDIT_REDO, 0, ID_FILE_PRINT, 0, ID_APP_ABOUT, ID_CONTEXT_HELP}},
        {IDR_PLAYBAR,
         QT_TRANSLATE_NOOP("Bars", "Playbar"),
         BAR_PLAY,
         32,
         24,
         39,
         31,
         {ID_PLAY_TO_SELECTION, ID_PLAY_BEHIND_SELECTION, ID_PLAY_SELECTION, ID_PLAY_AROUND_SELECTION,
          ID_PLAY_FROM_HEAD, ID_PLAY_ALL, ID_PLAY_STOP, ID_PLAY_PAUSE, 0, ID_PLAY_LOOP}},
        {IDR_ZOOMBAR,
         QT_TRANSLATE_NOOP("Bars", "Zoombar"),
         BAR_ZOOM,
         32,
         24,
         39,
         31,
         {ID_ZOOM_IN, ID_ZOOM_NORMAL, ID_ZOOM_OUT}},
        {IDR_FADEBAR,
         QT_TRANSLATE_NOOP("Bars", "Fadebar"),
         BAR_FADE,
         63,
         27,
         70,
         34,
         {ID_FADE_IN, ID_FADE_OUT, ID_FADE_AUTO, ID_FADE_DELETE, 0, ID_FADE_CURVE1, ID_FADE_CURVE2, ID_FADE_CURVE3,
          ID_FADE_CURVE4, 0, ID_FADE_DOWN, ID_FADE_UP}},
        {IDR_MARKERBAR,
         QT_TRANSLATE_NOOP("Bars", "Markerbar"),
         BAR_MARKER,
         16,
         15,
         0,
         0,
         {ID_MARKER_SET, 0, ID_MARKER_CUE_IN, ID_MARKER_PLAIN, ID_MARKER_CUE_OUT}},
    };
    return layouts;
}
