// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Correction: straightens a picture that lies slightly turned. The user draws a guide line
// along something that should be horizontal or vertical; "Korrigieren" turns the unchanged
// picture by the line's angle into the shown size, then a dashed cutting rectangle at 90 % can
// be sized and "Schneiden" cuts to it, stretched back to the full size with "Anpassen".
#pragma once

#include "imaging/Bitmap.h"

#include <QDialog>
#include <QPoint>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace lmk {

class TGuideLineImage;
class TLMKDsgGroupBox;

class TDLG_Correction : public QDialog {
    Q_OBJECT
public:
    static constexpr int kEnableInterval = 300;  // ms between the checks of the two buttons

    // The dialog works on its own copies of `picture`; the caller's picture is never changed.
    TDLG_Correction(QWidget *owner, const Bitmap &picture);

    // `target` becomes a copy of the shown picture (without the guide line).
    void GetCorrectionBitmap(Bitmap &target) const;
    // The shown picture itself, shared: the dialog never changes a picture once shown.
    std::shared_ptr<const Bitmap> SharedCorrectionBitmap() const { return FShownBitmap; }

    const Bitmap &ShownBitmap() const { return *FShownBitmap; }
    double ZoomFaktor() const { return FZoomFaktor; }
    int LineWidth() const { return FLineWidth; }
    QPoint LineStart() const { return FLineStart; }
    QPoint LineEnd() const { return FLineEnd; }
    bool LineDrawn() const { return FLineDraw; }
    // The angle "Korrigieren" would turn by now, if the line has one.
    std::optional<double> Angle() const;

    QLabel *Label_Caption;
    QFrame *Panel_Correction;
    TGuideLineImage *Image_Correction;
    QWidget *Shape_Cutting;
    TLMKDsgGroupBox *GroupBox_Align;
    QRadioButton *RB_Correct_Hor;
    QRadioButton *RB_Correct_Ver;
    QPushButton *Button_Correction;
    TLMKDsgGroupBox *GroupBox_Cut;
    QCheckBox *CheckBox_Stretch;
    QPushButton *Button_Cutting;
    QPushButton *Button_Undo;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;
    QTimer *Timer1;

    void Button_CorrectionClick();
    void Button_CuttingClick();
    void Button_UndoClick();
    // One keypad or wheel step of the cutting rectangle.
    void StepCuttingRect(bool grow);
    void Timer1Timer();

private:
    void Image_CorrectionMouseDown(QPoint position);
    void Image_CorrectionMouseMove(QPoint position);
    void Image_CorrectionMouseUp(QPoint position);
    void Image_CorrectionWheel(QPoint position, bool up);
    QPoint ToPicture(QPoint display) const;
    void EraseGuideLine();
    void ShowGuideLine();
    void HideCuttingRect();
    // Shows `shown` as the dialog's picture: the display, the zoom and the panel follow it.
    void SetShown(std::shared_ptr<const Bitmap> shown, bool fitPanel);
    QSize ImageSize() const;

    // The unchanged copy, 32 bits; every correction starts from it. Shown as it is until the
    // first correction, without a second copy.
    std::shared_ptr<const Bitmap> FCorrectionBitmap;
    std::shared_ptr<const Bitmap> FShownBitmap;
    QPoint FLineStart{0, 0};
    QPoint FLineEnd{10, 10};
    bool FMouseDown = false;
    bool FLineDraw = false;
    double FZoomFaktor = 1;
    int FLineWidth = 1;
};

}  // namespace lmk
