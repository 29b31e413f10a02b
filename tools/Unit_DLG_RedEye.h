// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_RedEye: the picture at full size in a scroll box with a marking frame over it. "Entfernen"
// darkens the dominant colour inside the ellipse the frame encloses; the last removal can be
// taken back. The dialog works on its own copy and hands it back after "Übernehmen".
#pragma once

#include "imaging/Bitmap.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;

namespace lmk {

class TPicturePreview;
class TSelectionFrame;

class TDLG_RedEye : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinIntensity = 1, kMaxIntensity = 7, kDefaultIntensity = 4;
    static constexpr int kClientWidth = 734, kClientHeight = 512;
    static constexpr int kMinClientWidth = 700, kMinClientHeight = 500;
    static constexpr QRect kInitialFrame{10, 10, 60, 60};
    static constexpr int kUndoPollMs = 300;

    TDLG_RedEye(QWidget *owner, const Bitmap &picture);
    ~TDLG_RedEye() override;

    // The working picture with every removal not taken back, after OK.
    const Bitmap &GetRedEyeBitmap() const { return *FWorking; }
    // The worked picture itself, for a caller that ends the dialog and keeps the picture.
    std::shared_ptr<const Bitmap> SharedRedEyeBitmap() const { return FWorking; }
    bool CanUndo() const { return FCanUndo; }
    TSelectionFrame *RedEyeFrame() const { return FRedEyeFrame; }

    QLabel *Label_Hint;
    QScrollArea *ScrollBox_RedEye;
    TPicturePreview *Image_RedEye;
    QLabel *Label_Intensity;
    QSlider *TrackBar_RedEye;
    QPushButton *Button_Remove;
    QPushButton *Button_Undo;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;
    QTimer *Timer1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Button_RemoveClick();
    void Button_UndoClick();
    void Timer1Timer();
    void ShowChange(QRect area);
    QPoint ScrollPosition() const;

    TSelectionFrame *FRedEyeFrame;
    bool FFramePlaced = false;
    // The working picture, shown by the picture and the frame alike and changed in place: a
    // removal touches only the frame's rectangle, so only that is kept for undo and redrawn.
    std::shared_ptr<Bitmap> FWorking;
    Bitmap FUndoBitmap;  // the rectangle the last removal treated, as it was before
    QPoint FUndoPos;
    bool FCanUndo = false;
};

}  // namespace lmk
