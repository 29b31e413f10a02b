// SPDX-License-Identifier: GPL-3.0-or-later
// TDLG_Frame: puts a frame over the picture, a plain border or a shaped opening, covered with
// the frame colour (the RAHMEN setting) or a repeated texture. The six styles are offered as
// small previews of the user's own picture.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/FrameResources.h"
#include "imaging/PictureFrame.h"

#include <QDialog>
#include <array>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace lmk {

class TColorShape;
class TPictureListDelegate;

class TDLG_Frame : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewBox = 150;         // previews fit into this square
    static constexpr int kPreviewEntryMargin = 8;   // an entry is the preview's height plus this
    static constexpr int kThumbnailSize = 80;       // the texture list's pictures
    static constexpr int kTextureEntryHeight = 88;
    static constexpr int kFrameListWidth = 194, kFrameListHeight = 337;
    static constexpr int kTextureListWidth = 129;
    static constexpr int kClientWidth = 513, kClientHeight = 369;
    static constexpr int kEnableInterval = 300;     // ms between the checks of the texture list

    TDLG_Frame(QWidget *owner, const Bitmap &picture);

    // The picture with the chosen frame, after OK.
    const Bitmap &GetFrameBitmap() const { return FFrameBitmap; }
    // The preview of a style as the list shows it.
    const Bitmap &PreviewBitmap(FrameStyle style) const { return FPrevBitmap[std::size_t(style)]; }

    QListWidget *ListBox_Frame;
    QRadioButton *RadioButton_Color;
    TColorShape *Shape_Rahmenfarbe;
    QRadioButton *RadioButton_Texture;
    QComboBox *ComboBox_Textur;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;
    QPushButton *Button_Help;
    QTimer *Timer1;

private:
    void LoadTextures();
    void BuildPreviews();
    // The covering's texture (nullptr for the colour) at full size or scaled for the previews.
    const Bitmap *Texture(bool forPreviews) const;
    // The frame colour, with black replaced and the setting following the replacement.
    QColor FrameColor();
    void Shape_RahmenfarbeChange(const QColor &color);
    void Timer1Timer();
    void Button_OKClick();

    Bitmap FFrameBitmap;  // 32 bits
    Bitmap FScaledBitmap;  // the picture scaled to fit the previews
    std::array<Bitmap, kFrameStyleCount> FPrevBitmap;
    std::vector<Bitmap> FTextures;  // full size
    Bitmap FPreviewTexture;         // the selected texture scaled for the previews
    TPictureListDelegate *FFrameDelegate;
};

}  // namespace lmk
