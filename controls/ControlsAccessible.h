// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology learns about the program's painted controls: each gets an accessible
// interface with the role, name, description, state and actions a standard widget of its kind
// would give (ribbon and quick buttons as buttons, gradient panels as labels, image views as
// images, group boxes as groupings, the ribbon bar as a tool bar).
#pragma once

#include <QString>

namespace lmk {

// The name a screen reader reads for a ribbon caption: without its accelerator marker, with
// white space simplified, and with a word that the caption breaks after its hyphen read as one
// word ("Hilfe- themen" is "Hilfethemen"). A hyphen before "und" or "oder" stays: "Foto- und
// Bildbearbeitung" leaves out a shared word part and is read as written.
QString RibbonAccessibleName(const QString &caption);

// The description of a picture of `width` x `height` pixels, as the status bar shows its size.
QString PictureSizeDescription(int width, int height);

// Registers the interfaces with Qt's accessibility; called once at start, more calls do nothing.
void InstallControlsAccessibility();

}  // namespace lmk
