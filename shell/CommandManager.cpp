/*
 * Creates one QAction per command row and shares it between menu, tool bar and shortcut, so a
 * single state change reaches all of them. Triggering an action calls Execute, which fetches the
 * current targets, checks the row's target and rule, runs the handler and refreshes the states.
 * Build has to run before the lookups by id or path find anything.
 */
#include "CommandManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "ToolIcons.h"

// The window is the QObject parent and so deletes the manager. `targets` is a callback because the
// active view and document change while the program runs.
CCommandManager::CCommandManager(QMainWindow& window, TargetsProvider targets)
    : QObject(&window), m_window(window), m_targets(std::move(targets))
{
}

QString CCommandManager::Text(const CommandRow& row)
{
    return row.text ? QCoreApplication::translate(CommandContext(row), row.text) : QString();
}

QString CCommandManager::Prompt(const CommandRow& row)
{
    return row.prompt ? QCoreApplication::translate(CommandContext(row), row.prompt) : QString();
}

// A row without a tip shows its prompt, as the recent-file row does.
QString CCommandManager::ToolTip(const CommandRow& row)
{
    return row.tip ? QCoreApplication::translate(CommandContext(row), row.tip) : Prompt(row);
}

QString CCommandManager::MenuTitle(const char* englishPart)
{
    return QCoreApplication::translate("Menu", englishPart);
}

// Creates missing parents by recursion: "&Colors/&Audio" splits at the last slash, so "&Colors" is
// found or made first and "&Audio" is added to it. Menus are stored by English path, which keeps
// lookups independent of the language.
QMenu* CCommandManager::MenuFor(QMenuBar& menuBar, const QString& path)
{
    if (auto it = m_menus.find(path); it != m_menus.end())
        return it->second;
    const int slash = path.lastIndexOf('/');
    const QString part = path.mid(slash + 1);
    const QString title = MenuTitle(part.toUtf8().constData());
    QMenu* menu = slash < 0 ? menuBar.addMenu(title) : MenuFor(menuBar, path.left(slash))->addMenu(title);
    menu->setObjectName(QStringLiteral("menu:") + path);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, path] {
        UpdateStates();
        emit MenuAboutToShow(menu, path);
    });
    m_menus[path] = menu;
    return menu;
}

void CCommandManager::Build(QMenuBar& menuBar, const std::map<int, QToolBar*>& bars)
{
    // The image size of each command's button.
    std::map<int, QSize> imageSizes;
    for (const ToolBarLayout& layout : ToolBarLayouts())
        for (int id : layout.ids)
            if (id != 0)
                imageSizes[id] = QSize(layout.imageWidth, layout.imageHeight);

    // Actions must exist before the bars are filled below, since the bars fetch them by id. Row
    // order becomes menu order.
    for (const CommandRow& row : CommandTable()) {
        if (row.id == 0) {
            MenuFor(menuBar, QString::fromUtf8(row.menu))->addSeparator();
            continue;
        }
        auto* action = new QAction(Text(row), &m_window);
        action->setObjectName(QStringLiteral("cmd%1").arg(row.id));
        action->setData(row.id);
        action->setStatusTip(Prompt(row));
        action->setToolTip(ToolTip(row));
        action->setWhatsThis(Prompt(row));
        action->setIconVisibleInMenu(false);
        // A semicolon separates alternatives: "Ctrl+Z;Alt+Backspace" gives two shortcuts for one
        // action.
        if (row.keys) {
            QList<QKeySequence> keys;
            for (const QString& key : QString::fromLatin1(row.keys).split(';'))
                keys << QKeySequence::fromString(key, QKeySequence::PortableText);
            action->setShortcuts(keys);
        }
        if (row.checked)
            action->setCheckable(true);
        // Holds until UpdateStates at the end of Build applies the row's own rule.
        if (row.createdDisabled)
            action->setEnabled(false);
        if (auto it = imageSizes.find(row.id); it != imageSizes.end())
            action->setIcon(CToolIcons::Icon(row.id, it->second));
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
        // Accelerators work in the whole window, menu bar shown or not.
        m_window.addAction(action);
        if (row.menu)
            MenuFor(menuBar, QString::fromUtf8(row.menu))->addAction(action);
        m_actions[row.id] = action;
    }

    for (const ToolBarLayout& layout : ToolBarLayouts()) {
        auto it = bars.find(layout.barId);
        if (it == bars.end())
            continue;
        QToolBar* bar = it->second;
        bar->setIconSize(QSize(layout.imageWidth, layout.imageHeight));
        for (int id : layout.ids) {
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* action = Action(id);
            bar->addAction(action);
            // A width of 0 leaves the button at its natural size.
            if (layout.buttonWidth > 0)
                if (QWidget* button = bar->widgetForAction(action))
                    button->setFixedSize(layout.buttonWidth, layout.buttonHeight);
        }
    }
    UpdateStates();
}

QAction* CCommandManager::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* CCommandManager::Menu(const QString& path) const
{
    auto it = m_menus.find(path);
    return it == m_menus.end() ? nullptr : it->second;
}

// Has to pass before a row's rule is called, because the rules dereference their targets without a
// check. View also demands a document, as rules of view rows read both.
bool CCommandManager::Available(const CommandRow& row, const CommandTargets& t) const
{
    switch (row.target) {
    case CmdTarget::View: return t.view != nullptr && t.doc != nullptr;
    case CmdTarget::Document: return t.doc != nullptr;
    case CmdTarget::Frame: return t.frame != nullptr;
    case CmdTarget::App: return t.app != nullptr;
    }
    return false;
}

bool CCommandManager::Execute(int id)
{
    const CommandRow* row = FindCommand(id);
    if (!row || !row->run)
        return false;
    const CommandTargets t = m_targets();
    if (!Available(*row, t) || (row->enabled && !row->enabled(t))) {
        // Qt flips a checkable action before it emits triggered, so a refused command needs its
        // check mark put back.
        UpdateStates();
        return false;
    }
    row->run(t);
    // The command may have closed windows: ask for the targets anew.
    UpdateStates();
    emit Executed(id);
    return true;
}

void CCommandManager::UpdateStates()
{
    const CommandTargets t = m_targets();
    for (const CommandRow& row : CommandTable()) {
        if (row.id == 0)
            continue;
        QAction* action = Action(row.id);
        if (!action)
            continue;
        const bool available = Available(row, t);
        // A command without a handler is never offered.
        action->setEnabled(available && row.run && (!row.enabled || row.enabled(t)));
        // An unavailable command shows no check. setChecked emits toggled, not triggered, so this
        // does not run the command again.
        if (row.checked)
            action->setChecked(available && row.checked(t));
    }
}

bool CCommandManager::IsEnabled(int id) const
{
    const QAction* action = Action(id);
    return action && action->isEnabled();
}

bool CCommandManager::IsChecked(int id) const
{
    const QAction* action = Action(id);
    return action && action->isChecked();
}
