// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Shade: lays the picture on a coloured background with a soft shadow to the lower right.
// The background colour, the shadow's width and strength are kept in the SHADE settings
// whenever the dialog closes, confirmed or not.
#pragma once

#include "imaging/Bitmap.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSlider;

namespace lmk {

class TColorShape;

class TDLG_Shade : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 0, kMaxWidth = 20;
    static constexpr int kMinThick = 1, kMaxThick = 100;
    // AddShadow's strength is the strength bar's value plus this, so 101 ... 200.
    static constexpr int kStrengthBase = 100;
    static constexpr int kClientWidth = 370, kClientHeight = 234;

    TDLG_Shade(QWidget *owner, const Bitmap &picture);
    ~TDLG_Shade() override;

    // The picture with its shadow, after OK.
    const Bitmap &GetShadeBitmap() const { return FShadeBitmap; }

    QLabel *Label_ShadeBackground;
    TColorShape *Shape_ShadeBackground;
    QSlider *TrackBar_ShadeWidth;
    QSlider *TrackBar_ShadeThick;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;

private:
    void Button_OKClick();

    Bitmap FShadeBitmap;
};

}  // namespace lmk
