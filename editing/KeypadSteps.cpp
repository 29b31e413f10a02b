// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/KeypadSteps.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace lmk {

namespace {

class TKeypadFilter : public QObject {
public:
    TKeypadFilter(QObject *owner, std::function<void(bool)> step) : QObject(owner), FStep(std::move(step)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys other than keypad + and - return false and reach their control as usual.
        if (!key->modifiers().testFlag(Qt::KeypadModifier) || (key->key() != Qt::Key_Plus && key->key() != Qt::Key_Minus))
            return false;
        FStep(key->key() == Qt::Key_Plus);
        // Returning true consumes the key, so a focused spin box or edit never sees the step.
        return true;
    }

private:
    std::function<void(bool)> FStep;
};

}  // namespace

void InstallKeypadSteps(QWidget &dialog, std::function<void(bool grow)> step)
{
    // The dialog owns the filter and deletes it. Controls created after this call are not
    // filtered; the dialog itself still is.
    auto *filter = new TKeypadFilter(&dialog, std::move(step));
    dialog.installEventFilter(filter);
    for (QWidget *control : dialog.findChildren<QWidget *>())
        control->installEventFilter(filter);
}

}  // namespace lmk
