// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Unit_DLG_Frame.h"

#include "controls/TColorShape.h"
#include "controls/TLMKDsgGroupBox.h"
#include "imaging/Unit_Graph.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Var.h"
#include "tools/ClientArea.h"
#include "tools/TPictureListDelegate.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace lmk {

namespace {

// The list entries' names, in the order of FrameStyle.
const char *const kStyleNames[kFrameStyleCount] = {"Standard", "Ellipse", "Polygon", "Heart", "Star", "Clover"};

// How many texture entries the drop-down shows before it scrolls.
constexpr int kVisibleTextures = 3;
// The drop-down shows a scrolling list of its visible entries instead of the style's menu of
// every entry.
const QString kListedPopup = QStringLiteral("QComboBox { combobox-popup: 0; }");

// copy() gives the image its own pixels, so the stored entry picture does not depend on the
// bitmap's later state.
QImage Snapshot(const Bitmap &picture) { return picture.WrapAsQImage().copy(); }

}  // namespace

TDLG_Frame::TDLG_Frame(QWidget *owner, const Bitmap &picture)
    : QDialog(owner),
      ListBox_Frame(Named(new QListWidget(this), "ListBox_Frame")),
      RadioButton_Color(Named(new QRadioButton(QStringLiteral("Rahmen&farbe"), this), "RadioButton_Color")),
      Shape_Rahmenfarbe(Named(new TColorShape(QStringLiteral("Rahmenfarbe wählen"), this), "Shape_Rahmenfarbe")),
      RadioButton_Texture(Named(new QRadioButton(QStringLiteral("Rahmen&muster"), this), "RadioButton_Texture")),
      ComboBox_Textur(Named(new QComboBox(this), "ComboBox_Textur")),
      Button_OK(Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      Timer1(Named(new QTimer(this), "Timer1")),
      FFrameBitmap(picture),
      FFrameDelegate(new TPictureListDelegate(kFrameListWidth, kPreviewBox + kPreviewEntryMargin, this))
{
    // The busy cursor is held through the whole constructor, which scales the picture, loads every
    // texture and builds the previews.
    TBusyCursor busy;
    setWindowTitle(QStringLiteral("Bilderrahmen wählen"));
    setFont(DialogFont());
    // The format is set before the copy, so the scaled bitmap and every preview made from it share
    // 32-bit pixels.
    FFrameBitmap.SetFormat(PixelFormat::pf32bit);
    // Scaled once: every rebuild of the previews starts from the same small picture.
    FScaledBitmap = FFrameBitmap;
    ResizeHighQuality(FScaledBitmap, kPreviewBox, kPreviewBox, true, InterpolationMode::HighQualityBicubic);

    ListBox_Frame->setFixedSize(kFrameListWidth, kFrameListHeight);
    ListBox_Frame->setItemDelegate(FFrameDelegate);
    ListBox_Frame->setStyleSheet(QStringLiteral("QListWidget { background: #191919; color: white; }"));
    ListBox_Frame->setAccessibleName(QStringLiteral("Rahmen"));
    // The entries are tall pictures, so the list scrolls by pixels rather than jumping whole
    // entries.
    ListBox_Frame->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The delegate places the pictures by the fixed list width, so a horizontal scroll bar would
    // only narrow the list.
    ListBox_Frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    RadioButton_Color->setChecked(true);
    Shape_Rahmenfarbe->SetColor(ToQColor(RahmenFarbe));
    ComboBox_Textur->setFixedWidth(kTextureListWidth);
    // This second delegate is owned by the combo box and draws each texture by its thumbnail.
    ComboBox_Textur->setItemDelegate(new TPictureListDelegate(kTextureListWidth, kTextureEntryHeight, ComboBox_Textur));
    ComboBox_Textur->setMaxVisibleItems(kVisibleTextures);
    // Some styles show a non-editable combo box as a menu and then ignore maxVisibleItems; this
    // sheet makes the limit of 3 apply.
    ComboBox_Textur->setStyleSheet(kListedPopup);
    // Icons are a quarter of the thumbnail size in each direction.
    ComboBox_Textur->setIconSize(QSize(kThumbnailSize / 4, kThumbnailSize / 4));
    ComboBox_Textur->setAccessibleName(QStringLiteral("Rahmenmuster"));

    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(RadioButton_Color);
    right->addWidget(Shape_Rahmenfarbe, 0, Qt::AlignLeft);
    right->addSpacing(12);
    right->addWidget(RadioButton_Texture);
    right->addWidget(ComboBox_Textur, 0, Qt::AlignLeft);
    right->addStretch(1);
    Button_OK->setDefault(true);
    for (QPushButton *button : {Button_OK, Button_Cancel, Button_Help})
        right->addWidget(button);
    auto *body = new QHBoxLayout;
    // The body becomes the dialog's layout, in a client area at least kClientWidth ×
    // kClientHeight.
    SetClientArea(*this, body, {kClientWidth, kClientHeight});
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(24);
    body->addWidget(ListBox_Frame);
    body->addLayout(right);

    // The textures must be loaded before BuildPreviews, which reads them through the combo's
    // index. Standard is selected afterwards because BuildPreviews rebuilds the list.
    LoadTextures();
    BuildPreviews();
    ListBox_Frame->setCurrentRow(int(FrameStyle::Standard));

    // clicked fires only on a user click, and either radio button rebuilds the previews for the
    // colour or the texture mode.
    connect(RadioButton_Color, &QRadioButton::clicked, this, &TDLG_Frame::BuildPreviews);
    connect(RadioButton_Texture, &QRadioButton::clicked, this, &TDLG_Frame::BuildPreviews);
    // Outside texture mode the previews do not use the texture, so a change of texture rebuilds
    // them only in that mode.
    connect(ComboBox_Textur, &QComboBox::currentIndexChanged, this, [this] {
        if (RadioButton_Texture->isChecked())
            BuildPreviews();
    });
    connect(Shape_Rahmenfarbe, &TColorShape::ColorChanged, this, &TDLG_Frame::Shape_RahmenfarbeChange);
    connect(Button_OK, &QPushButton::clicked, this, &TDLG_Frame::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, help::Frame);
    Timer1->setInterval(kEnableInterval);
    connect(Timer1, &QTimer::timeout, this, &TDLG_Frame::Timer1Timer);
    // The first call sets the enabled states before the first timeout.
    Timer1Timer();
    Timer1->start();
    ListBox_Frame->setFocus();
    SetUpFixedDialog(*this);
}

// Each texture is kept at full size for the final frame, at the same index as its combo entry;
// only the thumbnail goes into the entry's picture.
void TDLG_Frame::LoadTextures()
{
    for (int index = 0; index < kTextureCount; ++index) {
        FTextures.push_back(LoadTexture(index));
        Bitmap thumbnail = FTextures.back();
        ResizeHighQuality(thumbnail, kThumbnailSize, kThumbnailSize, false, InterpolationMode::HighQualityBicubic);
        ComboBox_Textur->addItem(TextureName(index));
        ComboBox_Textur->setItemData(index, Snapshot(thumbnail), Qt::DecorationRole);
    }
    // The signals are connected only later in the constructor, so this selection starts no preview
    // build.
    ComboBox_Textur->setCurrentIndex(0);
}

// Returns null in colour mode or while no texture is selected. The previews use the texture
// prepared for the preview size; the final frame uses the full-size texture.
const Bitmap *TDLG_Frame::Texture(bool forPreviews) const
{
    if (!RadioButton_Texture->isChecked() || ComboBox_Textur->currentIndex() < 0)
        return nullptr;
    return forPreviews ? &FPreviewTexture : &FTextures[std::size_t(ComboBox_Textur->currentIndex())];
}

// Besides returning it, this writes the usable colour into the global RahmenFarbe, so every
// preview build and every OK stores it.
QColor TDLG_Frame::FrameColor()
{
    const QColor color = UsableFrameColor(Shape_Rahmenfarbe->Color());
    RahmenFarbe = FromQColor(color);
    return color;
}

void TDLG_Frame::BuildPreviews()
{
    TBusyCursor busy;
    // The row is read before clear(), which empties the list and loses the selection.
    const int selected = ListBox_Frame->currentRow();
    ListBox_Frame->clear();
    // The entries are as high as the scaled picture plus the margin.
    FFrameDelegate->SetEntryHeight(FScaledBitmap.Height() + kPreviewEntryMargin);
    if (RadioButton_Texture->isChecked() && ComboBox_Textur->currentIndex() >= 0)
        FPreviewTexture = PreviewTexture(FTextures[std::size_t(ComboBox_Textur->currentIndex())], FFrameBitmap.Width());
    const QColor color = FrameColor();
    for (int style = 0; style < kFrameStyleCount; ++style) {
        Bitmap &preview = FPrevBitmap[std::size_t(style)];
        // Each preview starts from a fresh copy of the scaled picture, so frames from earlier
        // builds do not pile up.
        preview = FScaledBitmap;
        ApplyFrame(preview, FrameStyle(style), color, Texture(true));
        auto *entry = new QListWidgetItem(QString::fromLatin1(kStyleNames[style]), ListBox_Frame);
        entry->setData(Qt::DecorationRole, Snapshot(preview));
    }
    // The previous row is restored; on the first build it is -1, and row 0 is chosen.
    ListBox_Frame->setCurrentRow(selected < 0 ? 0 : selected);
}

void TDLG_Frame::Shape_RahmenfarbeChange(const QColor &color)
{
    // The new colour is kept at once; cancelling the frame dialog does not take it back.
    RahmenFarbe = FromQColor(color);
    BuildPreviews();
}

void TDLG_Frame::Timer1Timer()
{
    // The timer polls the radio buttons instead of reacting to their signals. The comparisons skip
    // setEnabled when the state is already right.
    const bool texture = RadioButton_Texture->isChecked();
    if (ComboBox_Textur->isEnabled() != texture)
        ComboBox_Textur->setEnabled(texture);
    if (Shape_Rahmenfarbe->isEnabled() == texture)
        Shape_Rahmenfarbe->setEnabled(!texture);
}

void TDLG_Frame::Button_OKClick()
{
    // If no frame is selected, an error message is shown, the focus goes back to the list, and the
    // dialog stays open.
    if (ListBox_Frame->selectedItems().isEmpty()) {
        MsgBox(QStringLiteral("Bitte wählen Sie einen Rahmen!"), MsgKind::Error, MsgButtons::OK);
        ListBox_Frame->setFocus();
        return;
    }
    {
        TBusyCursor busy;
        // The current row indexes the styles in FrameStyle order, and the frame is applied to
        // FFrameBitmap with the full-size texture and the colour, which is stored once more.
        ApplyFrame(FFrameBitmap, FrameStyle(ListBox_Frame->currentRow()), FrameColor(), Texture(false));
    }
    // The dialog is accepted only after the frame has been applied.
    accept();
}

}  // namespace lmk
