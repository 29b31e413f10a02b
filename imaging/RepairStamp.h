// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the repair brush: square segments taken from a picture and stamped onto it
// unblended, clipped at the picture's edges, and the spacing of the stamps along a drag. Pieces
// of a picture kept and put back are also how the retouching dialogs undo a step.
#pragma once

#include "imaging/Bitmap.h"

#include <QPoint>
#include <QRect>

namespace lmk {

// The part of `area` that lies inside the picture, in the picture's pixel format. Callers give
// areas that start inside the picture (or keep the clipped area's corner themselves): the piece
// is smaller than the area where it reaches beyond the right or bottom edge, and empty when
// nothing of it lies inside.
Bitmap CopyArea(const Bitmap &picture, QRect area);

// The square segment of `size` x `size` pixels with its top-left corner at `at`, as CopyArea.
inline Bitmap CopySquare(const Bitmap &picture, QPoint at, int size)
{
    return CopyArea(picture, QRect(at, QSize(size, size)));
}

// Draws `piece` opaquely onto the picture with its top-left corner at `at`; what falls outside
// the picture is left out. Both have the same pixel format.
void DrawPiece(Bitmap &picture, const Bitmap &piece, QPoint at);

// Whether the pointer at `pointer` lies more than half a segment (size div 2) away from the last
// stamp at `last` on either axis, so that a drag stamps again.
bool MovedAway(QPoint pointer, QPoint last, int size);

}  // namespace lmk
