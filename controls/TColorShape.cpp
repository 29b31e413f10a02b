// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TColorShape.h"

#include <QColorDialog>
#include <QPainter>

namespace lmk {

namespace {

constexpr int kSide = 25;           // the square's size in pixels
constexpr int kFocusInset = 3;      // the focus mark lies inside the outline
// Grey that replaces the chosen colour while the square is disabled, so a disabled square shows no
// colour at all.
const QColor kDisabledFill(0xA0, 0xA0, 0xA0);

}  // namespace

TColorShape::TColorShape(const QString &hint, QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(kSide, kSide);
    setToolTip(hint);
    setAccessibleName(hint);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // A click runs the dialog directly; the bool it returns is dropped here, and ColorChanged
    // reports a confirmed choice instead.
    connect(this, &QAbstractButton::clicked, this, &TColorShape::ChooseColor);
}

void TColorShape::SetColor(const QColor &color)
{
    FColor = color;
    update();
}

bool TColorShape::ChooseColor()
{
    const QColor chosen = QColorDialog::getColor(FColor, this, toolTip());
    // An invalid colour means the dialog was cancelled, so the square keeps its colour and no
    // signal goes out.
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
    // The outline turns white only while the square is hot and enabled; a disabled square stays
    // black even under the pointer.
    painter.setPen(FHot && isEnabled() ? Qt::white : Qt::black);
    // With a one-pixel pen, drawRect covers width + 1 pixels, so one pixel less keeps the outline
    // on the last row and column: for 25 pixels it runs from 0 to 24.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        // This is inset by 3 on the top and left and by 4 on the right and bottom, so for 25
        // pixels the dotted mark runs from 3 to 21.
        painter.drawRect(rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
}

void TColorShape::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    FHot = true;
    update();
}

void TColorShape::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    FHot = false;
    update();
}

}  // namespace lmk
