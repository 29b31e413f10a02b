// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Cutting: the cropping dialog. The picture is shown dimmed in a panel fitted to its
// proportions; a selection frame (TCuttingFrame) shows the chosen part undimmed. The frame is
// moved and sized with the mouse, sized with the wheel over it and with the keypad's + and -,
// and can be free or locked to 4 : 3 or 16 : 9. The cut-out is taken at full resolution.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/Unit_Cutting.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lmk {

class TLMKDsgGroupBox;
class TPicturePreview;
class TSelectionFrame;

using TCuttingFrame = TSelectionFrame;

class TDLG_Cutting : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDimming = -40;  // Brighten amount of the display around the frame

    // The window title is `caption`; the dialog works on its own copy of `picture`.
    TDLG_Cutting(QWidget *owner, const Bitmap &picture, const QString &caption);

    // `target` becomes the part of the picture under the frame, copied unscaled.
    void GetCuttingBitmap(Bitmap &target) const;

    TRatioMode RatioMode() const { return FRatioMode; }
    TCuttingFrame *CuttingFrame() const { return FCuttingFrame; }
    // The display scale z in percent.
    double DisplayScale() const { return FScale; }

    QLabel *Label_Caption;
    QFrame *Panel_Cutting;
    TPicturePreview *Image_Cutting;
    QLabel *Label_Position;
    QLabel *Label_PositionXY;
    QLabel *Label_CuttingSizeTitle;
    QLabel *Label_CuttingSize;
    TLMKDsgGroupBox *GroupBox_Ratio;
    QRadioButton *RB_Ratio_No;
    QRadioButton *RB_Ratio_Small;
    QRadioButton *RB_Ratio_Wide;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;

    // One keypad or wheel step of the frame's size.
    void StepFrame(bool grow);
    void ApplyRatioMode(TRatioMode mode);

private:
    void CuttingFrameResize();

    Bitmap FCuttingBitmap;  // the full-size copy, 32 bits; the cut-out comes from it
    TCuttingFrame *FCuttingFrame;
    TRatioMode FRatioMode = TRatioMode::rmNo;
    double FScale = 100;
};

}  // namespace lmk
