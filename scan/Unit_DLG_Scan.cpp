// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/Unit_DLG_Scan.h"

#include "scan/TTwain.h"
#include "scan/Unit_DLG_ScanImage.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Message.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace lmk {

namespace {

const QColor kBackground(0xF0, 0xF0, 0xF0);  // 15790320, the light grey of the dialog
constexpr int kCaptionPixelSize = 16;
constexpr int kCaptionWidth = 420;

const QString kNoSourceAtStart = QStringLiteral(
    "Es wurde kein Quellgerät gefunden! Bitte überprüfen Sie Ihren Scanner und rufen Sie diese Funktion erneut "
    "auf.\r\n\r\nAlternativ können Sie versuchen, über die WIA-Schnittstelle auf das Gerät zuzugreifen.");
const QString kNoSource = QStringLiteral("Es wurde kein Quellgerät gefunden!");

}  // namespace

// The constructor builds and lays out the widgets first. It then loads the library and lists the
// sources while a busy cursor and a notice are shown. FSelectIndex starts at -1, so Button_Scan
// stays disabled until FillSourceList selects a row.
TDLG_Scan::TDLG_Scan(QWidget *owner)
    : QDialog(owner),
      Label_Caption(Named(new QLabel(QStringLiteral("Wählen Sie zuerst das Quellgerät und starten Sie dann den "
                                                    "Scanvorgang. Im Scanner-Dialog können Sie weitere Anpassungen "
                                                    "vornehmen."),
                                     this),
                          "Label_Caption")),
      Label_Source(Named(new QLabel(QStringLiteral("&Quellgeräte:"), this), "Label_Source")),
      ListBox_Source(Named(new QListWidget(this), "ListBox_Source")),
      Button_Scan(Named(new QPushButton(QStringLiteral("&Scanvorgang starten"), this), "Button_Scan")),
      Button_WIA(Named(new QPushButton(QStringLiteral("&WIA Scan"), this), "Button_WIA")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      Timer1(Named(new QTimer(this), "Timer1")),
      FTwain(std::make_unique<TTwain>(this))
{
    setWindowTitle(QStringLiteral("Fotos einscannen"));
    // The dialog's own light grey; the dark style's light texts would vanish on it, so the
    // texts drawn on the background are black. Lists and buttons keep the style's colours.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    // Setting the dialog's palette passes it on to the children, so each list and button is given
    // the application's palette for its own class again.
    for (QWidget *control : std::initializer_list<QWidget *>{ListBox_Source, Button_Scan, Button_WIA, Button_Cancel, Button_Help})
        control->setPalette(QApplication::palette(control));

    QFont captionFont = Label_Caption->font();
    captionFont.setPixelSize(kCaptionPixelSize);
    Label_Caption->setFont(captionFont);
    Label_Caption->setWordWrap(true);
    Label_Caption->setFixedWidth(kCaptionWidth);
    Label_Source->setBuddy(ListBox_Source);
    ListBox_Source->setAccessibleName(QStringLiteral("Quellgeräte"));
    // Timer1Timer turns the button on once a row is chosen and no scan or cancel is pending.
    Button_Scan->setEnabled(false);
    Button_Scan->setDefault(true);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Button_Scan);
    buttons->addWidget(Button_WIA);
    buttons->addStretch(1);
    buttons->addWidget(Button_Cancel);
    buttons->addWidget(Button_Help);
    auto *middle = new QHBoxLayout;
    middle->addWidget(ListBox_Source, 1);
    middle->addLayout(buttons);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(Label_Caption);
    column->addSpacing(8);
    column->addWidget(Label_Source);
    column->addLayout(middle);

    // currentRowChanged fires for setCurrentRow in FillSourceList as well as for user clicks; the
    // handler reads currentRow itself and ignores the signal's argument.
    connect(ListBox_Source, &QListWidget::currentRowChanged, this, &TDLG_Scan::ListBox_SourceClick);
    connect(Button_Scan, &QPushButton::clicked, this, &TDLG_Scan::Button_ScanClick);
    connect(Button_WIA, &QPushButton::clicked, this, &TDLG_Scan::Button_WIAClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &TDLG_Scan::Button_CancelClick);
    ConnectHelp(*this, Button_Help, help::Scan);
    connect(Timer1, &QTimer::timeout, this, &TDLG_Scan::Timer1Timer);
    // Timer1 polls the three state fields instead of each handler updating the scan button.
    Timer1->setInterval(kTimerIntervalMs);

    SetUpFixedDialog(*this);
    // A fixed frame without close box or system menu: the dialog ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // FormCreate
    FTwain->OnTwainAcquire = [this](TTwain &, int, Bitmap &image, bool &cancel) { TwainAcquire(image, cancel); };
    FTwain->OnTwainError = [](TTwain &, const QString &message) { MsgBox(message, MsgKind::Error, MsgButtons::OK); };
    bool noSource = false;
    {
        // Looking for scanners can take seconds (network scanners answer slowly).
        TBusyCursor busy;
        // The notice is parented to the caller's owner window because this dialog is not yet shown
        // during construction. The enclosing block removes the notice and the busy cursor before
        // any message box appears.
        TForm_Message notice(owner, QStringLiteral("Scanner werden gesucht..."));
        notice.ShowNow();
        FTwain->SetLibraryLoaded(true);
        if (FTwain->LibraryLoaded()) {
            FTwain->SetSourceManagerLoaded(true);
            noSource = FTwain->SourceCount() == 0;
            if (!noSource)
                FillSourceList();
        }
    }
    // noSource can only be true when the library loaded and listed zero sources. If the library
    // failed to load, no message appears here and the list stays empty.
    if (noSource) {
        MsgBox(kNoSourceAtStart, MsgKind::Information, MsgButtons::OK);
        // The library is closed again; Button_ScanClick opens it anew through LoadLibrary.
        FTwain->UnloadLibrary();
    }
    Timer1->start();
    // This first call sets the button state at once instead of after the first 300 ms tick.
    Timer1Timer();
}

