// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's print command: the chooser of the print kind, then that kind's dialog on
// the current picture.
#pragma once

class QWidget;

namespace lmk {

class Bitmap;

void RunPrintCommand(QWidget *owner, const Bitmap &picture);

}  // namespace lmk
