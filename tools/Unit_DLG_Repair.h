// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Repair: covers scratches and dust with square segments of the picture. The right button
// picks a segment up at the pointer, the left button stamps it, a drag with the left button
// stamps it along the way; the last stamp can be taken back. The picture is shown at full size
// and the dialog works on its own copy, handed back after "Übernehmen".
#pragma once

#include "imaging/Bitmap.h"

#include <QDialog>
#include <QPoint>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;

namespace lmk {

class TPicturePreview;

class TDLG_Repair : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSizeStep = 5;  // the segment is this many pixels per track-bar step
    static constexpr int kMinSizePosition = 1, kMaxSizePosition = 12, kStartSizePosition = 2;
    static constexpr int kClientWidth = 744, kClientHeight = 522;
    static constexpr int kMinClientWidth = 700, kMinClientHeight = 500;
    static constexpr int kUndoPollMs = 300;

    TDLG_Repair(QWidget *owner, const Bitmap &picture, const QString &caption);
    ~TDLG_Repair() override;

    // The working picture with every stamp not taken back, after OK.
    const Bitmap &GetRepairBitmap() const { return *FWorking; }
    // The worked picture itself, for a caller that ends the dialog and keeps the picture.
    std::shared_ptr<const Bitmap> SharedRepairBitmap() const { return FWorking; }
    int SegmentSize() const;
    bool CanRepair() const { return FCanRepair; }
    bool CanUndo() const { return FRepairUndo; }

    QLabel *Label_Hint;
    QScrollArea *ScrollBox_Repair;
    TPicturePreview *Image_Repair;
    QLabel *Label_RepairSize;
    QSlider *TrackBar_RepairSize;
    QLabel *Label_RepairSizeValue;
    QLabel *Label_PositionCaption;
    QLabel *Label_Position;
    QPushButton *Button_Undo;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;
    QTimer *Timer1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Image_RepairMouseDown(Qt::MouseButton button, QPoint at);
    void Image_RepairMouseMove(QPoint at);
    void Image_RepairMouseEnter();
    void Image_RepairMouseLeave();
    void ScrollBox_RepairWheel(bool up);
    bool KeyScroll(int key);
    void TrackBar_RepairSizeChange();
    void Stamp(QPoint at);
    void Button_UndoClick();
    void Timer1Timer();

    std::shared_ptr<Bitmap> FWorking;
    Bitmap FRepairBitmap;  // the picked-up segment, cut where it reached beyond the picture
    Bitmap FUndoBitmap;    // what the last stamp covered
    QPoint FUndoPos;
    QPoint FMovePos;
    bool FCanRepair = false;
    bool FLeftDown = false;
    bool FRepairUndo = false;
    bool FChangeLocked = false;
};

}  // namespace lmk
