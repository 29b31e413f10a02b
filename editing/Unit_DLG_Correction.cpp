// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/Unit_DLG_Correction.h"

#include "controls/TGuideLineImage.h"
#include "controls/TLMKDsgGroupBox.h"
#include "editing/KeypadSteps.h"
#include "imaging/Numeric.h"
#include "imaging/Unit_Correction.h"
#include "imaging/Unit_Cutting.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace lmk {

namespace {

constexpr int kSideColumnWidth = 170;

// The dashed outline of the cutting rectangle. It takes no mouse input: the picture under it
// still gets the guide line's presses and the wheel.
class TDashedRect : public QWidget {
public:
    explicit TDashedRect(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only the outline is painted, so the picture shows through inside the rectangle.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // Drawing to width-1 and height-1 keeps the right and bottom lines inside the widget.
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
};

}  // namespace

TDLG_Correction::TDLG_Correction(QWidget *owner, const Bitmap &picture)
    : QDialog(owner),
      Label_Caption(Named(new QLabel(QStringLiteral(
                              "Klicken Sie mit der linken Maustaste auf den Anfangspunkt und ziehen Sie die Linie "
                              "bei gedrückter Maus- taste entlang des auszurichtenden Objektes. Lassen Sie dann die "
                              "Maustaste los und korrigieren Sie."),
                          this),
                          "Label_Caption")),
      Panel_Correction(Named(new QFrame(this), "Panel_Correction")),
      Image_Correction(Named(new TGuideLineImage(Panel_Correction), "Image_Correction")),
      Shape_Cutting(Named(new TDashedRect(Image_Correction), "Shape_Cutting")),
      GroupBox_Align(Named(new TLMKDsgGroupBox(QStringLiteral(" 1. Ausrichten: "), this), "GroupBox_Align")),
      RB_Correct_Hor(Named(new QRadioButton(QStringLiteral("Horizontal"), GroupBox_Align), "RB_Correct_Hor")),
      RB_Correct_Ver(Named(new QRadioButton(QStringLiteral("Vertikal"), GroupBox_Align), "RB_Correct_Ver")),
      Button_Correction(Named(new QPushButton(QStringLiteral("Korrigieren"), GroupBox_Align), "Button_Correction")),
      GroupBox_Cut(Named(new TLMKDsgGroupBox(QStringLiteral(" 2. Bildschnitt: "), this), "GroupBox_Cut")),
      CheckBox_Stretch(Named(new QCheckBox(QStringLiteral("Anpassen"), GroupBox_Cut), "CheckBox_Stretch")),
      Button_Cutting(Named(new QPushButton(QStringLiteral("Schneiden"), GroupBox_Cut), "Button_Cutting")),
      Button_Undo(Named(new QPushButton(QStringLiteral("Zurücksetzen"), this), "Button_Undo")),
      Button_OK(Named(new QPushButton(QStringLiteral("&Übernehmen"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      Timer1(Named(new QTimer(this), "Timer1")),
      FCorrectionBitmap(std::make_shared<const Bitmap>(Bitmap::Converted(picture, PixelFormat::pf32bit)))
{
    setWindowTitle(QStringLiteral("Bildausrichtung korrigieren"));
    setFont(DialogFont());
    // The cutting rectangle appears only after a correction, and it is what enables Schneiden.
    Shape_Cutting->hide();
    Panel_Correction->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel_Correction->setLineWidth(cutting::kPanelBorder);
    Panel_Correction->setFixedSize(cutting::kMaxPanel);
    // The guide line's width is in picture pixels, derived from the width of the original;
    // ShowGuideLine scales it to the display.
    FLineWidth = correction::GuideLineWidth(FCorrectionBitmap->Width());
    SetShown(FCorrectionBitmap, true);

    Label_Caption->setWordWrap(true);
    RB_Correct_Hor->setChecked(true);
    CheckBox_Stretch->setChecked(true);
    Button_Correction->setToolTip(QStringLiteral("Bildausrichtung korrigieren"));
    CheckBox_Stretch->setToolTip(QStringLiteral("Ausschnitt an die Größe des Originalbildes anpassen"));
    Button_Cutting->setToolTip(QStringLiteral("Gewählten Bereich ausschneiden"));
    Button_Undo->setToolTip(QStringLiteral("Fügt das Originalbild wieder ein"));
    for (TLMKDsgGroupBox *box : {GroupBox_Align, GroupBox_Cut})
        SetDialogLook(*box);
    auto *align = new QVBoxLayout(GroupBox_Align);
    align->setContentsMargins(12, 8, 12, 8);
    align->addWidget(RB_Correct_Hor);
    align->addWidget(RB_Correct_Ver);
    align->addWidget(Button_Correction);
    auto *cut = new QVBoxLayout(GroupBox_Cut);
    cut->setContentsMargins(12, 8, 12, 8);
    cut->addWidget(CheckBox_Stretch);
    cut->addWidget(Button_Cutting);

    auto *side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(GroupBox_Align);
    side->addSpacing(8);
    side->addWidget(GroupBox_Cut);
    side->addSpacing(8);
    side->addWidget(Button_Undo);
    side->addStretch(1);
    // The panel shrinks to the picture's proportions; its place keeps the design size, so the
    // dialog does not change its size under the user's hands after a cut.
    auto *panelPlace = new QWidget(this);
    panelPlace->setFixedSize(cutting::kMaxPanel);
    // The panel lives in a fixed-size holder at its origin, so fitting the panel later moves
    // nothing else in the layout.
    Panel_Correction->setParent(panelPlace);
    Panel_Correction->move(0, 0);

    Button_OK->setDefault(true);
    LayOutPictureBesideControls(*this, Label_Caption, panelPlace, cutting::kMaxPanel.width(), side, kSideColumnWidth,
                                {Button_OK, Button_Cancel, Button_Help});

    connect(Image_Correction, &TGuideLineImage::MouseDown, this, &TDLG_Correction::Image_CorrectionMouseDown);
    connect(Image_Correction, &TGuideLineImage::MouseMove, this, &TDLG_Correction::Image_CorrectionMouseMove);
    connect(Image_Correction, &TGuideLineImage::MouseUp, this, &TDLG_Correction::Image_CorrectionMouseUp);
    connect(Image_Correction, &TGuideLineImage::WheelTurned, this, &TDLG_Correction::Image_CorrectionWheel);
    connect(Button_Correction, &QPushButton::clicked, this, &TDLG_Correction::Button_CorrectionClick);
    connect(Button_Cutting, &QPushButton::clicked, this, &TDLG_Correction::Button_CuttingClick);
    connect(Button_Undo, &QPushButton::clicked, this, &TDLG_Correction::Button_UndoClick);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, help::Correction);
    // Keypad + and - anywhere in the dialog grow or shrink the cutting rectangle while it is
    // shown.
    InstallKeypadSteps(*this, [this](bool grow) { StepCuttingRect(grow); });
    Timer1->setInterval(kEnableInterval);
    connect(Timer1, &QTimer::timeout, this, &TDLG_Correction::Timer1Timer);
    // Called once before the timer starts, so both buttons show the right state from the first
    // paint and not only after the first interval.
    Timer1Timer();
    Timer1->start();
    SetUpFixedDialog(*this);
}

QSize TDLG_Correction::ImageSize() const { return cutting::DisplaySize(Panel_Correction->size()); }

// With fitPanel the panel first shrinks to the picture's proportions. The image fills the panel
// inside its border, and the zoom factor and display picture are derived from that area.
// FShownBitmap is set last because shown is moved into it.
void TDLG_Correction::SetShown(std::shared_ptr<const Bitmap> shown, bool fitPanel)
{
    const QSize size(shown->Width(), shown->Height());
    if (fitPanel)
        Panel_Correction->setFixedSize(cutting::FitPanel(Panel_Correction->size(), size));
    const QSize image = ImageSize();
    Image_Correction->setGeometry(QRect(QPoint(cutting::kPanelBorder, cutting::kPanelBorder), image));
    // Recomputed with every new picture or panel size, so that the guide line always lands
    // where the user draws it.
    FZoomFaktor = correction::ZoomFactor(size, image);
    Image_Correction->SetPicture(std::make_shared<const Bitmap>(correction::DisplayPicture(*shown, FZoomFaktor, image)));
    FShownBitmap = std::move(shown);
}

QPoint TDLG_Correction::ToPicture(QPoint display) const
{
    // Display coordinates times the zoom, truncated, give picture pixels. At zoom 2.5, display
    // (10,7) becomes (25,17). The line's ends are stored in picture pixels.
    return {Trunc(display.x() * FZoomFaktor), Trunc(display.y() * FZoomFaktor)};
}

std::optional<double> TDLG_Correction::Angle() const
{
    // The vertical radio button picks the axis the line is measured against. An empty result means
    // no angle can be taken, such as for a line of no length.
    return correction::CorrectionAngle(FLineStart, FLineEnd, RB_Correct_Ver->isChecked());
}

void TDLG_Correction::ShowGuideLine()
{
    // The picture-pixel ends are divided back to display coordinates. The width scales the same
    // way but never below 1: a width of 5 at zoom 2.5 shows 2 pixels wide.
    const QLineF line(QPointF(FLineStart) / FZoomFaktor, QPointF(FLineEnd) / FZoomFaktor);
    Image_Correction->SetGuideLine(line, std::max(1.0, FLineWidth / FZoomFaktor));
}

void TDLG_Correction::EraseGuideLine()
{
    // Clearing FLineDraw disables Korrigieren at the timer's next round.
    FLineDraw = false;
    Image_Correction->SetGuideLine(std::nullopt, 1);
}

void TDLG_Correction::HideCuttingRect() { Shape_Cutting->hide(); }

void TDLG_Correction::Image_CorrectionMouseDown(QPoint position)
{
    // A new press discards the earlier line. A press with no move leaves FLineDraw false, so
    // nothing can be corrected yet.
    if (FLineDraw)
        EraseGuideLine();
    FLineStart = ToPicture(position);
    FMouseDown = true;
}

void TDLG_Correction::Image_CorrectionMouseMove(QPoint position)
{
    if (!FMouseDown)
        return;
    FLineEnd = ToPicture(position);
    FLineDraw = true;
    ShowGuideLine();
}

void TDLG_Correction::Image_CorrectionMouseUp(QPoint) { FMouseDown = false; }

void TDLG_Correction::Image_CorrectionWheel(QPoint position, bool up)
{
    // The wheel steps the rectangle only when it is shown and the pointer is inside it. The
    // position and the rectangle's geometry both use Image_Correction's coordinates, because the
    // rectangle is its child.
    if (!Shape_Cutting->isHidden() && Shape_Cutting->geometry().contains(position))
        StepCuttingRect(up);
}

void TDLG_Correction::StepCuttingRect(bool grow)
{
    if (Shape_Cutting->isHidden())
        return;
    // An empty result leaves the rectangle where it is.
    const std::optional<QRect> stepped =
        correction::StepCuttingRect(Shape_Cutting->geometry(), grow, ImageSize(), Panel_Correction->size());
    if (stepped)
        Shape_Cutting->setGeometry(*stepped);
}

void TDLG_Correction::Button_CorrectionClick()
{
    // The button may still look enabled until the timer's next round: without a line, or with
    // a line of no length (which has no direction), there is nothing to correct.
    const std::optional<double> angle = Angle();
    if (!FLineDraw || !angle)
        return;
    EraseGuideLine();
    HideCuttingRect();
    {
        TBusyCursor busy;
        // The target takes the size of the picture now shown, but the turn always starts from the
        // original, not from a picture turned earlier. Two corrections in a row therefore do not
        // add up.
        auto turned = std::make_shared<Bitmap>(FShownBitmap->Width(), FShownBitmap->Height(), PixelFormat::pf32bit);
        correction::TurnInto(*FCorrectionBitmap, *angle, *turned);
        // The panel keeps its size, so the turned picture fills the same area as before.
        SetShown(std::move(turned), false);
    }
    // A fresh cutting rectangle is proposed for the image area after every turn.
    Shape_Cutting->setGeometry(correction::CuttingRect(ImageSize()));
    Shape_Cutting->show();
}

void TDLG_Correction::Button_CuttingClick()
{
    if (Shape_Cutting->isHidden())
        return;
    EraseGuideLine();
    HideCuttingRect();
    TBusyCursor busy;
    const bool stretch = CheckBox_Stretch->isChecked();
    // With Anpassen checked the cut is scaled and the panel keeps its size. Otherwise the panel is
    // fitted to the cut's proportions.
    SetShown(std::make_shared<const Bitmap>(
                 correction::CutShown(*FShownBitmap, Shape_Cutting->geometry(), ImageSize(), stretch)),
             !stretch);
}

void TDLG_Correction::Button_UndoClick()
{
    EraseGuideLine();
    HideCuttingRect();
    // Undo shows the original again without changing the panel's size; a panel shrunk by an
    // earlier cut stays shrunk.
    SetShown(FCorrectionBitmap, false);
}

void TDLG_Correction::Timer1Timer()
{
    // Korrigieren needs a drawn line with an angle; Schneiden needs the visible rectangle. The
    // enabled state is set only when it differs from the current one.
    const bool correctable = FLineDraw && Angle().has_value();
    if (Button_Correction->isEnabled() != correctable)
        Button_Correction->setEnabled(correctable);
    const bool cuttable = !Shape_Cutting->isHidden();
    if (Button_Cutting->isEnabled() != cuttable)
        Button_Cutting->setEnabled(cuttable);
}

// The caller gets the picture now shown, that is, the last turn or cut, or the original after
// undo.
void TDLG_Correction::GetCorrectionBitmap(Bitmap &target) const { target = *FShownBitmap; }

}  // namespace lmk
