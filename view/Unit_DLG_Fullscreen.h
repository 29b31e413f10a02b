// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Fullscreen: one picture alone on the whole primary screen against a dark background. The
// wheel or the keypad's + and − zoom it in steps of 1.25, the left button drags it (also partly
// off the screen); Esc, V, a right click on the picture or a click beside it close the view.
#pragma once

#include "imaging/Bitmap.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace lmk {

class TLMKSmoothImage;

class TDLG_Fullscreen : public QDialog {
    Q_OBJECT
public:
    // The view shares the picture read-only: the main window's pictures are never changed in
    // place, so this is as good as a copy without the time and memory of one.
    TDLG_Fullscreen(QWidget *owner, std::shared_ptr<const Bitmap> picture);

    // One zoom step; false when it is refused (the panel keeps its size and place).
    bool ZoomIn();
    bool ZoomOut();

    QWidget *Panel_Show;
    TLMKSmoothImage *Image_Fullscreen;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Zoom(std::optional<QSize> panel);

    // While the left button holds the picture: the grip's offset from the panel's corner.
    std::optional<QPoint> FDragGrip;
    // Wheel turns smaller than one notch (fine-grained wheels and touchpads) add up to a step.
    int FWheelRest = 0;
};

}  // namespace lmk
