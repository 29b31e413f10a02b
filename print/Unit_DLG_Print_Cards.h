// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Print_Cards: up to four copies of the upright picture on one A4 sheet, one per quarter,
// with a gap and cutting marks; printed, or saved as a JPEG file.
#pragma once

#include "imaging/CardSheet.h"
#include "print/SavePageAsJpeg.h"
#include "print/TPrintDialogFrame.h"

#include <array>

class QCheckBox;
class QSlider;

namespace lmk {

class TDLG_Print_Cards : public TPrintDialogFrame {
    Q_OBJECT
public:
    TDLG_Print_Cards(QWidget *owner, const Bitmap &picture, TAskJpegQuality askQuality);

    TCardChoices Choices() const;
    const Bitmap &PrintBitmap() const { return FPrintBitmap; }
    // "Speichern": the sheet as a JPEG file.
    void Button_SaveClick();

    TLMKDsgGroupBox *GroupBox_Layout;
    QCheckBox *CheckBox_Layout_OL;
    QCheckBox *CheckBox_Layout_OR;
    QCheckBox *CheckBox_Layout_UL;
    QCheckBox *CheckBox_Layout_UR;
    TLMKDsgGroupBox *GroupBox_Quality;
    QCheckBox *CheckBox_InMarks;
    QCheckBox *CheckBox_OutMarks;
    QLabel *Label_SpaceCaption;
    QSlider *TrackBar_Space;
    QLabel *Label_Space;
    QPushButton *Button_Save;

protected:
    void StoreChoices() override;
    TPrintJobSpec JobSpec() override;

private:
    std::array<QCheckBox *, kCardCount> LayoutBoxes() const;
    void ChoicesChanged();
    void DrawPreview();

    Bitmap FPrintBitmap;
    TAskJpegQuality FAskQuality;
    bool FChangeLocked = false;
};

}  // namespace lmk
