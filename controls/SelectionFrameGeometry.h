// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of the selection frame that cropping and red-eye removal share, as pure
// functions: which part of the frame a point hits, the handles' places, the rules that keep the
// frame inside its limit and above its minimum size, and where a drag puts it.
//
// Rectangles are QRect(x, y, width, height); a rectangle holds its left and top edge but not
// its right and bottom edge (x <= px < x + width), whatever Qt's inclusive right() says.
#pragma once

#include "imaging/Unit_Cutting.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

namespace lmk {

// What a mouse press on the frame does: nothing, move the frame, or size it from one side or
// corner.
enum class TCutEdge { ceNone, ceMove, ceLeft, ceRight, ceTop, ceBottom, ceTopLeft, ceTopRight, ceBottomLeft, ceBottomRight };
using TRedEyeEdge = TCutEdge;  // the red-eye frame's name for the same zones

namespace frame {

inline constexpr int kMinSize = cutting::kMinFrame;  // the frame never gets narrower or lower
inline constexpr int kHandleSize = 6;    // the green squares
inline constexpr int kMoveInset = 7;     // the move area starts this far inside the frame
inline constexpr int kHalfHandle = 3;

// A hit area of the frame and what it does, in the order the hit test tries them.
struct THitArea {
    TCutEdge Edge;
    QRect Area;
};

// The cropping frame's right-middle handle reacts from W - 5 on, one pixel inside its painted
// square; the red-eye frame's from W - 6, like the other handles.
enum class TRightHandle { Narrow, Full };

// The move area and the eight handles of a frame of `size`, in hit order: move area, top-left,
// bottom-left, bottom-right, top-right, left, top, right, bottom.
std::array<THitArea, 9> HitAreas(QSize size, TRightHandle right);

// What a point (frame coordinates) hits: the first area in hit order that holds it. Without
// handles only the move area counts.
TCutEdge HitTest(QPoint point, QSize size, bool showPoints, TRightHandle right);

// Top-left corners of the eight painted handles (6 x 6): the corners and the side middles.
std::array<QPoint, 8> HandlePositions(QSize size);

// The rules after a change of size: width and height at least kMinSize, left and top at least
// 0, then the right and bottom edge cut back to `limit` (parent coordinates).
QRect SizeRules(QRect frame, QPoint limit);
// The rules after a move: left and top at least 0, then the frame pushed back inside `limit`.
QRect MoveRules(QRect frame, QPoint limit);

// Where a drag that started with the frame at `start` and has moved the pointer by `delta` puts
// the frame: moved as a whole for ceMove, otherwise the grabbed sides follow the pointer while
// the opposite sides stay where they are. A grabbed side stops at the limit and kMinSize short
// of the opposite side, so the frame never jumps; the rules above then still hold.
QRect DragFrame(QRect start, TCutEdge edge, QPoint delta, QPoint limit);

}  // namespace frame
}  // namespace lmk
