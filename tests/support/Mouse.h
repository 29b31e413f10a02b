// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse input as the window system delivers it, for what Qt Test's own calls leave out.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace lmktest {

// A left double click at `at`: press, release, press, double click, release.
inline void DoubleClick(QWidget *widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &doubleClick);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

}  // namespace lmktest
