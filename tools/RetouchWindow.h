// SPDX-License-Identifier: GPL-3.0-or-later
// What the two retouching windows (red eye, repair brush) share: a light, resizable window with a
// hint line at the top and the picture at full size in a scroll box.
#pragma once

#include <QString>

class QDialog;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace lmk {

constexpr int kRetouchWorkMargin = 6;

// Caption, dialog font, a title bar with maximise and close, and the light background.
void SetUpRetouchWindow(QDialog &dialog, const QString &caption);
// The instruction at the top: Arial 16 pixels, word-wrapped, `height` pixels high.
void SetUpRetouchHint(QLabel &hint, int height);
// The picture control shown at full size in the scroll box, from its top left corner; the
// scroll box is read as "Bild".
void ShowAtFullSize(QScrollArea &box, QWidget *picture);

// The window's layout: the hint across the top, below it the scroll box and, at the right, a
// 125-pixel column with the controls of `side` (a stretch is added below them).
void LayOutRetouchWindow(QDialog &dialog, QLabel *hint, QScrollArea *box, QVBoxLayout *side);

}  // namespace lmk
