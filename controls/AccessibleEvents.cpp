// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AccessibleEvents.h"

namespace lmk {

void NotifyAccessible(QObject *object, QAccessible::Event event)
{
    // Built on the stack and passed at once: updateAccessibility handles the notice before it
    // returns, so nothing needs to outlive this call.
    QAccessibleEvent notice(object, event);
    QAccessible::updateAccessibility(&notice);
}

void NotifyAccessibleState(QObject *object, const QAccessible::State &changed)
{
    QAccessibleStateChangeEvent notice(object, changed);
    QAccessible::updateAccessibility(&notice);
}

}  // namespace lmk
