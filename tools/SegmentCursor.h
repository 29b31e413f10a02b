// SPDX-License-Identifier: GPL-3.0-or-later
// The repair brush's pointer: the outline of the square a click picks up or stamps.
#pragma once

#include <QCursor>

namespace lmk {

// A pointer of size x size pixels with its hot spot at the top-left corner. Only its 1-pixel
// border shows, and it inverts the screen beneath (bitmap set, mask clear: the X11 inverting
// pointer), so it stays visible on light and dark pictures alike; inside it the screen shows.
QCursor SegmentCursor(int size);

}  // namespace lmk
