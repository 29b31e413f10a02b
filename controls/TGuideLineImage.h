// SPDX-License-Identifier: GPL-3.0-or-later
// TGuideLineImage: shows a picture that has been scaled for the display, at the control's
// top-left corner, and over it a guide line drawn in inverted colours (each pixel under the line
// shows its complement). The line lives only on the screen: the picture's own pixels are never
// drawn on. Mouse presses, movements, releases and wheel turns are handed on as signals in the
// control's coordinates.
#pragma once

#include "imaging/Bitmap.h"

#include <QLineF>
#include <QWidget>
#include <memory>
#include <optional>

namespace lmk {

class TGuideLineImage : public QWidget {
    Q_OBJECT
public:
    explicit TGuideLineImage(QWidget *parent = nullptr);

    void SetPicture(std::shared_ptr<const Bitmap> picture);
    const Bitmap *Picture() const { return FPicture.get(); }

    // The line in control coordinates and its pen width in display pixels; none hides it.
    void SetGuideLine(std::optional<QLineF> line, double width);
    std::optional<QLineF> GuideLine() const { return FLine; }

signals:
    void MouseDown(QPoint position);
    void MouseMove(QPoint position);
    void MouseUp(QPoint position);
    void WheelTurned(QPoint position, bool up);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    std::shared_ptr<const Bitmap> FPicture;
    std::optional<QLineF> FLine;
    double FLineWidth = 1;
};

}  // namespace lmk
