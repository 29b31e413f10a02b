// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Unit_DLG_Print_Poster.h"

#include "controls/TLMKDsgGroupBox.h"
#include "imaging/PosterPages.h"
#include "print/StoredChoices.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/Unit_Var.h"

#include <QBoxLayout>
#include <QRadioButton>

namespace lmk {

// Builds the split choice, selects the stored sheet count and builds the poster once. FPhotoBitmap
// is only read, and every rebuild starts from it.
TDLG_Print_Poster::TDLG_Print_Poster(QWidget *owner, const Bitmap &picture)
    : TPrintDialogFrame(owner, {.Title = QStringLiteral("Posterdruck"),
                                .Subtitle = QStringLiteral("Foto auf mehrere DIN-A4-Seiten verteilen"),
                                .Question = QStringLiteral("Soll die Seiten jetzt gedruckt werden?"),
                                .HelpContext = help::PrintPoster,
                                .HelpText = QStringLiteral("&Hilfe"),
                                .WatchPrinter = false}),
      GroupBox_Split(Named(new TLMKDsgGroupBox(QStringLiteral(" Aufteilung "), this), "GroupBox_Split")),
      RadioButton_Split2(Named(new QRadioButton(QStringLiteral("&2 Seiten"), this), "RadioButton_Split2")),
      RadioButton_Split4(Named(new QRadioButton(QStringLiteral("&4 Seiten"), this), "RadioButton_Split4")),
      FPhotoBitmap(picture)
{
    // The busy cursor lasts for the whole constructor, which includes the first BuildPoster.
    TBusyCursor busy;
    SetDialogLook(*GroupBox_Split);
    auto *splitBox = new QVBoxLayout(GroupBox_Split);
    splitBox->setContentsMargins(10, 8, 10, 8);
    splitBox->addWidget(RadioButton_Split2);
    splitBox->addWidget(RadioButton_Split4);
    ChoicesArea()->addSpacing(8);
    ChoicesArea()->addWidget(GroupBox_Split);

    // Any stored value other than 2 selects four sheets. PrinterSplit keeps the stored value until
    // StoreChoices replaces it with Sheets().
    PrinterSplit = StoredPosterSheets();
    (PrinterSplit == 2 ? RadioButton_Split2 : RadioButton_Split4)->setChecked(true);
    for (QRadioButton *button : {RadioButton_Split2, RadioButton_Split4})
        connect(button, &QRadioButton::clicked, this, [this] {
            TBusyCursor busy;
            BuildPoster();
        });
    BuildPoster();
    FinishLayout();
    RadioButton_Split2->setFocus();
}

int TDLG_Print_Poster::Sheets() const { return RadioButton_Split2->isChecked() ? 2 : 4; }

// The print bitmap is rebuilt first and the preview is drawn from it, so the preview shows the
// poster that JobSpec prints.
void TDLG_Print_Poster::BuildPoster()
{
    // The old poster goes before the new one is built: the four-sheet one is large.
    FPrintBitmap = Bitmap();
    FPrintBitmap = BuildPosterPicture(FPhotoBitmap, Sheets());
    auto preview = std::make_shared<Bitmap>(NewPreview());
    DrawPosterPreview(FPrintBitmap, Sheets(), *preview);
    ShowPreview(std::move(preview));
}

void TDLG_Print_Poster::StoreChoices() { PrinterSplit = Sheets(); }

TPrintJobSpec TDLG_Print_Poster::JobSpec()
{
    // The sheet count is read once and used for the orientation, the page count and each page.
    // Each page is composed from FPrintBitmap and its page number into the raster when the printer
    // asks for it.
    const int sheets = Sheets();
    return {.Title = QStringLiteral("Lumikon-Posterdruck"),
            .Orientation = PosterOrientation(sheets),
            .Pages = sheets,
            .ComposePage = [this, sheets](int page, Bitmap &raster) {
                ComposePosterPage(FPrintBitmap, sheets, page, raster);
            }};
}

}  // namespace lmk
