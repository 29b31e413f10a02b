// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's small fixed dialogs share: named controls and the placement.
#pragma once

#include <QString>
#include <initializer_list>

class QDialog;
class QLabel;
class QLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace lmk {

// Gives a control its name (the field's name, so tests and style sheets find it) and returns it.
template <class Control>
Control *Named(Control *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Gives the dialog the size its layout asks for (a dialog without a layout keeps the fixed size
// it set itself), keeps it from being resized, leaves only the
// close button in its title bar and places it in the middle of the screen its owner is on
// (else the primary screen). Called at the end of the dialog's constructor.
void SetUpFixedDialog(QDialog &dialog);

// Places the dialog, at its present size, in the middle of the screen its owner is on (else the
// primary screen). An explicit position also keeps Qt from placing it over its owner.
void CentreOnScreen(QDialog &dialog);

// The layout of the dialogs that show the picture beside a column of controls: the caption
// across the top (wrapped within the width of what is below it), the picture's place and the
// `side` column of `sideWidth` pixels, and the OK, cancel and help buttons at the foot.
void LayOutPictureBesideControls(QDialog &dialog, QLabel *caption, QWidget *picturePlace, int pictureWidth,
                                 QLayout *side, int sideWidth, std::initializer_list<QWidget *> buttons);

// The row of buttons at a dialog's foot, pushed to the right edge, in the order given.
QHBoxLayout *FootButtonRow(std::initializer_list<QWidget *> buttons);

// The help button and the F1 key both open the dialog's help topic `context`.
void ConnectHelp(QDialog &dialog, QPushButton *helpButton, int context);

}  // namespace lmk
