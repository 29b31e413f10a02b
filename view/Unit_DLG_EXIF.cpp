// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/Unit_DLG_EXIF.h"

#include "controls/TLMKDsgGroupBox.h"
#include "controls/TLMKSmoothImage.h"
#include "imaging/PictureFiles.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lmk {

namespace {

constexpr int kFieldWidth = 260;
const QSize kPreviewArea(160, 120);
// The frame widget is the picture area plus kFrameWidth on each side, 162 × 122; its own
// background, in kFrameColor, shows as the one-pixel frame.
constexpr int kFrameWidth = 1;
const QColor kFrameColor(0x70, 0x70, 0x6E);

// The field labels, top to bottom, and the fields' names.
constexpr std::array<std::pair<const char *, const char *>, kExifFieldCount> kFields = {{
    {"Hersteller:", "Edit_CameraMake"},
    {"Modell:", "Edit_CameraModel"},
    {"Objektiv:", "Edit_LensModel"},
    {"Software:", "Edit_Software"},
    {"Aufnahmedatum:", "Edit_DateTime"},
    {"Verschlusszeit:", "Edit_ExposureTime"},
    {"Blende:", "Edit_FNumber"},
    {"Brennweite:", "Edit_Focal"},
    {"Blitz:", "Edit_Flash"},
    {"Belichtung:", "Edit_ExposureBias"},
    {"Bildgröße:", "Edit_Size"},
    {"Auflösung:", "Edit_Resolution"},
    {"Farbdarstellung:", "Edit_ColorSpace"},
}};

// Sets base and text colours explicitly to white and black, so the read-only fields keep those
// colours whatever the style's palette gives.
QLineEdit *ReadOnlyField(QWidget *parent, const char *name)
{
    auto *field = Named(new QLineEdit(parent), name);
    field->setReadOnly(true);
    field->setFixedWidth(kFieldWidth);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
    return field;
}

// The preview picture, or an empty one when there is none or it does not decode: a damaged
// preview costs the user only the picture.
Bitmap DecodePreview(const std::vector<std::uint8_t> &jpeg)
{
    // An empty preview gives an empty bitmap without calling the decoder.
    if (jpeg.empty())
        return {};
    try {
        // fromRawData wraps the vector's bytes without copying, which holds because the vector
        // outlives the decode call.
        return DecodeJpeg(QByteArray::fromRawData(reinterpret_cast<const char *>(jpeg.data()), qsizetype(jpeg.size())));
    } catch (const std::exception &) {
        return {};
    }
}

}  // namespace

// Nothing of `exif` is kept: its texts are copied into the fields and its preview is decoded here.
TDLG_EXIF::TDLG_EXIF(QWidget *owner, const TExifData &exif)
    : QDialog(owner),
      Shape_Preview(Named(new QWidget(this), "Shape_Preview")),
      Image_Preview(Named(new TLMKSmoothImage(Shape_Preview), "Image_Preview")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      Button_OK(Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK"))
{
    setWindowTitle(QStringLiteral("EXIF-Daten"));
    setFont(DialogFont());

    const std::array<QString, kExifFieldCount> texts = ExifFieldTexts(exif);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // kFields, the texts and kFieldMembers share the row index, so all three must keep the same
    // order.
    for (int row = 0; row < kExifFieldCount; ++row) {
        const QString caption = QString::fromUtf8(kFields[row].first);
        auto *label = new QLabel(caption, this);
        QLineEdit *field = ReadOnlyField(this, kFields[row].second);
        label->setBuddy(field);
        // chopped(1) drops the caption's trailing colon: "Hersteller:" gives "Hersteller".
        field->setAccessibleName(caption.chopped(1));
        field->setText(texts[row]);
        // Long texts show their beginning rather than their end.
        field->setCursorPosition(0);
        // Stores the field into its named member, e.g. row 0 into Edit_CameraMake.
        this->*kFieldMembers[row] = field;
        grid->addWidget(label, row, 0, Qt::AlignLeft);
        grid->addWidget(field, row, 1);
    }

    // The picture area in the dialog's own colour, inside a one-pixel frame; the preview is
    // fitted into it with its proportions kept, also enlarged, and centred.
    Shape_Preview->setFixedSize(kPreviewArea + QSize(2 * kFrameWidth, 2 * kFrameWidth));
    QPalette framePalette = Shape_Preview->palette();
    framePalette.setColor(QPalette::Window, kFrameColor);
    Shape_Preview->setPalette(framePalette);
    Shape_Preview->setAutoFillBackground(true);
    Image_Preview->setGeometry(QRect(QPoint(kFrameWidth, kFrameWidth), kPreviewArea));
    Image_Preview->SetCenter(true);
    Image_Preview->SetProportional(true);
    Image_Preview->SetStretch(true);
    // The margin left around a proportionally fitted picture takes the dialog's own colour, not
    // the frame's.
    Image_Preview->SetBrushColor(palette().color(QPalette::Window));
    Image_Preview->setAccessibleName(QStringLiteral("Vorschaubild"));
    Bitmap preview = DecodePreview(exif.Thumbnail);
    // If nothing decodes, SetPicture is never called and the area keeps only its brush colour.
    if (!preview.Empty())
        Image_Preview->SetPicture(std::move(preview));

    Button_OK->setDefault(true);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    ConnectHelp(*this, Button_Help, help::ShadeAndExif);

    auto *side = new QVBoxLayout;
    side->addWidget(Shape_Preview);
    side->addStretch(1);
    side->addLayout(FootButtonRow({Button_Help, Button_OK}));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(16);
    row->addLayout(grid);
    row->addLayout(side);

    // Tab goes down the fields, then to the buttons.
    QWidget *previous = Button_OK;
    // Fields() follows kFieldMembers, so tab runs top to bottom through the rows.
    for (QLineEdit *field : Fields()) {
        setTabOrder(previous, field);
        previous = field;
    }
    setTabOrder(previous, Button_Help);
    setTabOrder(Button_Help, Button_OK);
    // Starting on OK lets Enter close the dialog at once.
    Button_OK->setFocus();
    SetUpFixedDialog(*this);
}

// Same order as kFields and ExifFieldTexts; the constructor and Fields() both index it by row.
const std::array<QLineEdit *TDLG_EXIF::*, kExifFieldCount> TDLG_EXIF::kFieldMembers = {
    &TDLG_EXIF::Edit_CameraMake, &TDLG_EXIF::Edit_CameraModel,   &TDLG_EXIF::Edit_LensModel,
    &TDLG_EXIF::Edit_Software,   &TDLG_EXIF::Edit_DateTime,      &TDLG_EXIF::Edit_ExposureTime,
    &TDLG_EXIF::Edit_FNumber,    &TDLG_EXIF::Edit_Focal,         &TDLG_EXIF::Edit_Flash,
    &TDLG_EXIF::Edit_ExposureBias, &TDLG_EXIF::Edit_Size,        &TDLG_EXIF::Edit_Resolution,
    &TDLG_EXIF::Edit_ColorSpace,
};

// Reads each member through its pointer-to-member, so the result follows the rows top to bottom.
std::array<QLineEdit *, kExifFieldCount> TDLG_EXIF::Fields() const
{
    std::array<QLineEdit *, kExifFieldCount> fields;
    for (int i = 0; i < kExifFieldCount; ++i)
        fields[i] = this->*kFieldMembers[i];
    return fields;
}

// Answers from the picture area, not from the EXIF data.
bool TDLG_EXIF::HasPreview() const { return Image_Preview->HasPicture(); }

}  // namespace lmk
