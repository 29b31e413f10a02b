// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology learns about the thumbnail list: a list whose items are its tiles,
// named by their files, selectable, pressed like a click, opened like Return, and with the
// tile's context menu.
#pragma once

#include <QString>

namespace lmk {

// The action that opens a tile's picture as Return does.
QString ThumbOpenAction();

// Registers the interfaces with Qt's accessibility; called once at start, more calls do nothing.
void InstallThumbsAccessibility();

}  // namespace lmk
