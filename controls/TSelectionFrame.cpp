// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TSelectionFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace lmk {

namespace {

const QColor kHandleColor(0x00, 0xFF, 0x00);

// Each of the eight handle and edge values maps to the resize cursor of its direction, and ceMove
// maps to the four-way cursor; ceNone, and any value the switch does not name, falls through to
// the arrow.
Qt::CursorShape CursorOf(TCutEdge edge)
{
    switch (edge) {
    case TCutEdge::ceMove:
        return Qt::SizeAllCursor;
    case TCutEdge::ceTopLeft:
    case TCutEdge::ceBottomRight:
        return Qt::SizeFDiagCursor;
    case TCutEdge::ceTopRight:
    case TCutEdge::ceBottomLeft:
        return Qt::SizeBDiagCursor;
    case TCutEdge::ceLeft:
    case TCutEdge::ceRight:
        return Qt::SizeHorCursor;
    case TCutEdge::ceTop:
    case TCutEdge::ceBottom:
        return Qt::SizeVerCursor;
    case TCutEdge::ceNone:
        break;
    }
    return Qt::ArrowCursor;
}

}  // namespace

TSelectionFrame::TSelectionFrame(QWidget *parent) : QWidget(parent)
{
    // The frame paints every pixel itself: no background is erased first, so it does not
    // flicker while it follows the pointer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Move events arrive even with no button pressed, so FCutEdge and the cursor follow the
    // pointer before a drag starts.
    setMouseTracking(true);
    resize(kInitialSize, kInitialSize);
}

void TSelectionFrame::SetBitmap(std::shared_ptr<const Bitmap> bitmap)
{
    FBitmap = std::move(bitmap);
    update();
}

void TSelectionFrame::SetSourceOffset(QPoint offset)
{
    FSourceOffset = offset;
    update();
}

// The limit is only stored: nothing is repainted and the rules are not applied again until the
// next change of geometry.
void TSelectionFrame::SetBorderLimit(QPoint limit) { FBorderLimit = limit; }

void TSelectionFrame::SetShowPoints(bool show)
{
    FShowPoints = show;
    update();
}

void TSelectionFrame::SetFrameGeometry(QRect frame)
{
    // A requested rectangle of the current size counts as a pure move. For example, going from
    // 100x100 at (0,0) to 100x100 at (20,0) uses MoveRules, while 120x100 uses SizeRules.
    const bool sized = frame.size() != size();
    setGeometry(sized ? frame::SizeRules(frame, FBorderLimit) : frame::MoveRules(frame, FBorderLimit));
    ReportSize();
}

void TSelectionFrame::ReportSize()
{
    // Resized fires only when the size differs from the last one reported. FReportedSize starts at
    // kInitialSize, so the constructor's resize to 100x100 fires nothing.
    if (size() == FReportedSize)
        return;
    FReportedSize = size();
    emit Resized();
}

void TSelectionFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A size set from outside (resize, setGeometry) obeys the rules as well.
    const QRect ruled = frame::SizeRules(geometry(), FBorderLimit);
    // The geometry is set again only when the rules changed it. The resize event that this
    // setGeometry causes then finds nothing to change, as long as the rules give back a rectangle
    // they already accept.
    if (ruled != geometry())
        setGeometry(ruled);
    ReportSize();
}

void TSelectionFrame::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    const QRect ruled = frame::MoveRules(geometry(), FBorderLimit);
    if (ruled != geometry())
        move(ruled.topLeft());
    update();  // the picture under the frame has changed
}

void TSelectionFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black is painted first because the widget erases no background: any part of the frame beyond
    // the picture shows black.
    painter.fillRect(rect(), Qt::black);
    if (FBitmap && !FBitmap->Empty())
        painter.drawImage(QPoint(0, 0), FBitmap->WrapAsQImage(), QRect(pos() + FSourceOffset, size()));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    if (!FShowPoints)
        return;
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(kHandleColor);
    for (const QPoint corner : frame::HandlePositions(size()))
        painter.drawRect(corner.x(), corner.y(), frame::kHandleSize - 1, frame::kHandleSize - 1);
}

void TSelectionFrame::mousePressEvent(QMouseEvent *event)
{
    FButtonDown = true;
    // The edge grabbed at the press stays fixed for the whole drag. The frame and the global
    // pointer position saved here are the base for every later move.
    FCutEdge = frame::HitTest(event->position().toPoint(), size(), FShowPoints, FRightHandle);
    FDragEdge = FCutEdge;
    FDragStart = geometry();
    FDragPointer = event->globalPosition().toPoint();
    event->accept();
}

void TSelectionFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!FButtonDown) {
        FCutEdge = frame::HitTest(event->position().toPoint(), size(), FShowPoints, FRightHandle);
        setCursor(CursorOf(FCutEdge));
        return;
    }
    // Measured in screen coordinates: the frame moves under the pointer while it is dragged.
    const QPoint delta = event->globalPosition().toPoint() - FDragPointer;
    // Each move derives the frame from the press state and the total pointer travel, not from the
    // previous move. A pointer that has gone (5,-3) since the press gives FDragStart dragged by
    // (5,-3).
    const QRect dragged = frame::DragFrame(FDragStart, FDragEdge, delta, FBorderLimit);
    if (dragged != geometry()) {
        setGeometry(dragged);
        ReportSize();
    }
}

void TSelectionFrame::mouseReleaseEvent(QMouseEvent *event)
{
    FButtonDown = false;
    // Only the drag ends here; FCutEdge keeps the last hit result until the next move.
    FDragEdge = TCutEdge::ceNone;
    event->accept();
}

void TSelectionFrame::wheelEvent(QWheelEvent *event)
{
    // A positive vertical angle is a turn away from the user. A purely horizontal turn gives 0 and
    // emits nothing, but it is still accepted, so the parent does not get it.
    const int turn = event->angleDelta().y();
    if (turn != 0)
        emit WheelTurned(turn > 0);
    event->accept();
}

}  // namespace lmk
