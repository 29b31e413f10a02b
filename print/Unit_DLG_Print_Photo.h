// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Print_Photo: prints the picture once on an A4 page, at one of six photo sizes or over the
// whole page, with margin, centring, fit-to-page and a cutting frame; the picture can be turned
// for the page (only the dialog's copy).
#pragma once

#include "imaging/PhotoPage.h"
#include "imaging/Unit_Graph.h"
#include "print/TPrintDialogFrame.h"

class QCheckBox;
class QSlider;

namespace lmk {

class TDLG_Print_Photo : public TPrintDialogFrame {
    Q_OBJECT
public:
    TDLG_Print_Photo(QWidget *owner, const Bitmap &picture);

    // The choices the controls hold now.
    TPhotoChoices Choices() const;
    const Bitmap &PrintBitmap() const { return FPrintBitmap; }

    QLabel *Label_Formate;
    QComboBox *ComboBox_Formate;
    QLabel *Label_MarginCaption;
    QSlider *TrackBar_Margin;
    QLabel *Label_Margin;
    QCheckBox *CheckBox_FitPage;
    QCheckBox *CheckBox_Center;
    QCheckBox *CheckBox_Frame;
    QPushButton *Button_Rotate_Left;
    QPushButton *Button_Rotate_Right;

protected:
    void StoreChoices() override;
    TPrintJobSpec JobSpec() override;

private:
    void ChoicesChanged();
    void Rotate(RotateFlipKind kind);
    void DrawPreview();

    Bitmap FPrintBitmap;
    bool FChangeLocked = false;
};

}  // namespace lmk
