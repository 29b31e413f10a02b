// SPDX-License-Identifier: GPL-3.0-or-later
// How the painted controls tell assistive technology (screen readers, magnifiers) that what they
// show has changed. Qt passes the notice on only while assistive technology listens.
#pragma once

#include <QAccessible>

class QObject;

namespace lmk {

// A text of `object` changed: QAccessible::NameChanged, DescriptionChanged and the like.
void NotifyAccessible(QObject *object, QAccessible::Event event);

// States of `object` changed (only the flags set in `changed` are meant).
void NotifyAccessibleState(QObject *object, const QAccessible::State &changed);

}  // namespace lmk
