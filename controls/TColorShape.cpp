// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TColorShape.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace lmk {

namespace {

constexpr int kSide = 25;           // the square's size in pixels
constexpr int kFocusInset = 3;      // the focus mark lies inside the outline
const QColor kDisabledFill(0xA0, 0xA0, 0xA0);

}  // namespace

TColorShape::TColorShape(const QString &hint, QWidget *parent) : QWidget(parent)
{
    setFixedSize(kSide, kSide);
    setToolTip(hint);
    setAccessibleName(hint);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TColorShape::SetColor(const QColor &color)
{
    FColor = color;
    update();
}

bool TColorShape::ChooseColor()
{
    const QColor chosen = QColorDialog::getColor(FColor, this, toolTip());
    if (!chosen.isValid())
        return false;
    SetColor(chosen);
    emit ColorChanged(chosen);
    return true;
}

void TColorShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), isEnabled() ? FColor : kDisabledFill);
    painter.setPen(FHot && isEnabled() ? Qt::white : Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
}

void TColorShape::enterEvent(QEnterEvent *)
{
    FHot = true;
    update();
}

void TColorShape::leaveEvent(QEvent *)
{
    FHot = false;
    update();
}

void TColorShape::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()))
        ChooseColor();
}

void TColorShape::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ChooseColor();
    else
        QWidget::keyPressEvent(event);
}

void TColorShape::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

}  // namespace lmk
