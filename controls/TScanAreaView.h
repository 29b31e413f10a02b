// SPDX-License-Identifier: GPL-3.0-or-later
// TScanAreaView: the scanner's bed with its preview picture, on which the user draws the area to
// scan. Dragging on the bed draws a new area; dragging one of the four corner handles moves that
// corner. The area is kept in millimetres of the bed; AreaChanged reports it when the mouse is
// released. The geometry is in pure functions, so it is tested without a window.
#pragma once

#include "imaging/Bitmap.h"

#include <QRectF>
#include <QWidget>
#include <memory>

namespace lmk {

class TScanAreaView : public QWidget {
    Q_OBJECT
public:
    // Half the side of a corner handle, in pixels of the control.
    static constexpr double kHandleRadius = 5.0;

    explicit TScanAreaView(QWidget *parent = nullptr);

    // The bed the device can scan, in millimetres (its left and top edge may be above 0).
    void SetBed(const QRectF &bedMm);
    QRectF Bed() const { return FBed; }
    // The area to scan, in millimetres; clamped to the bed.
    void SetArea(const QRectF &areaMm);
    QRectF Area() const { return FArea; }
    // A picture of the whole bed (the preview); an empty one clears it.
    void SetPicture(Bitmap picture);
    const Bitmap &Picture() const { return FPicture; }

    // Where the bed lies in a control of `size`: as large as fits, its proportions kept, centred.
    static QRectF BedRect(const QSizeF &size, const QSizeF &bedMm);
    // A point of the control in millimetres of the bed, clamped to the bed.
    static QPointF ToMm(const QPointF &point, const QRectF &bedRect, const QRectF &bedMm);
    static QPointF FromMm(const QPointF &mm, const QRectF &bedRect, const QRectF &bedMm);
    // The corner of `area` (control pixels) under `point`: 0 top left, 1 top right,
    // 2 bottom right, 3 bottom left; -1 for none.
    static int CornerAt(const QRectF &area, const QPointF &point);

    QSize sizeHint() const override;

signals:
    void AreaChanged(const QRectF &areaMm);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF AreaRect() const;

    QRectF FBed{0, 0, 210, 297};
    QRectF FArea;
    Bitmap FPicture;
    bool FDragging = false;
    QPointF FAnchorMm;  // the corner that stays while dragging
};

}  // namespace lmk
