// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/RepairStamp.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lmk {

namespace {

// Copies the rectangle `area` of `from` (in `from`'s coordinates) to `to` at `target`; both
// already clipped by the caller.
void CopyRows(const Bitmap &from, QRect area, Bitmap &to, QPoint target)
{
    // Both bitmaps must share a pixel format, because `bytes` is taken from `from` alone; CopyArea
    // creates the piece in the picture's format, and DrawPiece checks this.
    const int bytes = from.BytesPerPixel();
    const std::size_t rowBytes = std::size_t(area.width()) * bytes;
    for (int row = 0; row < area.height(); ++row)
        std::memcpy(to.ScanLine(target.y() + row) + std::ptrdiff_t(target.x()) * bytes,
                    from.ScanLine(area.top() + row) + std::ptrdiff_t(area.left()) * bytes, rowBytes);
}

}  // namespace

Bitmap CopyArea(const Bitmap &picture, QRect area)
{
    // For an area of (-5, -5) sized 10 x 10, `inside` is (0, 0) sized 5 x 5, so the piece starts
    // at the picture's corner and not at the area's corner.
    const QRect inside = area & QRect(0, 0, picture.Width(), picture.Height());
    if (inside.isEmpty())
        return {};
    Bitmap piece(inside.width(), inside.height(), picture.Format());
    CopyRows(picture, inside, piece, {0, 0});
    return piece;
}

void DrawPiece(Bitmap &picture, const Bitmap &piece, QPoint at)
{
    if (piece.Empty())
        return;
    if (piece.Format() != picture.Format())
        throw std::invalid_argument("DrawPiece: the piece and the picture differ in pixel format");
    // With `at` = (-3, 2), a 10 x 10 piece is clipped to a target starting at (0, 2); translated
    // by -at, that target reads the piece from its column 3.
    const QRect target = QRect(at, QSize(piece.Width(), piece.Height())) & QRect(0, 0, picture.Width(), picture.Height());
    if (target.isEmpty())
        return;
    CopyRows(piece, target.translated(-at), picture, target.topLeft());
}

bool MovedAway(QPoint pointer, QPoint last, int size)
{
    // With size 9, half is 4: a move of 5 pixels on either axis stamps again, while a move of 4
    // does not.
    const int half = size / 2;
    return std::abs(pointer.x() - last.x()) > half || std::abs(pointer.y() - last.y()) > half;
}

}  // namespace lmk
