// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Unit_DLG_Print_Cards.h"

#include "controls/TLMKDsgGroupBox.h"
#include "imaging/Canvas.h"
#include "imaging/PageRaster.h"
#include "print/StoredChoices.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/Unit_Var.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace lmk {

// Builds the controls, restores the stored card choices into them, wires them to redraw the
// preview and draws it once. FPrintBitmap holds the picture as UprightCardPicture returns it, and
// the preview, the saved JPEG and the printed page are all composed from it.
TDLG_Print_Cards::TDLG_Print_Cards(QWidget *owner, const Bitmap &picture, TAskJpegQuality askQuality)
    : TPrintDialogFrame(owner, {.Title = QStringLiteral("Kartendruck"),
                                .Subtitle = QStringLiteral("Post- oder Klappkarten ausdrucken"),
                                .Question = QStringLiteral("Soll die Seite jetzt gedruckt werden?"),
                                .HelpContext = help::PrintCards,
                                .HelpText = QStringLiteral("?"),
                                .WatchPrinter = true}),
      GroupBox_Layout(Named(new TLMKDsgGroupBox(QStringLiteral(" Layout "), this), "GroupBox_Layout")),
      CheckBox_Layout_OL(Named(new QCheckBox(QStringLiteral("&Oben links"), this), "CheckBox_Layout_OL")),
      CheckBox_Layout_OR(Named(new QCheckBox(QStringLiteral("Oben &rechts"), this), "CheckBox_Layout_OR")),
      CheckBox_Layout_UL(Named(new QCheckBox(QStringLiteral("&Unten links"), this), "CheckBox_Layout_UL")),
      CheckBox_Layout_UR(Named(new QCheckBox(QStringLiteral("Unten r&echts"), this), "CheckBox_Layout_UR")),
      GroupBox_Quality(Named(new TLMKDsgGroupBox(QStringLiteral(" Schnittmarken "), this), "GroupBox_Quality")),
      CheckBox_InMarks(Named(new QCheckBox(QStringLiteral("&Innen"), this), "CheckBox_InMarks")),
      CheckBox_OutMarks(Named(new QCheckBox(QStringLiteral("&Außen"), this), "CheckBox_OutMarks")),
      Label_SpaceCaption(Named(new QLabel(QStringLiteral("&Zwischenraum:"), this), "Label_SpaceCaption")),
      TrackBar_Space(Named(new QSlider(Qt::Horizontal, this), "TrackBar_Space")),
      Label_Space(Named(new QLabel(this), "Label_Space")),
      Button_Save(Named(new QPushButton(QStringLiteral("&Speichern"), this), "Button_Save")),
      FPrintBitmap(UprightCardPicture(picture)),
      FAskQuality(std::move(askQuality))
{
    Button_Help->setToolTip(QStringLiteral("Hilfe"));
    SetDialogLook(*GroupBox_Layout);
    SetDialogLook(*GroupBox_Quality);
    auto *layoutGrid = new QGridLayout(GroupBox_Layout);
    layoutGrid->setContentsMargins(10, 8, 10, 8);
    layoutGrid->addWidget(CheckBox_Layout_OL, 0, 0);
    layoutGrid->addWidget(CheckBox_Layout_OR, 0, 1);
    layoutGrid->addWidget(CheckBox_Layout_UL, 1, 0);
    layoutGrid->addWidget(CheckBox_Layout_UR, 1, 1);
    auto *marksRow = new QHBoxLayout(GroupBox_Quality);
    marksRow->setContentsMargins(10, 8, 10, 8);
    marksRow->addWidget(CheckBox_InMarks);
    marksRow->addWidget(CheckBox_OutMarks);

    // Space runs in whole steps from 0 to kMaxCardSpace. A page step of 1 makes a click in the
    // groove beside the handle move it by one, like the arrow keys.
    TrackBar_Space->setRange(0, kMaxCardSpace);
    TrackBar_Space->setPageStep(1);
    TrackBar_Space->setTickPosition(QSlider::TicksBelow);
    TrackBar_Space->setAccessibleName(QStringLiteral("Zwischenraum"));
    Label_SpaceCaption->setBuddy(TrackBar_Space);
    // Room for two digits, so the slider beside the label keeps its width when the number grows
    // from one digit to two.
    Label_Space->setMinimumWidth(Label_Space->fontMetrics().horizontalAdvance(QStringLiteral("00")));
    Button_Save->setToolTip(QStringLiteral("Als JPEG-Datei speichern"));
    auto *spaceRow = new QHBoxLayout;
    spaceRow->addWidget(TrackBar_Space, 1);
    spaceRow->addWidget(Label_Space);

    QVBoxLayout *choices = ChoicesArea();
    choices->addSpacing(8);
    choices->addWidget(GroupBox_Layout);
    choices->addWidget(GroupBox_Quality);
    choices->addWidget(Label_SpaceCaption);
    choices->addLayout(spaceRow);
    choices->addSpacing(8);
    choices->addWidget(Button_Save);

    // Restoring runs under the lock, so ChoicesChanged draws nothing. The signals are connected
    // only afterwards as well, and the single DrawPreview at the end draws the restored state.
    FChangeLocked = true;
    const TCardChoices stored = StoredCardChoices();
    // Box i of LayoutBoxes (top left, top right, bottom left, bottom right) takes Layout[i];
    // Choices and StoreChoices use the same order.
    for (int i = 0; i < kCardCount; ++i)
        LayoutBoxes()[std::size_t(i)]->setChecked(stored.Layout[std::size_t(i)]);
    TrackBar_Space->setValue(stored.Space);
    // Read back from the slider rather than from stored.Space: setValue clamps to 0 ...
    // kMaxCardSpace, and the label must show the value in effect.
    Label_Space->setText(QString::number(TrackBar_Space->value()));
    CheckBox_InMarks->setChecked(stored.InMarks);
    CheckBox_OutMarks->setChecked(stored.OutMarks);
    FChangeLocked = false;

    // The check boxes use clicked, which Qt emits for user action but not for setChecked from
    // code. The slider uses valueChanged, which also fires on setValue, so its label and preview
    // follow every change.
    for (QCheckBox *box : LayoutBoxes())
        connect(box, &QCheckBox::clicked, this, &TDLG_Print_Cards::ChoicesChanged);
    for (QCheckBox *box : {CheckBox_InMarks, CheckBox_OutMarks})
        connect(box, &QCheckBox::clicked, this, &TDLG_Print_Cards::ChoicesChanged);
    connect(TrackBar_Space, &QSlider::valueChanged, this, [this](int position) {
        Label_Space->setText(QString::number(position));
        ChoicesChanged();
    });
    connect(Button_Save, &QPushButton::clicked, this, &TDLG_Print_Cards::Button_SaveClick);

    DrawPreview();
    FinishLayout();
    CheckBox_Layout_OL->setFocus();
}

