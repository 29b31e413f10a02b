// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Print_Poster: prints the picture as a poster over two A4 sheets in landscape (A3) or four
// in portrait (A2). The main window's picture is only read.
#pragma once

#include "print/TPrintDialogFrame.h"

class QRadioButton;

namespace lmk {

class TDLG_Print_Poster : public TPrintDialogFrame {
    Q_OBJECT
public:
    // `picture` is kept by reference and must outlive the dialog; it is never changed.
    TDLG_Print_Poster(QWidget *owner, const Bitmap &picture);

    // 2 or 4, as the radio buttons say.
    int Sheets() const;
    const Bitmap &PrintBitmap() const { return FPrintBitmap; }

    TLMKDsgGroupBox *GroupBox_Split;
    QRadioButton *RadioButton_Split2;
    QRadioButton *RadioButton_Split4;

protected:
    void StoreChoices() override;
    TPrintJobSpec JobSpec() override;

private:
    void BuildPoster();

    const Bitmap &FPhotoBitmap;
    Bitmap FPrintBitmap;
};

}  // namespace lmk
