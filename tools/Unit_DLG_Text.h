// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Text: writes a caption across the top or bottom of the picture, with a preview rendered
// at the picture's full size and scaled down. The choices are kept in the TEXT settings on OK
// only; the text itself is remembered while the program runs.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/TextOverlay.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace lmk {

class TColorShape;
class TLMKDsgGroupBox;
class TPicturePreview;

class TDLG_Text : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewWidth = 240, kPreviewHeight = 289;
    static constexpr int kMinSize = 10, kMaxSize = 200;
    static constexpr int kMinTransparency = 0, kMaxTransparency = 200;
    static constexpr int kMinDistance = 0, kMaxDistance = 200;
    static constexpr int kRefreshInterval = 100;  // ms between the preview's checks for changes

    TDLG_Text(QWidget *owner, const Bitmap &picture);

    // The picture with the caption, after OK.
    const Bitmap &GetTextBitmap() const { return FTextBitmap; }
    // The choices as the controls show them now.
    TTextStyle CurrentStyle() const;
    // The picture the preview shows.
    const Bitmap *PreviewBitmap() const;
    // Timer1's tick: redraws the preview when a change marked it and enables the transparency
    // bar with its labels exactly while "Hintergrund:" is ticked.
    void Timer1Timer();

    QPlainTextEdit *Memo_Text;
    QComboBox *ComboBox_TextName;
    TColorShape *Shape_Textfarbe;
    QCheckBox *CheckBox_MitSchatten;
    TColorShape *Shape_TextSchatten;
    QCheckBox *CheckBox_Hintergrund;
    TColorShape *Shape_Textgrund;
    QSlider *TrackBar_TextSize;
    QSlider *TrackBar_Transparenz;
    QLabel *Label_Transparenz;
    QLabel *Label_TransparenzValue;
    QComboBox *ComboBox_Position;
    QSlider *TrackBar_Abstand;
    TLMKDsgGroupBox *GroupBox_Preview;
    TPicturePreview *Image_Preview;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;
    QTimer *Timer1;

private:
    void FillFontList();
    void MarkChanged() { FChangeMode = true; }
    void DrawPreview();
    void Button_OKClick();

    Bitmap FTextBitmap;  // 32 bits
    bool FChangeMode = false;
};

}  // namespace lmk
