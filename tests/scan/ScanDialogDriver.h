// SPDX-License-Identifier: GPL-3.0-or-later
// Driving the scan dialogs from a test. "Scanvorgang starten" runs the acquisition in a loop of
// its own until the device dialog ends, so the test's steps run from inside that loop:
// WithDeviceDialog queues them, then the test presses the button, and click() returns when the
// acquisition is over. A press through the accessible action is queued by Qt (as a user's click
// animation), so a test that presses that way waits for the result.
#pragma once

#include "scan/Unit_DLG_ScanDevice.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace lmktest {

// Long enough for any scan of the test backend on a loaded machine; waits end when done.
inline constexpr int kScanTimeoutMs = 120000;

// The device dialog that is open now, if any.
inline lmk::TDLG_ScanDevice *OpenDeviceDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<lmk::TDLG_ScanDevice *>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Presses a button the way assistive technology does: through its accessible action.
inline void PressAccessibly(QWidget *button)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

inline QString AccessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Runs `steps` on the device dialog as soon as one is open, that is from inside the loop that
// "Scanvorgang starten" runs while the device dialog lives. Call before pressing the button.
inline void WithDeviceDialog(std::function<void(lmk::TDLG_ScanDevice *)> steps)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps = std::move(steps)] {
        if (lmk::TDLG_ScanDevice *device = OpenDeviceDialog()) {
            timer->stop();
            timer->deleteLater();
            steps(device);
        }
    });
    timer->start();
}

// Runs `action` once on the next modal dialog of type Dialog (other modal windows, such as a
// progress window, are passed by). Call before the code that opens it.
template <class Dialog>
void WhenShown(std::function<void(Dialog *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

}  // namespace lmktest