TDLG_Scan::~TDLG_Scan()
{
    // FormDestroy: devices, source manager and library close before the component goes.
    FTwain->UnloadLibrary();
}

// Each line shows the product name and keeps the raw device name in Qt::UserRole, which
// Button_ScanClick matches later. The same name is shown as UTF-8 in the tooltip. If LoadLibrary
// fails, the list stays empty.
void TDLG_Scan::FillSourceList()
{
    ListBox_Source->clear();
    if (!FTwain->LoadLibrary())
        return;
    for (int i = 0; i < FTwain->SourceCount(); ++i) {
        auto *line = new QListWidgetItem(FTwain->Source(i)->ProductName(), ListBox_Source);
        line->setData(Qt::UserRole, FTwain->Source(i)->Info().Name);
        line->setToolTip(QString::fromUtf8(FTwain->Source(i)->Info().Name));
    }
    if (ListBox_Source->count() > 0)
        ListBox_Source->setCurrentRow(0);
    // Called explicitly because setCurrentRow emits nothing when the row does not change. For an
    // empty list this sets FSelectIndex to -1.
    ListBox_SourceClick();
}

void TDLG_Scan::ListBox_SourceClick() { FSelectIndex = ListBox_Source->currentRow(); }

void TDLG_Scan::Timer1Timer()
{
    // For example, row 0 chosen with no scan running and no cancel gives enabled. While
    // Button_ScanClick waits, FScanAction is true, so the button is disabled.
    const bool wanted = FSelectIndex >= 0 && !FScanAction && !FCancelClick;
    if (Button_Scan->isEnabled() != wanted)
        Button_Scan->setEnabled(wanted);
}

void TDLG_Scan::Button_ScanClick()
{
    if (FCancelClick)
        return;
    FScanAction = true;
    if (!FTwain->LoadLibrary()) {
        MsgBox(kNoSource, MsgKind::Error, MsgButtons::OK);
        return;
    }
    FTwain->SetLibraryLoaded(true);
    FTwain->SetSourceManagerLoaded(true);
    if (FTwain->SourceCount() == 0 || FSelectIndex < 0)
        return;

    // The list was filled when the dialog opened; after an earlier attempt the sources are
    // looked for anew, so the chosen line is found again by its device name. A scanner that
    // was switched off or unplugged meanwhile is no longer there.
    const QByteArray wanted = ListBox_Source->item(FSelectIndex)->data(Qt::UserRole).toByteArray();
    TTwainSource *source = nullptr;
    for (int i = 0; i < FTwain->SourceCount() && !source; ++i)
        if (FTwain->Source(i)->Info().Name == wanted)
            source = FTwain->Source(i);
    if (!source) {
        MsgBox(QStringLiteral("Der Scanner „%1“ ist nicht mehr erreichbar. Bitte prüfen Sie, ob er eingeschaltet "
                              "und angeschlossen ist.")
                   .arg(ListBox_Source->item(FSelectIndex)->text()),
               MsgKind::Error, MsgButtons::OK);
    } else {
        // ShowUI is set before Enabled because SetEnabled decides from it whether to open the
        // device dialog. SetLoaded may fail and report through OnTwainError; SetEnabled is still
        // called afterwards.
        source->SetTransferMode(TTransferMode::ttmMemory);
        source->SetLoaded(true);
        source->SetShowUI(true);
        source->SetEnabled(true);
        // Enabled stays true until the device dialog closes, the transfer ends or is cancelled, or
        // the source unloads. WaitForMoreEvents blocks until an event arrives, so the loop does
        // not spin; Timer1 wakes it at least every 300 ms. Cancel clicks are handled inside
        // processEvents and end the wait.
        while (source->Enabled()) {
            FScanAction = true;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (FCancelClick) {
                FScanAction = false;
                break;
            }
        }
    }
    // Every attempt ends with the library unloaded, so the next click lists the sources again.
    FTwain->UnloadLibrary();
    FScanAction = false;
}

// The first delivered picture ends the dialog with Accepted, and cancel stops any further pages of
// the same acquisition. done only hides the dialog; Button_ScanClick's loop still runs until the
// source is disabled.
void TDLG_Scan::TwainAcquire(Bitmap &image, bool &cancel)
{
    // Taken over, not copied: a page scanned at a high resolution is large.
    FScanBitmap = std::move(image);
    FScanBitmap.SetFormat(PixelFormat::pf24bit);
    done(QDialog::Accepted);
    cancel = true;
}

void TDLG_Scan::Button_WIAClick()
{
    // The dialog closes only when AcquireWIAImage returns true; otherwise it stays open for
    // another try.
    if (AcquireWIAImage(&FScanBitmap, true, this)) {
        FScanBitmap.SetFormat(PixelFormat::pf24bit);
        done(QDialog::Accepted);
    }
}

void TDLG_Scan::Button_CancelClick()
{
    // FCancelClick is never reset. It keeps the scan button disabled, makes later Button_ScanClick
    // calls return at once and breaks the wait loop.
    FCancelClick = true;
    done(QDialog::Rejected);
}

// Escape goes through the same path as "Abbrechen", so FCancelClick is set as well.
void TDLG_Scan::reject() { Button_CancelClick(); }

void TDLG_Scan::closeEvent(QCloseEvent *event)
{
    // Closing through the window manager (there is no close box) counts as "Abbrechen".
    Button_CancelClick();
    event->accept();
}

}  // namespace lmk
