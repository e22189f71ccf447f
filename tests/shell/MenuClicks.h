// Choosing a command the way a person does: a click on the menu's title in
// the menu bar, then one on the item.
#pragma once

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "AppRig.h"

inline void ChooseFromMenu(AppRig& rig, const QString& menuTitle, int id)
{
    QMenuBar* bar = rig.Frame().menuBar();
    QAction* title = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == menuTitle)
            title = a;
    ASSERT_NE(title, nullptr) << menuTitle.toStdString();
    rig.Frame().UpdateCommandStates();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* item = rig.Commands().Action(id);
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    AppRig::Settle();
}
