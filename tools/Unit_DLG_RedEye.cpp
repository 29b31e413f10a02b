// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Unit_DLG_RedEye.h"

#include "controls/TLMKDsgGroupBox.h"
#include "controls/TPicturePreview.h"
#include "controls/TSelectionFrame.h"
#include "imaging/RedEye.h"
#include "imaging/RepairStamp.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "tools/RetouchWindow.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace lmk {

namespace {

constexpr int kHintHeight = 30;

}  // namespace

TDLG_RedEye::TDLG_RedEye(QWidget *owner, const Bitmap &picture)
    : QDialog(owner),
      Label_Hint(Named(new QLabel(QStringLiteral("Bewegen oder ziehen Sie den Markierungsrahmen mit der linken "
                                                 "Maustaste auf die Augenpupille."),
                                  this),
                       "Label_Hint")),
      ScrollBox_RedEye(Named(new QScrollArea(this), "ScrollBox_RedEye")),
      Image_RedEye(Named(new TPicturePreview, "Image_RedEye")),
      Label_Intensity(Named(new QLabel(QStringLiteral("&Intensität:"), this), "Label_Intensity")),
      TrackBar_RedEye(Named(new QSlider(Qt::Horizontal, this), "TrackBar_RedEye")),
      Button_Remove(Named(new QPushButton(QStringLiteral("&Entfernen"), this), "Button_Remove")),
      Button_Undo(Named(new QPushButton(QStringLiteral("&Rückgängig"), this), "Button_Undo")),
      Button_OK(Named(new QPushButton(QStringLiteral("Ü&bernehmen"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      Timer1(Named(new QTimer(this), "Timer1")),
      FWorking(std::make_shared<Bitmap>(Bitmap::Converted(picture, PixelFormat::pf24bit)))
{
    SetUpRetouchWindow(*this, QStringLiteral("Rote Augen entfernen"));
    // Removal works on 24 bits; converting once here spares a pass over the photo per removal.

    SetUpRetouchHint(*Label_Hint, kHintHeight);

    // The picture at full size; the preview draws only the part a scroll step uncovers.
    ShowAtFullSize(*ScrollBox_RedEye, Image_RedEye);
    for (QScrollBar *bar : {ScrollBox_RedEye->horizontalScrollBar(), ScrollBox_RedEye->verticalScrollBar()}) {
        bar->setValue(0);
        connect(bar, &QScrollBar::valueChanged, this, [this] { FRedEyeFrame->SetSourceOffset(ScrollPosition()); });
    }
    Image_RedEye->setFixedSize(FWorking->Width(), FWorking->Height());

    // The frame lies over the visible part of the picture, not on the picture, so it stays where
    // it is while the picture scrolls beneath it.
    FRedEyeFrame = Named(new TSelectionFrame(ScrollBox_RedEye->viewport()), "FRedEyeFrame");
    FRedEyeFrame->SetRightHandle(frame::TRightHandle::Full);
    FRedEyeFrame->raise();
    ScrollBox_RedEye->viewport()->installEventFilter(this);

    TrackBar_RedEye->setRange(kMinIntensity, kMaxIntensity);
    TrackBar_RedEye->setValue(kDefaultIntensity);
    TrackBar_RedEye->setPageStep(1);
    TrackBar_RedEye->setTickInterval(1);
    TrackBar_RedEye->setTickPosition(QSlider::TicksBelow);
    TrackBar_RedEye->setToolTip(QStringLiteral("Intensität"));
    Label_Intensity->setBuddy(TrackBar_RedEye);
    Button_Undo->setEnabled(false);
    Button_OK->setDefault(true);

    auto *side = new QVBoxLayout;
    side->setContentsMargins(0, kRetouchWorkMargin, kRetouchWorkMargin, kRetouchWorkMargin);
    side->addWidget(Label_Intensity);
    side->addWidget(TrackBar_RedEye);
    side->addSpacing(12);
    for (QPushButton *button : {Button_Remove, Button_Undo, Button_OK, Button_Cancel, Button_Help})
        side->addWidget(button);
    LayOutRetouchWindow(*this, Label_Hint, ScrollBox_RedEye, side);

    Image_RedEye->SetPicture(FWorking);
    FRedEyeFrame->SetBitmap(FWorking);
    connect(Button_Remove, &QPushButton::clicked, this, &TDLG_RedEye::Button_RemoveClick);
    connect(Button_Undo, &QPushButton::clicked, this, &TDLG_RedEye::Button_UndoClick);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, help::RedEye);
    connect(Timer1, &QTimer::timeout, this, &TDLG_RedEye::Timer1Timer);
    Timer1->start(kUndoPollMs);

    setMinimumSize(kMinClientWidth, kMinClientHeight);
    resize(kClientWidth, kClientHeight);
    CentreOnScreen(*this);
    TrackBar_RedEye->setFocus();
}

TDLG_RedEye::~TDLG_RedEye() = default;

QPoint TDLG_RedEye::ScrollPosition() const
{
    return {ScrollBox_RedEye->horizontalScrollBar()->value(), ScrollBox_RedEye->verticalScrollBar()->value()};
}

bool TDLG_RedEye::eventFilter(QObject *watched, QEvent *event)
{
    // The frame may reach as far as the visible part of the work area does.
    if (watched == ScrollBox_RedEye->viewport() && event->type() == QEvent::Resize) {
        const QWidget *view = ScrollBox_RedEye->viewport();
        FRedEyeFrame->SetBorderLimit({view->width(), view->height()});
        // The first size is the one the dialog opens with: the frame's first place is checked
        // against that, not against the size the scroll box had before the layout ran.
        if (!FFramePlaced) {
            FRedEyeFrame->SetFrameGeometry(kInitialFrame);
            FFramePlaced = true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDLG_RedEye::ShowChange(QRect area)
{
    Image_RedEye->update(area);
    FRedEyeFrame->update();
}

void TDLG_RedEye::Button_RemoveClick()
{
    const QRect frame = FRedEyeFrame->geometry();
    const QPoint at = ScrollPosition() + frame.topLeft();
    // Right and bottom are inclusive for the removal, so the ellipse reaches the frame's
    // outline and the treated rectangle is one pixel wider and higher than the frame.
    const QRect treated = QRect(at, frame.size() + QSize(1, 1)) & QRect(0, 0, FWorking->Width(), FWorking->Height());
    FUndoBitmap = CopyArea(*FWorking, treated);
    FUndoPos = treated.topLeft();
    {
        TBusyCursor busy;
        RemoveRedEye(*FWorking, at.x(), at.y(), at.x() + frame.width(), at.y() + frame.height(),
                     static_cast<std::uint8_t>(TrackBar_RedEye->value()));
    }
    FCanUndo = true;
    ShowChange(treated);
}

void TDLG_RedEye::Button_UndoClick()
{
    if (!FCanUndo)
        return;
    DrawPiece(*FWorking, FUndoBitmap, FUndoPos);
    FCanUndo = false;
    ShowChange(QRect(FUndoPos, QSize(FUndoBitmap.Width(), FUndoBitmap.Height())));
}

void TDLG_RedEye::Timer1Timer() { Button_Undo->setEnabled(CanUndo()); }

}  // namespace lmk
