// SPDX-License-Identifier: GPL-3.0-or-later
// TSelectionFrame: the marking frame of cropping (TCuttingFrame) and red-eye removal
// (TRedEyeFrame). A child of the panel or scroll box that shows the picture; it shows the part of
// its own picture that lies under it (the undimmed picture while the display around it is
// dimmed, or the working picture in a scrolled view), a dotted outline and, when handles are
// shown, eight green handles. Dragging inside moves it, dragging a handle sizes it from that
// side or corner; the size and position rules of SelectionFrameGeometry hold after every change,
// whoever made it.
#pragma once

#include "controls/SelectionFrameGeometry.h"
#include "imaging/Bitmap.h"

#include <QWidget>
#include <memory>

namespace lmk {

class TSelectionFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInitialSize = 100;

    explicit TSelectionFrame(QWidget *parent);

    // The picture shown through the frame, shared read-only.
    void SetBitmap(std::shared_ptr<const Bitmap> bitmap);
    const Bitmap *GetBitmap() const { return FBitmap.get(); }
    // The point of the picture that lies under the parent's origin: the picture's place in the
    // parent negated (cropping), or the scroll position (red eye). The frame at (x, y) shows the
    // picture from (x, y) + offset.
    void SetSourceOffset(QPoint offset);
    QPoint SourceOffset() const { return FSourceOffset; }
    // Right and bottom limit of the frame in its parent's coordinates.
    void SetBorderLimit(QPoint limit);
    QPoint BorderLimit() const { return FBorderLimit; }
    void SetShowPoints(bool show);
    bool ShowPoints() const { return FShowPoints; }
    // The hit area of the right-middle handle (narrow for cropping, full for red eye).
    void SetRightHandle(frame::TRightHandle right) { FRightHandle = right; }

    // Places the frame with the rules applied: the size rules when the size changes, else the
    // move rules.
    void SetFrameGeometry(QRect frame);

    // What the pointer is over, as the last mouse movement found it.
    TCutEdge CutEdge() const { return FCutEdge; }
    bool ButtonDown() const { return FButtonDown; }

signals:
    // After every change of the frame's size (OnResize); a pure move does not fire it.
    void Resized();
    // A wheel turn over the frame: up (away from the user) or down.
    void WheelTurned(bool up);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void ReportSize();

    std::shared_ptr<const Bitmap> FBitmap;
    QPoint FSourceOffset;
    QPoint FBorderLimit{kInitialSize, kInitialSize};
    bool FShowPoints = true;
    frame::TRightHandle FRightHandle = frame::TRightHandle::Narrow;
    TCutEdge FCutEdge = TCutEdge::ceNone;
    bool FButtonDown = false;
    // The drag in progress: the edge grabbed, the frame and the pointer (global) at the press.
    TCutEdge FDragEdge = TCutEdge::ceNone;
    QRect FDragStart;
    QPoint FDragPointer;
    QSize FReportedSize{kInitialSize, kInitialSize};
};

// The red-eye frame: the working picture shown through it, the scroll position as its source
// offset, the scroll box's size as its border limit, the full right handle.
using TRedEyeFrame = TSelectionFrame;

}  // namespace lmk
