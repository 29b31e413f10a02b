// SPDX-License-Identifier: GPL-3.0-or-later
// What the decoration dialogs' tests share: pictures compared pixel for pixel, a fixture made in
// code, and the dialogs seen the way a screen reader sees them.
#pragma once

#include "imaging/Bitmap.h"
#include "tests/support/Pixels.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace lmktest {

// A picture with structure in every channel.
inline lmk::Bitmap Structured(int width, int height)
{
    lmk::Bitmap picture(width, height, lmk::PixelFormat::pf32bit);
    picture.Fill(0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(picture, x, y, Bgr{(x * 7) % 256, (y * 5 + 30) % 256, ((x ^ y) * 3) % 256});
    return picture;
}

// The name a screen reader announces for the control.
inline QString AccessibleName(QWidget *control)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QString();
}

// The text of the label a screen reader reads for the control (on Linux a list box or combo box
// announces its current entry as its name and its label through this relation).
inline QString AccessibleLabel(QWidget *control)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return {};
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// Presses the control through its accessible action, as assistive technology does; false when
// it offers no press action. A button answers with an animated click, so the press lands a
// moment later: wait for its effect.
inline bool PressAccessibly(QWidget *control)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

}  // namespace lmktest