std::array<QCheckBox *, kCardCount> TDLG_Print_Cards::LayoutBoxes() const
{
    return {CheckBox_Layout_OL, CheckBox_Layout_OR, CheckBox_Layout_UL, CheckBox_Layout_UR};
}

// Reads the controls as they are now with nothing cached, so each preview, save and print job sees
// the latest choices.
TCardChoices TDLG_Print_Cards::Choices() const
{
    TCardChoices choices;
    for (int i = 0; i < kCardCount; ++i)
        choices.Layout[std::size_t(i)] = LayoutBoxes()[std::size_t(i)]->isChecked();
    choices.Space = TrackBar_Space->value();
    choices.InMarks = CheckBox_InMarks->isChecked();
    choices.OutMarks = CheckBox_OutMarks->isChecked();
    return choices;
}

void TDLG_Print_Cards::ChoicesChanged()
{
    if (!FChangeLocked)
        DrawPreview();
}

void TDLG_Print_Cards::DrawPreview()
{
    // A new preview bitmap is made each time and handed to ShowPreview by shared pointer; the
    // sheet is composed in its preview form.
    auto preview = std::make_shared<Bitmap>(NewPreview());
    Canvas canvas(*preview);
    ComposeCardSheet(canvas, FPrintBitmap, Choices(), CardTarget::Preview);
    ShowPreview(std::move(preview));
}

void TDLG_Print_Cards::Button_SaveClick()
{
    // The lambda composes the page from the choices as they stand when SavePageAsJpeg calls it,
    // not when the button is clicked.
    SavePageAsJpeg(this, QStringLiteral("Karten speichern unter"), QStringLiteral("Kartendruck"), FAskQuality,
                   [this] { return ComposeCardPage(FPrintBitmap, Choices()); });
}

void TDLG_Print_Cards::StoreChoices()
{
    const TCardChoices choices = Choices();
    // The stored layout uses slots 1 to kCardCount: box i goes to PrinterLayout[i + 1], so the
    // bottom left box (i = 2) lands in PrinterLayout[3].
    for (int i = 0; i < kCardCount; ++i)
        PrinterLayout[i + 1] = choices.Layout[std::size_t(i)];
    PrinterSpace = choices.Space;
    PrinterInMarks = choices.InMarks;
    PrinterOutMarks = choices.OutMarks;
}

TPrintJobSpec TDLG_Print_Cards::JobSpec()
{
    return {.Title = QStringLiteral("Lumikon-Kartendruck"),
            .Orientation = PageOrientation::Portrait,
            .Pages = 1,
            .ComposePage = [this, choices = Choices()](int, Bitmap &raster) {
                raster = ComposeCardPage(FPrintBitmap, choices);
            }};
}

}  // namespace lmk
