// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Unit_DLG_Repair.h"

#include "controls/TLMKDsgGroupBox.h"
#include "controls/TPicturePreview.h"
#include "imaging/RepairStamp.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "tools/RetouchWindow.h"
#include "shell/LMK_Utils.h"
#include "tools/SegmentCursor.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

namespace lmk {

namespace {

constexpr int kHintHeight = 54;

QString PositionText(QPoint at) { return QStringLiteral("X: %1  Y: %2").arg(at.x()).arg(at.y()); }
const QString kNoPosition = QStringLiteral("X: -  Y: -");

}  // namespace

// Builds the working copy in 32 bits and shares it with the preview, so every stamp and undo
// changes the very pixels the preview paints. Nothing reaches the caller's picture until it reads
// the copy back.
TDLG_Repair::TDLG_Repair(QWidget *owner, const Bitmap &picture, const QString &caption)
    : QDialog(owner),
      Label_Hint(Named(new QLabel(QStringLiteral("Mit der rechten Maustaste nehmen Sie das gewählte Bildsegment auf "
                                                 "und fügen es mit der linken Maustaste an der gewünschten Position "
                                                 "ein. "),
                                  this),
                       "Label_Hint")),
      ScrollBox_Repair(Named(new QScrollArea(this), "ScrollBox_Repair")),
      Image_Repair(Named(new TPicturePreview, "Image_Repair")),
      Label_RepairSize(Named(new QLabel(QStringLiteral("&Segment-Größe"), this), "Label_RepairSize")),
      TrackBar_RepairSize(Named(new QSlider(Qt::Horizontal, this), "TrackBar_RepairSize")),
      Label_RepairSizeValue(Named(new QLabel(this), "Label_RepairSizeValue")),
      Label_PositionCaption(Named(new QLabel(QStringLiteral("Position"), this), "Label_PositionCaption")),
      Label_Position(Named(new QLabel(kNoPosition, this), "Label_Position")),
      Button_Undo(Named(new QPushButton(QStringLiteral("&Rückgängig"), this), "Button_Undo")),
      Button_OK(Named(new QPushButton(QStringLiteral("Ü&bernehmen"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      Timer1(Named(new QTimer(this), "Timer1")),
      FWorking(std::make_shared<Bitmap>(Bitmap::Converted(picture, PixelFormat::pf32bit)))
{
    SetUpRetouchWindow(*this, caption);

    SetUpRetouchHint(*Label_Hint, kHintHeight);

    // The picture at full size; the preview draws only the part a scroll step or a stamp
    // uncovers.
    ShowAtFullSize(*ScrollBox_Repair, Image_Repair);
    // The preview is exactly as large as the picture. Widget coordinates from its mouse events are
    // therefore picture pixels, and CopySquare, DrawPiece and the position label use them as they
    // arrive, whatever the scroll position.
    Image_Repair->setFixedSize(FWorking->Width(), FWorking->Height());
    // Without tracking, moves would arrive only while a button is held, and the position label
    // would freeze between clicks.
    Image_Repair->setMouseTracking(true);
    Image_Repair->SetPicture(FWorking);
    // The preview's filter receives the mouse; the viewport's filter receives the wheel.
    Image_Repair->installEventFilter(this);
    ScrollBox_Repair->viewport()->installEventFilter(this);

    TrackBar_RepairSize->setRange(kMinSizePosition, kMaxSizePosition);
    TrackBar_RepairSize->setPageStep(1);
    TrackBar_RepairSize->setTickInterval(1);
    TrackBar_RepairSize->setTickPosition(QSlider::TicksBelow);
    TrackBar_RepairSize->setToolTip(QStringLiteral("Segment-Größe"));
    Label_RepairSize->setBuddy(TrackBar_RepairSize);
    Label_RepairSizeValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is reserved for the widest value, 12 × 5 = 60, so the track bar does not shift as
    // the number gains a digit.
    Label_RepairSizeValue->setMinimumWidth(
        QFontMetrics(font()).horizontalAdvance(QString::number(kMaxSizePosition * kSizeStep)));
    connect(TrackBar_RepairSize, &QSlider::valueChanged, this, &TDLG_Repair::TrackBar_RepairSizeChange);
    // While locked, a size change only rewrites the label. The start value must not clear a
    // pick-up or set the cursor before the preview is ready.
    FChangeLocked = true;
    TrackBar_RepairSize->setValue(kStartSizePosition);
    // Called directly as well, because setValue emits nothing if the slider already holds the
    // start value, and the label would stay empty.
    TrackBar_RepairSizeChange();
    FChangeLocked = false;
    // Set here because the locked change above skipped the cursor.
    Image_Repair->setCursor(SegmentCursor(SegmentSize()));
    Button_Undo->setEnabled(false);
    Button_OK->setDefault(true);

    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(TrackBar_RepairSize, 1);
    sizeRow->addWidget(Label_RepairSizeValue);
    auto *side = new QVBoxLayout;
    side->setContentsMargins(0, kRetouchWorkMargin, kRetouchWorkMargin, kRetouchWorkMargin);
    side->addWidget(Label_RepairSize);
    side->addLayout(sizeRow);
    side->addSpacing(12);
    side->addWidget(Label_PositionCaption);
    side->addWidget(Label_Position);
    side->addSpacing(12);
    for (QPushButton *button : {Button_Undo, Button_OK, Button_Cancel, Button_Help})
        side->addWidget(button);
    LayOutRetouchWindow(*this, Label_Hint, ScrollBox_Repair, side);

    connect(Button_Undo, &QPushButton::clicked, this, &TDLG_Repair::Button_UndoClick);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, help::Repair);
    connect(Timer1, &QTimer::timeout, this, &TDLG_Repair::Timer1Timer);
    Timer1->start(kUndoPollMs);

    // The scrolling keys reach the dialog before the control that has the focus.
    for (QWidget *control : findChildren<QWidget *>())
        if (control->focusPolicy() != Qt::NoFocus)
            control->installEventFilter(this);

    setMinimumSize(kMinClientWidth, kMinClientHeight);
    resize(kClientWidth, kClientHeight);
    CentreOnScreen(*this);
    TrackBar_RepairSize->setFocus();
}

TDLG_Repair::~TDLG_Repair() = default;

// For example, track-bar position 2 gives a 10-pixel segment and position 12 gives 60.
int TDLG_Repair::SegmentSize() const { return kSizeStep * TrackBar_RepairSize->value(); }

bool TDLG_Repair::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image_Repair) {
        switch (event->type()) {
        // Presses, moves and releases are consumed, so the preview never handles them itself.
        // Enter and Leave fall through to the base filter.
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            Image_RepairMouseDown(mouse->button(), mouse->position().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            Image_RepairMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            // A release of any button ends a drag.
            FLeftDown = false;
            return true;
        case QEvent::Enter:
            Image_RepairMouseEnter();
            break;
        case QEvent::Leave:
            Image_RepairMouseLeave();
            break;
        default:
            break;
        }
    }
    if (watched == ScrollBox_Repair->viewport() && event->type() == QEvent::Wheel) {
        const int turn = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // A purely horizontal turn has no vertical delta and changes nothing, yet it is still
        // swallowed below, so the wheel never scrolls the picture.
        if (turn != 0)
            ScrollBox_RepairWheel(turn > 0);
        return true;  // the wheel sizes the segment instead of scrolling
    }
    // This covers key presses on every filtered object, including the focusable controls, so these
    // four keys scroll even while a button or the track bar has the focus.
    if (event->type() == QEvent::KeyPress && KeyScroll(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Page Up and Page Down jump to the top and bottom, and Home and End to the left and right edges,
// rather than moving one page. Any other key returns false and keeps its usual handling.
bool TDLG_Repair::KeyScroll(int key)
{
    QScrollBar *vertical = ScrollBox_Repair->verticalScrollBar();
    QScrollBar *horizontal = ScrollBox_Repair->horizontalScrollBar();
    switch (key) {
    case Qt::Key_PageUp: vertical->setValue(vertical->minimum()); return true;
    case Qt::Key_PageDown: vertical->setValue(vertical->maximum()); return true;
    case Qt::Key_Home: horizontal->setValue(horizontal->minimum()); return true;
    case Qt::Key_End: horizontal->setValue(horizontal->maximum()); return true;
    default: return false;
    }
}

void TDLG_Repair::Image_RepairMouseEnter()
{
    if (ScrollBox_Repair->focusPolicy() != Qt::NoFocus)
        ScrollBox_Repair->setFocus();
}

void TDLG_Repair::Image_RepairMouseLeave() { Label_Position->setText(kNoPosition); }

void TDLG_Repair::Image_RepairMouseDown(Qt::MouseButton button, QPoint at)
{
    if (button == Qt::RightButton) {
        // Picking up ends any drag, so a stamp does not continue with the new segment.
        FRepairBitmap = CopySquare(*FWorking, at, SegmentSize());
        FCanRepair = true;
        FRepairUndo = false;  // the area under the previous stamp is no longer kept
        FLeftDown = false;
    } else if (button == Qt::LeftButton) {
        // A left click before any pick-up only explains what to do; nothing is stamped and no drag
        // starts.
        if (!FCanRepair) {
            MsgBox(QStringLiteral("Bitte nehmen Sie zuerst ein Bildsegment mit der rechten Maustaste auf!"),
                   MsgKind::Information, MsgButtons::OK);
            return;
        }
        Stamp(at);
        FLeftDown = true;
    }
}

void TDLG_Repair::Image_RepairMouseMove(QPoint at)
{
    // During a drag, a new stamp follows only once MovedAway judges the pointer far enough from
    // the last stamp for the current segment size. This avoids stamping over the same spot on
    // every move event.
    if (FLeftDown && FCanRepair && MovedAway(at, FMovePos, SegmentSize()))
        Stamp(at);
    Label_Position->setText(PositionText(at));
}

void TDLG_Repair::Stamp(QPoint at)
{
    // Each stamp overwrites the undo piece, so after a drag only its last stamp can be taken back.
    FUndoBitmap = CopySquare(*FWorking, at, SegmentSize());
    FUndoPos = at;
    // The shown picture is changed in place: copying a large photo for every stamp of a drag
    // would be far too slow, and the preview paints straight from its pixels.
    DrawPiece(*FWorking, FRepairBitmap, at);
    // Only the stamped square is repainted, placed with its top-left corner at the pointer.
    Image_Repair->update(QRect(at, QSize(FRepairBitmap.Width(), FRepairBitmap.Height())));
    FRepairUndo = true;
    FMovePos = at;
}

void TDLG_Repair::Button_UndoClick()
{
    // A second undo does nothing, because the saved piece was already put back.
    if (!FRepairUndo)
        return;
    DrawPiece(*FWorking, FUndoBitmap, FUndoPos);
    Image_Repair->update(QRect(FUndoPos, QSize(FUndoBitmap.Width(), FUndoBitmap.Height())));
    FRepairUndo = false;
}

void TDLG_Repair::ScrollBox_RepairWheel(bool up)
{
    // Each wheel event moves the size by one step, whatever its delta, and stops at the range
    // ends. The resulting valueChanged clears the pick-up as a drag with the slider would.
    const int position = TrackBar_RepairSize->value();
    if (up && position < kMaxSizePosition)
        TrackBar_RepairSize->setValue(position + 1);
    else if (!up && position > kMinSizePosition)
        TrackBar_RepairSize->setValue(position - 1);
}

void TDLG_Repair::TrackBar_RepairSizeChange()
{
    // The label is updated before the lock check, so it is right during construction too.
    Label_RepairSizeValue->setText(QString::number(SegmentSize()));
    if (FChangeLocked)
        return;
    // A segment of the old size cannot be stamped as one of the new: pick up again.
    FRepairBitmap = Bitmap();
    FCanRepair = false;
    Image_Repair->setCursor(SegmentCursor(SegmentSize()));
}

// The button follows FRepairUndo within one poll interval, rather than being switched by each
// stamp, pick-up and undo.
void TDLG_Repair::Timer1Timer() { Button_Undo->setEnabled(FRepairUndo); }

}  // namespace lmk
