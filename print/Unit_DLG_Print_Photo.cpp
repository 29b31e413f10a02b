// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Unit_DLG_Print_Photo.h"

#include "imaging/Unit_Graph.h"
#include "print/StoredChoices.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/Unit_Var.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace lmk {

namespace {
}  // namespace

// Sets up the format list, the margin slider, the check boxes and the rotate buttons, then
// restores the stored photo choices. It then wires every control to redraw the preview and draws
// the preview once.
TDLG_Print_Photo::TDLG_Print_Photo(QWidget *owner, const Bitmap &picture)
    : TPrintDialogFrame(owner, {.Title = QStringLiteral("Fotodruck"),
                                .Subtitle = QStringLiteral("Verschiedene Fotoformate ausdrucken"),
                                .Question = QStringLiteral("Soll die Seite jetzt gedruckt werden?"),
                                .HelpContext = help::PrintPhoto,
                                .HelpText = QStringLiteral("&Hilfe"),
                                .WatchPrinter = true}),
      Label_Formate(Named(new QLabel(QStringLiteral("&Bildgröße:"), this), "Label_Formate")),
      ComboBox_Formate(Named(new QComboBox(this), "ComboBox_Formate")),
      Label_MarginCaption(Named(new QLabel(QStringLiteral("&Seitenränder:"), this), "Label_MarginCaption")),
      TrackBar_Margin(Named(new QSlider(Qt::Horizontal, this), "TrackBar_Margin")),
      Label_Margin(Named(new QLabel(this), "Label_Margin")),
      CheckBox_FitPage(Named(new QCheckBox(QStringLiteral("An Seitengröße &anpassen"), this), "CheckBox_FitPage")),
      CheckBox_Center(Named(new QCheckBox(QStringLiteral("Zur Seiten&mitte ausrichten"), this), "CheckBox_Center")),
      CheckBox_Frame(Named(new QCheckBox(QStringLiteral("Schnitt&rahmen um das Bild zeichnen"), this), "CheckBox_Frame")),
      Button_Rotate_Left(Named(new QPushButton(QStringLiteral("Nach &links drehen"), this), "Button_Rotate_Left")),
      Button_Rotate_Right(Named(new QPushButton(QStringLiteral("Nach r&echts drehen"), this), "Button_Rotate_Right")),
      FPrintBitmap(picture)
{
    // Only the dialog's FPrintBitmap is set to 32 bits per pixel; the preview and the printed page
    // are drawn from it.
    FPrintBitmap.SetFormat(PixelFormat::pf32bit);

    // Items are added in kPhotoFormats order, so the combo box index is the format number carried
    // in TPhotoChoices::Format and compared with kWholePageFormat.
    for (const TPhotoFormat &format : kPhotoFormats)
        ComboBox_Formate->addItem(QString::fromUtf8(format.Text));
    Label_Formate->setBuddy(ComboBox_Formate);
    ComboBox_Formate->setAccessibleName(QStringLiteral("Bildgröße"));
    // The margin moves in whole steps from 0 to kMaxMargin, and the label to its right, two digits
    // wide, shows the number.
    TrackBar_Margin->setRange(0, kMaxMargin);
    TrackBar_Margin->setPageStep(1);
    TrackBar_Margin->setTickPosition(QSlider::TicksBelow);
    TrackBar_Margin->setAccessibleName(QStringLiteral("Seitenränder"));
    Label_MarginCaption->setBuddy(TrackBar_Margin);
    Label_Margin->setMinimumWidth(Label_Margin->fontMetrics().horizontalAdvance(QStringLiteral("00")));
    Button_Rotate_Left->setToolTip(QStringLiteral("Bild um 90 Grad nach links drehen"));
    Button_Rotate_Right->setToolTip(QStringLiteral("Bild um 90 Grad nach rechts drehen"));

    auto *marginRow = new QHBoxLayout;
    marginRow->addWidget(TrackBar_Margin, 1);
    marginRow->addWidget(Label_Margin);
    auto *rotateRow = new QHBoxLayout;
    rotateRow->addWidget(Button_Rotate_Left);
    rotateRow->addWidget(Button_Rotate_Right);
    QVBoxLayout *choices = ChoicesArea();
    choices->addSpacing(8);
    choices->addWidget(Label_Formate);
    choices->addWidget(ComboBox_Formate);
    choices->addWidget(Label_MarginCaption);
    choices->addLayout(marginRow);
    choices->addWidget(CheckBox_FitPage);
    choices->addWidget(CheckBox_Center);
    choices->addWidget(CheckBox_Frame);
    choices->addSpacing(8);
    choices->addLayout(rotateRow);

    // Restoring draws nothing: the lock makes ChoicesChanged skip, and the signals are connected
    // only below. DrawPreview near the end then draws the restored state once.
    FChangeLocked = true;
    const TPhotoChoices stored = StoredPhotoChoices();
    ComboBox_Formate->setCurrentIndex(stored.Format);
    TrackBar_Margin->setValue(stored.Margin);
    // The label shows value(), so a stored margin outside the slider's range appears as the
    // clamped value the slider holds.
    Label_Margin->setText(QString::number(TrackBar_Margin->value()));
    CheckBox_Center->setChecked(stored.Center);
    CheckBox_FitPage->setChecked(stored.FitPage);
    CheckBox_Frame->setChecked(stored.Frame);
    FChangeLocked = false;
    // Fit to page is enabled only for the whole-page format. Its check mark is kept while the box
    // is disabled, and Choices still reports it.
    CheckBox_FitPage->setEnabled(ComboBox_Formate->currentIndex() == kWholePageFormat);

    // A change of format first updates whether the fit box is enabled, then redraws.
    connect(ComboBox_Formate, &QComboBox::currentIndexChanged, this, [this](int index) {
        CheckBox_FitPage->setEnabled(index == kWholePageFormat);
        ChoicesChanged();
    });
    connect(TrackBar_Margin, &QSlider::valueChanged, this, [this](int position) {
        Label_Margin->setText(QString::number(position));
        ChoicesChanged();
    });
    // clicked fires only on user action, so setChecked from code never redraws.
    for (QCheckBox *box : {CheckBox_FitPage, CheckBox_Center, CheckBox_Frame})
        connect(box, &QCheckBox::clicked, this, &TDLG_Print_Photo::ChoicesChanged);
    connect(Button_Rotate_Left, &QPushButton::clicked, this, [this] { Rotate(RotateFlipKind::TurnLeft); });
    connect(Button_Rotate_Right, &QPushButton::clicked, this, [this] { Rotate(RotateFlipKind::TurnRight); });

    DrawPreview();
    FinishLayout();
    ComboBox_Formate->setFocus();
}

