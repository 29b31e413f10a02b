// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader sees of a dialog: names, roles and the press action of its controls,
// read through Qt's accessibility interfaces.
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>
#include <gtest/gtest.h>

namespace lmktest {

inline QAccessibleInterface *Accessible(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(face, nullptr) << object->objectName().toStdString();
    return face;
}

inline QString AccessibleText(QObject *object, QAccessible::Text kind = QAccessible::Name)
{
    QAccessibleInterface *face = Accessible(object);
    return face ? face->text(kind) : QString();
}

// Every accessible descendant of `root` with its name, depth first.
inline void CollectAccessible(QAccessibleInterface *root, QList<QAccessibleInterface *> &all)
{
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *child = root->child(i)) {
            all << child;
            CollectAccessible(child, all);
        }
}

// The accessible control of `role` named `name` inside `dialog`, as a screen reader finds it.
inline QAccessibleInterface *FindAccessible(QWidget *dialog, QAccessible::Role role, const QString &name)
{
    QList<QAccessibleInterface *> all;
    CollectAccessible(Accessible(dialog), all);
    for (QAccessibleInterface *face : all)
        if (face->role() == role && face->text(QAccessible::Name) == name)
            return face;
    return nullptr;
}

// Presses a control through its action interface, as assistive technology does.
inline bool PressAccessible(QAccessibleInterface *face)
{
    if (!face || !face->actionInterface())
        return false;
    const QStringList actions = face->actionInterface()->actionNames();
    if (!actions.contains(QAccessibleActionInterface::pressAction()))
        return false;
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

}  // namespace lmktest
