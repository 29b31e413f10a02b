// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Unit_DLG_Shade.h"

#include "controls/TColorShape.h"
#include "controls/TLMKDsgGroupBox.h"
#include "imaging/DropShadow.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/Unit_Var.h"
#include "tools/ClientArea.h"
#include "tools/TrackBarRow.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace lmk {

// Copies the caller's picture. OK draws the shadow into this copy; after Cancel it stays the
// unshadowed copy.
TDLG_Shade::TDLG_Shade(QWidget *owner, const Bitmap &picture)
    : QDialog(owner),
      Label_ShadeBackground(Named(new QLabel(QStringLiteral("&Hintergrundfarbe:"), this), "Label_ShadeBackground")),
      Shape_ShadeBackground(Named(new TColorShape(QStringLiteral("Hintergrundfarbe wählen"), this), "Shape_ShadeBackground")),
      Button_OK(Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      FShadeBitmap(picture)
{
    setWindowTitle(QStringLiteral("Bild mit Schatten"));
    setFont(DialogFont());
    // The copy is put into 32 bits before AddShadow works on it.
    FShadeBitmap.SetFormat(PixelFormat::pf32bit);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(14);
    grid->addWidget(Label_ShadeBackground, 0, 0);
    grid->addWidget(Shape_ShadeBackground, 0, 1, Qt::AlignLeft);
    Label_ShadeBackground->setBuddy(Shape_ShadeBackground);
    // Starts from the stored background setting, which the destructor writes back. The two track
    // bars likewise start from ShadeWidth and ShadeThick.
    Shape_ShadeBackground->SetColor(ToQColor(ShadeBack));
    auto *column = new QVBoxLayout;
    SetClientArea(*this, column, {kClientWidth, kClientHeight});
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(16);
    column->addLayout(grid);
    // The track-bar rows take the grid's widget as their parent, known from here on.
    TrackBar_ShadeWidth = AddTrackBarRow(*grid, 1, "TrackBar_ShadeWidth", QStringLiteral("Schatten&breite:"),
                                         QStringLiteral("Schattenbreite"), kMinWidth, kMaxWidth, ShadeWidth).TrackBar;
    TrackBar_ShadeThick = AddTrackBarRow(*grid, 2, "TrackBar_ShadeThick", QStringLiteral("Schatten&stärke:"),
                                         QStringLiteral("Schattenstärke"), kMinThick, kMaxThick, ShadeThick).TrackBar;
    column->addStretch(1);
    Button_OK->setDefault(true);
    column->addLayout(FootButtonRow({Button_OK, Button_Cancel, Button_Help}));

    connect(Button_OK, &QPushButton::clicked, this, &TDLG_Shade::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, help::ShadeAndExif);
    TrackBar_ShadeWidth->setFocus();
    SetUpFixedDialog(*this);
}

TDLG_Shade::~TDLG_Shade()
{
    // Kept after Cancel too, so the next opening starts with what the user last set.
    ShadeBack = FromQColor(Shape_ShadeBackground->Color());
    ShadeWidth = TrackBar_ShadeWidth->value();
    ShadeThick = TrackBar_ShadeThick->value();
}

void TDLG_Shade::Button_OKClick()
{
    {
        TBusyCursor busy;
        // The strength passed on is the track bar's value shifted by kStrengthBase, not the raw
        // slider position. The busy cursor's scope ends before accept, so the normal cursor
        // returns before the dialog closes.
        AddShadow(FShadeBitmap, TrackBar_ShadeWidth->value(), TrackBar_ShadeThick->value() + kStrengthBase,
                  Shape_ShadeBackground->Color());
    }
    // Accepting only after the shadow is complete means the caller never sees a half-drawn result.
    accept();
}

}  // namespace lmk