TPhotoChoices TDLG_Print_Photo::Choices() const
{
    return {.Format = ComboBox_Formate->currentIndex(),
            .Margin = TrackBar_Margin->value(),
            .Center = CheckBox_Center->isChecked(),
            .FitPage = CheckBox_FitPage->isChecked(),
            .Frame = CheckBox_Frame->isChecked()};
}

void TDLG_Print_Photo::ChoicesChanged()
{
    if (!FChangeLocked)
        DrawPreview();
}

// Turns FPrintBitmap in place by 90 degrees. Turns add up: two left turns put the picture upside
// down, and a left turn followed by a right turn restores it.
void TDLG_Print_Photo::Rotate(RotateFlipKind kind)
{
    RotateFlip(FPrintBitmap, kind);
    DrawPreview();
}

void TDLG_Print_Photo::DrawPreview()
{
    auto preview = std::make_shared<Bitmap>(NewPreview());
    // The photo preview is drawn from the current choices into a fresh bitmap, which ShowPreview
    // then holds through the shared pointer.
    DrawPhotoPreview(FPrintBitmap, Choices(), *preview);
    ShowPreview(std::move(preview));
}

void TDLG_Print_Photo::StoreChoices()
{
    const TPhotoChoices choices = Choices();
    PrinterFormat = choices.Format;
    PrinterMargin = choices.Margin;
    PrinterCenter = choices.Center;
    PrinterFitPage = choices.FitPage;
    PrinterFrame = choices.Frame;
}

TPrintJobSpec TDLG_Print_Photo::JobSpec()
{
    return {.Title = QStringLiteral("Lumikon-Fotodruck"),
            .Orientation = PageOrientation::Portrait,
            .Pages = 1,
            .ComposePage = [this, choices = Choices()](int, Bitmap &raster) {
                raster = ComposePhotoPage(FPrintBitmap, choices);
            }};
}

}  // namespace lmk
