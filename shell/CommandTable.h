// The program's commands, one row each: id, menu place and text, prompt,
// tool tip, keys, tool bars, the target that carries it out, and its
// handler, enable rule and check rule. Menus, tool bars and accelerators are
// all made from this table; rows come in menu order, a row with id 0 is a
// separator of its menu.
#pragma once

#include <string>
#include <vector>

#include "CommandTargets.h"

enum BarBits : unsigned {
    BAR_TOOL = 1,    // tool bar 128
    BAR_PLAY = 2,    // play bar
    BAR_ZOOM = 4,    // zoom bar
    BAR_FADE = 8,    // fade bar
    BAR_MARKER = 16, // marker tool bar
};

struct CommandRow {
    const char* menu;    // "&File", "&Colors/&Audio" (a submenu); nullptr: reached by key or button only
    int id;              // 0: a separator in `menu`
    const char* text;    // menu text with its & mnemonic
    const char* prompt;  // status-bar prompt
    const char* tip;     // tool tip
    const char* keys;    // accelerators, ';'-separated, the first shown in the menu; nullptr: none
    unsigned bars;
    CmdTarget target;
    void (*run)(const CommandTargets&);          // nullptr: not built on this system; always greyed
    bool (*enabled)(const CommandTargets&);  // nullptr: always, once the target exists
    bool (*checked)(const CommandTargets&);  // nullptr: no check mark
    bool createdDisabled = false;            // the item is created greyed until its rule says otherwise
};

const std::vector<CommandRow>& CommandTable();
const CommandRow* FindCommand(int id);
// The translation context of a row's texts: its menu's English name
// ("File", "Zoom", ...), or "Keys" for commands outside the menus.
const char* CommandContext(const CommandRow& row);
// Every part of a menu path, translated in the context "Menu"; ends with nullptr.
const char* const* MenuTitles();

// The buttons of a tool bar, left to right; 0 is a separator.
struct ToolBarLayout {
    int barId;
    const char* name;       // the bar's title, also shown in its context menu
    unsigned bar;           // its BarBits
    int imageWidth, imageHeight;
    int buttonWidth, buttonHeight;  // 0: as the style makes them
    std::vector<int> ids;
};

const std::vector<ToolBarLayout>& ToolBarLayouts();
