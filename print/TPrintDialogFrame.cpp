// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/TPrintDialogFrame.h"

#include "controls/TLMKDsgGroupBox.h"
#include "controls/TPicturePreview.h"
#include "imaging/PageRaster.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Var.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace lmk {

namespace {
constexpr int kPrinterWatchInterval = 300;  // ms between the checks of the properties button
// Fixed width of the column that holds the subtitle, the printer row and the kind's controls.
constexpr int kChoicesWidth = 290;
}  // namespace

// Each widget gets the dialog as its parent, except Image_Preview, which is reparented into the
// group box below; FChoices is parented once it is added to choicesColumn.
TPrintDialogFrame::TPrintDialogFrame(QWidget *owner, const TKind &kind)
    : QDialog(owner),
      Label_Subtitle(Named(new QLabel(kind.Subtitle, this), "Label_Subtitle")),
      Label_Printer(Named(new QLabel(QStringLiteral("Dru&cker:"), this), "Label_Printer")),
      ComboBox_Printer(Named(new QComboBox(this), "ComboBox_Printer")),
      Button_Setup(Named(new QToolButton(this), "Button_Setup")),
      GroupBox_Preview(Named(new TLMKDsgGroupBox(QStringLiteral(" Vorschau "), this), "GroupBox_Preview")),
      Image_Preview(Named(new TPicturePreview, "Image_Preview")),
      Button_Print(Named(new QPushButton(QStringLiteral("&Drucken"), this), "Button_Print")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Schließen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(kind.HelpText, this), "Button_Help")),
      Timer1(Named(new QTimer(this), "Timer1")),
      FQuestion(kind.Question),
      FChoices(new QVBoxLayout)
{
    setWindowTitle(kind.Title);
    setFont(DialogFont());
    QFont subtitleFont = Label_Subtitle->font();
    subtitleFont.setBold(true);
    Label_Subtitle->setFont(subtitleFont);
    Label_Subtitle->setWordWrap(true);

    Label_Printer->setBuddy(ComboBox_Printer);
    ComboBox_Printer->setAccessibleName(QStringLiteral("Drucker"));
    Button_Setup->setIcon(QIcon::fromTheme(QStringLiteral("document-properties")));
    Button_Setup->setText(QStringLiteral("…"));
    Button_Setup->setToolTip(QStringLiteral("Druckereigenschaften"));
    Button_Setup->setAccessibleName(QStringLiteral("Druckereigenschaften"));
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(Label_Printer);
    printerRow->addWidget(ComboBox_Printer, 1);
    printerRow->addWidget(Button_Setup);

    SetDialogLook(*GroupBox_Preview);
    // The preview was created without a parent, so it only becomes a child of the dialog here.
    Image_Preview->setParent(GroupBox_Preview);
    Image_Preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    Image_Preview->setAccessibleName(QStringLiteral("Vorschau"));
    auto *previewBox = new QVBoxLayout(GroupBox_Preview);
    previewBox->setContentsMargins(10, 8, 10, 8);
    previewBox->addWidget(Image_Preview, 0, Qt::AlignCenter);

    FChoices->setSpacing(8);
    auto *choicesColumn = new QVBoxLayout;
    choicesColumn->addWidget(Label_Subtitle);
    choicesColumn->addLayout(printerRow);
    choicesColumn->addLayout(FChoices);
    choicesColumn->addStretch(1);
    auto *choicesWidget = new QWidget(this);
    choicesWidget->setFixedWidth(kChoicesWidth);
    choicesWidget->setLayout(choicesColumn);
    // With zero margins the choices column lines up with the group box beside it.
    choicesColumn->setContentsMargins(0, 0, 0, 0);

    auto *body = new QHBoxLayout;
    body->addWidget(choicesWidget);
    body->addWidget(GroupBox_Preview);

    Button_Print->setDefault(true);
    Button_Help->setAccessibleName(QStringLiteral("Hilfe"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addLayout(body);
    column->addLayout(FootButtonRow({Button_Print, Button_Cancel, Button_Help}));

    connect(Button_Setup, &QToolButton::clicked, this, &TPrintDialogFrame::Button_SetupClick);
    connect(Button_Print, &QPushButton::clicked, this, &TPrintDialogFrame::Button_PrintClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, kind.HelpContext);

    // The list is filled before the timer's first check, so that check sees the line that was
    // selected from PRINTER/Index.
    FillPrinterList();
    // Without WatchPrinter the timer is never started here; a kind can use Timer1 for its own
    // purpose, as the calendar dialog does.
    if (kind.WatchPrinter) {
        Timer1->setInterval(kPrinterWatchInterval);
        connect(Timer1, &QTimer::timeout, this, &TPrintDialogFrame::Timer1Timer);
        // One immediate check sets the button's state before the first 300 ms timeout.
        Timer1Timer();
        Timer1->start();
    }
}

void TPrintDialogFrame::FinishLayout() { SetUpFixedDialog(*this); }

void TPrintDialogFrame::ShowPreview(std::shared_ptr<const Bitmap> preview) { Image_Preview->SetPicture(std::move(preview)); }

void TPrintDialogFrame::FillPrinterList()
{
    const QStringList names = PrinterNames();
    ComboBox_Printer->addItems(names);
    // An empty list leaves no selected line (-1): the properties call does nothing, and a job then
    // goes to JobPrinter with empty text, so to the default printer or a PrintError.
    if (names.isEmpty()) {
        WarnNoPrinter();
        ComboBox_Printer->setCurrentIndex(-1);
        return;
    }
    ComboBox_Printer->setCurrentIndex(PrinterListLine(PrinterIndex, int(names.size())));
}

// With no selected line (-1), ShowPrinterProperties does nothing.
void TPrintDialogFrame::Button_SetupClick() { ShowPrinterProperties(ComboBox_Printer->currentIndex(), this); }

void TPrintDialogFrame::Timer1Timer()
{
    const bool wanted = ComboBox_Printer->currentIndex() >= 0;
    // The state is set only when it differs, so the 300 ms poll does not touch the button on every
    // tick.
    if (Button_Setup->isEnabled() != wanted)
        Button_Setup->setEnabled(wanted);
}

void TPrintDialogFrame::Button_PrintClick()
{
    // Answering No leaves both the choices and PRINTER/Index unstored.
    if (MsgBox(FQuestion, MsgKind::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    TBusyCursor busy;
    // The choices and the printer line are stored before the job, so they are kept even when
    // PrintPages throws; FLastJob changes only when it succeeds.
    StoreChoices();
    PrinterIndex = ComboBox_Printer->currentIndex();
    FLastJob = PrintPages(JobPrinter(ComboBox_Printer->currentText()), JobSpec());
}

}  // namespace lmk
