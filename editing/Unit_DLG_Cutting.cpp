// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/Unit_DLG_Cutting.h"

#include "controls/TLMKDsgGroupBox.h"
#include "controls/TPicturePreview.h"
#include "controls/TSelectionFrame.h"
#include "editing/KeypadSteps.h"
#include "imaging/Unit_Graph.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace lmk {

namespace {

// The width given to LayOutPictureBesideControls for the column of position, size and ratio
// controls beside the panel.
constexpr int kSideColumnWidth = 150;

// The panel with its one-pixel lowered border, sized for the display inside.
QFrame *LoweredPanel(QWidget *parent, const char *name)
{
    auto *panel = Named(new QFrame(parent), name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The border is cutting::kPanelBorder wide, the same offset at which the constructor places
    // Image_Cutting inside the panel, so the display starts just inside the border.
    panel->setLineWidth(cutting::kPanelBorder);
    return panel;
}

}  // namespace

// The initializers run in member declaration order: Panel_Cutting is built before Image_Cutting
// and FCuttingFrame, and GroupBox_Ratio before its radio buttons, because each is handed its
// parent as it is created.
TDLG_Cutting::TDLG_Cutting(QWidget *owner, const Bitmap &picture, const QString &caption)
    : QDialog(owner),
      Label_Caption(Named(new QLabel(QStringLiteral(
                              "Bewegen oder ziehen Sie den Markierungsrahmen mit der linken Maustaste auf die "
                              "gewünschte Position. Die Größe des Rahmens kann auch mit dem Mausrad oder den "
                              "Tasten Plus oder Minus geändert werden."),
                          this),
                          "Label_Caption")),
      Panel_Cutting(LoweredPanel(this, "Panel_Cutting")),
      Image_Cutting(Named(new TPicturePreview(Panel_Cutting), "Image_Cutting")),
      Label_Position(Named(new QLabel(QStringLiteral("Position"), this), "Label_Position")),
      Label_PositionXY(Named(new QLabel(QStringLiteral("X: -  Y: -"), this), "Label_PositionXY")),
      Label_CuttingSizeTitle(Named(new QLabel(QStringLiteral("Schnittgröße:"), this), "Label_CuttingSizeTitle")),
      Label_CuttingSize(Named(new QLabel(QStringLiteral("0 x 0"), this), "Label_CuttingSize")),
      GroupBox_Ratio(Named(new TLMKDsgGroupBox(QStringLiteral(" Seitenverhältnis: "), this), "GroupBox_Ratio")),
      RB_Ratio_No(Named(new QRadioButton(QStringLiteral("Frei"), GroupBox_Ratio), "RB_Ratio_No")),
      RB_Ratio_Small(Named(new QRadioButton(QStringLiteral("4 x 3"), GroupBox_Ratio), "RB_Ratio_Small")),
      RB_Ratio_Wide(Named(new QRadioButton(QStringLiteral("16 x 9"), GroupBox_Ratio), "RB_Ratio_Wide")),
      Button_OK(Named(new QPushButton(QStringLiteral("&Übernehmen"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      FCuttingBitmap(picture),
      FCuttingFrame(Named(new TCuttingFrame(Panel_Cutting), "FCuttingFrame"))
{
    setWindowTitle(caption);
    setFont(DialogFont());
    // Brought to 32 bits before anything is derived from it; the display copies below and the
    // cut-out from GetCuttingBitmap all start from this copy.
    FCuttingBitmap.SetFormat(PixelFormat::pf32bit);

    const QSize pictureSize(FCuttingBitmap.Width(), FCuttingBitmap.Height());
    // The panel is fitted to the picture within cutting::kMaxPanel and the display is the area
    // inside its border. FScale relates display lengths to picture lengths, and both the labels
    // and GetCuttingBitmap convert through it.
    const QSize panel = cutting::FitPanel(cutting::kMaxPanel, pictureSize);
    const QSize display = cutting::DisplaySize(panel);
    FScale = cutting::DisplayScale(display, pictureSize);
    Panel_Cutting->setFixedSize(panel);
    Image_Cutting->setGeometry(QRect(QPoint(cutting::kPanelBorder, cutting::kPanelBorder), display));

    // The display shows the whole picture scaled by area averaging to the display's size, so
    // that a length on it maps to the picture through z alone.
    Bitmap undimmed = FCuttingBitmap;
    // Scaled once to the display size, so both copies made below already have the display's size;
    // the format is set to 32 bits again after the scaling.
    ResizeHalftone(undimmed, display.width(), display.height(), false);
    undimmed.SetFormat(PixelFormat::pf32bit);
    // Two copies of the same scaled picture: the dimmed one fills Image_Cutting, and the undimmed
    // one goes to the frame.
    auto dimmed = std::make_shared<Bitmap>(undimmed);
    Brighten(*dimmed, kDimming);
    FCuttingFrame->SetBitmap(std::make_shared<const Bitmap>(std::move(undimmed)));
    FCuttingFrame->SetBorderLimit(QPoint(panel.width(), panel.height()));
    Image_Cutting->SetPicture(std::move(dimmed));
    ApplyRatioMode(TRatioMode::rmNo);
    // Raised so the frame stays above Image_Cutting, its sibling in the panel.
    FCuttingFrame->raise();
    // Connected only after the first ApplyRatioMode; from here on each Resized of the frame
    // refreshes the position and size labels.
    connect(FCuttingFrame, &TSelectionFrame::Resized, this, &TDLG_Cutting::CuttingFrameResize);
    connect(FCuttingFrame, &TSelectionFrame::WheelTurned, this, &TDLG_Cutting::StepFrame);

    Label_Caption->setWordWrap(true);
    RB_Ratio_No->setChecked(true);
    SetDialogLook(*GroupBox_Ratio);
    auto *ratioColumn = new QVBoxLayout(GroupBox_Ratio);
    ratioColumn->setContentsMargins(12, 8, 12, 8);
    for (QRadioButton *button : {RB_Ratio_No, RB_Ratio_Small, RB_Ratio_Wide})
        ratioColumn->addWidget(button);
    // A click applies the mode at once, which resets the frame's size and place, so switching
    // modes discards the frame the user had.
    connect(RB_Ratio_No, &QRadioButton::clicked, this, [this] { ApplyRatioMode(TRatioMode::rmNo); });
    connect(RB_Ratio_Small, &QRadioButton::clicked, this, [this] { ApplyRatioMode(TRatioMode::rmSmall); });
    connect(RB_Ratio_Wide, &QRadioButton::clicked, this, [this] { ApplyRatioMode(TRatioMode::rmWide); });

    auto *side = new QVBoxLayout;
    side->addWidget(Label_Position);
    side->addWidget(Label_PositionXY);
    side->addSpacing(8);
    side->addWidget(Label_CuttingSizeTitle);
    side->addWidget(Label_CuttingSize);
    side->addSpacing(12);
    side->addWidget(GroupBox_Ratio);
    side->addStretch(1);
    Button_OK->setDefault(true);
    LayOutPictureBesideControls(*this, Label_Caption, Panel_Cutting, panel.width(), side, kSideColumnWidth,
                                {Button_OK, Button_Cancel, Button_Help});

    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, help::Cutting);
    InstallKeypadSteps(*this, [this](bool grow) { StepFrame(grow); });
    SetUpFixedDialog(*this);
}

// FRatioMode is kept for StepFrame, which steps the size by the current mode. The frame's size and
// top-left come from the panel size alone, so the previous frame plays no part; the frame's points
// are shown only in free mode.
void TDLG_Cutting::ApplyRatioMode(TRatioMode mode)
{
    FRatioMode = mode;
    const QSize size = cutting::RatioFrameSize(mode, Panel_Cutting->size());
    FCuttingFrame->SetShowPoints(mode == TRatioMode::rmNo);
    FCuttingFrame->SetFrameGeometry(QRect(cutting::RatioFramePlace(Panel_Cutting->size()), size));
}

void TDLG_Cutting::StepFrame(bool grow)
{
    const QRect frame = FCuttingFrame->geometry();
    const QSize stepped = cutting::StepFrameSize(FRatioMode, frame.size(), grow);
    // The top-left stays put, so only the right and bottom edges can leave the panel; a step that
    // would pass them is dropped and the frame stays as it was. Example: at x 100 with a stepped
    // width of 230 in a 320-wide panel, 330 > 320 and nothing changes.
    if (frame.x() + stepped.width() > Panel_Cutting->width() || frame.y() + stepped.height() > Panel_Cutting->height())
        return;
    FCuttingFrame->SetFrameGeometry(QRect(frame.topLeft(), stepped));
}

void TDLG_Cutting::CuttingFrameResize()
{
    const QRect frame = FCuttingFrame->geometry();
    // Each of x, y, width and height is converted separately from panel coordinates through
    // FScale, so the numbers shown are picture pixels, not display pixels.
    Label_PositionXY->setText(QStringLiteral("X: %1  Y: %2").arg(cutting::ToPicture(frame.x(), FScale)).arg(cutting::ToPicture(frame.y(), FScale)));
    Label_CuttingSize->setText(QStringLiteral("%1x%2 Pixel")
                                   .arg(cutting::ToPicture(frame.width(), FScale))
                                   .arg(cutting::ToPicture(frame.height(), FScale)));
}

void TDLG_Cutting::GetCuttingBitmap(Bitmap &target) const
{
    const QSize pictureSize(FCuttingBitmap.Width(), FCuttingBitmap.Height());
    // The frame is read at call time; its rectangle is mapped through FScale, with the picture
    // size given to PictureRect, and the copy comes from the full-size FCuttingBitmap, not from
    // the scaled display.
    target = cutting::CopyArea(FCuttingBitmap, cutting::PictureRect(FCuttingFrame->geometry(), FScale, pictureSize));
}

}  // namespace lmk
