// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TGuideLineImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace lmk {

TGuideLineImage::TGuideLineImage(QWidget *parent) : QWidget(parent)
{
    // Opaque painting holds because paintEvent fills the whole dirty rectangle with the window
    // colour first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGuideLineImage::SetPicture(std::shared_ptr<const Bitmap> picture)
{
    FPicture = std::move(picture);
    update();
}

void TGuideLineImage::SetGuideLine(std::optional<QLineF> line, double width)
{
    FLine = line;
    FLineWidth = width;
    update();
}

void TGuideLineImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    // Source and target are the same rectangle, so the picture is copied unscaled and only its
    // dirty part is drawn; any part of the control beyond the picture keeps the window fill.
    if (FPicture && !FPicture->Empty())
        painter.drawImage(event->rect(), FPicture->WrapAsQImage(), event->rect());
    if (!FLine)
        return;
    // White XOR the screen's pixel is its complement, as an inverting pen would draw it.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // FlatCap ends the line exactly at its end points, without adding half the pen width at each
    // end.
    painter.setPen(QPen(Qt::white, FLineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(*FLine);
}

void TGuideLineImage::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(event->position().toPoint());
}

void TGuideLineImage::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(event->position().toPoint());
}

void TGuideLineImage::mouseReleaseEvent(QMouseEvent *event)
{
    emit MouseUp(event->position().toPoint());
}

void TGuideLineImage::wheelEvent(QWheelEvent *event)
{
    const int turn = event->angleDelta().y();
    // A purely horizontal turn has a zero y and emits nothing. Only the sign is passed on, so a
    // large turn counts as one step.
    if (turn != 0)
        emit WheelTurned(event->position().toPoint(), turn > 0);
    // The event is accepted even without a vertical turn, so it never goes on to the parent
    // widget.
    event->accept();
}

}  // namespace lmk
