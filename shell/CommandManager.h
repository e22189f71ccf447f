// Makes the menus, the tool-bar buttons and the accelerators from the
// command table, routes each command to its target and keeps every enable
// and check state up to date in one place, UpdateStates.
#pragma once

#include <functional>
#include <map>

#include <QObject>
#include <QString>

#include "CommandTable.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;

class CCommandManager : public QObject {
    Q_OBJECT
public:
    using TargetsProvider = std::function<CommandTargets()>;

    CCommandManager(QMainWindow& window, TargetsProvider targets);

    // Menus into the menu bar, buttons into the bars (by bar id), and the
    // commands without a menu place as accelerators of the window.
    void Build(QMenuBar& menuBar, const std::map<int, QToolBar*>& bars);

    // Carries the command out when its target exists and its rule enables
    // it; true when it ran.
    bool Execute(int id);
    void UpdateStates();
    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;

    QAction* Action(int id) const;
    // A menu by its English path ("&File", "&Colors/&Audio").
    QMenu* Menu(const QString& path) const;
    // Translated texts of a row.
    static QString Text(const CommandRow& row);
    static QString Prompt(const CommandRow& row);
    static QString ToolTip(const CommandRow& row);
    static QString MenuTitle(const char* englishPart);

signals:
    // Before a menu opens; the frame adds its lists (recent files, windows).
    void MenuAboutToShow(QMenu* menu, const QString& path);
    void Executed(int id);

private:
    QMenu* MenuFor(QMenuBar& menuBar, const QString& path);
    bool Available(const CommandRow& row, const CommandTargets& t) const;

    QMainWindow& m_window;
    TargetsProvider m_targets;
    std::map<int, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
};
