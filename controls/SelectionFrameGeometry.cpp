// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SelectionFrameGeometry.h"

#include <algorithm>

namespace lmk::frame {

// HitTest takes the first area that holds the point, so earlier entries win where areas overlap:
// the move area first, then corners before side handles.
std::array<THitArea, 9> HitAreas(QSize size, TRightHandle right)
{
    const int w = size.width();
    const int h = size.height();
    const int hs = kHandleSize;
    // midX and midY place a 2 * kHalfHandle wide handle centred on the middle of the side.
    const int midX = w / 2 - kHalfHandle;
    const int midY = h / 2 - kHalfHandle;
    // The Narrow right handle starts one column further right and is one column narrower than the
    // Wide one.
    return {{
        {TCutEdge::ceMove, QRect(kMoveInset, kMoveInset, w - 2 * kMoveInset, h - 2 * kMoveInset)},
        {TCutEdge::ceTopLeft, QRect(0, 0, hs, hs)},
        {TCutEdge::ceBottomLeft, QRect(0, h - hs, hs, hs)},
        {TCutEdge::ceBottomRight, QRect(w - hs, h - hs, hs, hs)},
        {TCutEdge::ceTopRight, QRect(w - hs, 0, hs, hs)},
        {TCutEdge::ceLeft, QRect(0, midY, hs, 2 * kHalfHandle)},
        {TCutEdge::ceTop, QRect(midX, 0, 2 * kHalfHandle, hs)},
        {TCutEdge::ceRight, right == TRightHandle::Narrow ? QRect(w - hs + 1, midY, hs - 1, 2 * kHalfHandle)
                                                          : QRect(w - hs, midY, hs, 2 * kHalfHandle)},
        {TCutEdge::ceBottom, QRect(midX, h - hs, 2 * kHalfHandle, hs)},
    }};
}

namespace {

bool Holds(const QRect &area, QPoint p)
{
    // The right and bottom edges are exclusive: x counts from area.x() up to, but not including,
    // area.x() + width.
    return p.x() >= area.x() && p.x() < area.x() + area.width() && p.y() >= area.y() && p.y() < area.y() + area.height();
}

}  // namespace

TCutEdge HitTest(QPoint point, QSize size, bool showPoints, TRightHandle right)
{
    for (const THitArea &hit : HitAreas(size, right)) {
        if (Holds(hit.Area, point))
            return hit.Edge;
        // Without showPoints only the move area is tested, so the handles cannot be hit.
        if (!showPoints)
            break;  // the move area is the first one
    }
    return TCutEdge::ceNone;
}

std::array<QPoint, 8> HandlePositions(QSize size)
{
    const int right = size.width() - kHandleSize;
    const int bottom = size.height() - kHandleSize;
    const int midX = size.width() / 2 - kHalfHandle;
    const int midY = size.height() / 2 - kHalfHandle;
    // The order is: the four corners (top left, top right, bottom left, bottom right), then the
    // left, top, right and bottom midpoints. This differs from the order in HitAreas.
    return {{{0, 0}, {right, 0}, {0, bottom}, {right, bottom}, {0, midY}, {midX, 0}, {right, midY}, {midX, bottom}}};
}

QRect SizeRules(QRect frame, QPoint limit)
{
    int left = frame.x();
    int top = frame.y();
    // The minimum size is applied first, and the limit clips it afterwards. A frame at left 90 and
    // width 30 under limit 100 gets width 10 (when kMinSize ≤ 30).
    int width = std::max(frame.width(), kMinSize);
    int height = std::max(frame.height(), kMinSize);
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (left + width > limit.x())
        width = limit.x() - left;
    if (top + height > limit.y())
        height = limit.y() - top;
    return {left, top, width, height};
}

QRect MoveRules(QRect frame, QPoint limit)
{
    // The limit check runs after the clamp at 0, so the frame is pulled back inside the limit even
    // when that moves it past 0 again.
    int left = std::max(frame.x(), 0);
    int top = std::max(frame.y(), 0);
    if (left + frame.width() > limit.x())
        left = limit.x() - frame.width();
    if (top + frame.height() > limit.y())
        top = limit.y() - frame.height();
    return {left, top, frame.width(), frame.height()};
}

namespace {

// One axis of a drag: the sides A (inclusive) and B (exclusive).
struct TSpan {
    int A, B;
};

// The low side follows the pointer down to 0 and up to kMinSize before the high side.
TSpan DragLow(TSpan s, int d) { return {std::max(std::min(s.A + d, s.B - kMinSize), 0), s.B}; }

// The high side follows the pointer from kMinSize after the low side up to the limit.
TSpan DragHigh(TSpan s, int d, int limit) { return {s.A, std::min(std::max(s.B + d, s.A + kMinSize), limit)}; }

}  // namespace

QRect DragFrame(QRect start, TCutEdge edge, QPoint delta, QPoint limit)
{
    // With no edge the frame stays exactly as it was.
    if (edge == TCutEdge::ceNone)
        return start;
    if (edge == TCutEdge::ceMove)
        return MoveRules(start.translated(delta), limit);
    TSpan x{start.x(), start.x() + start.width()};
    TSpan y{start.y(), start.y() + start.height()};
    // Each corner sets one flag per axis, and each side sets a single flag.
    const bool left = edge == TCutEdge::ceLeft || edge == TCutEdge::ceTopLeft || edge == TCutEdge::ceBottomLeft;
    const bool right = edge == TCutEdge::ceRight || edge == TCutEdge::ceTopRight || edge == TCutEdge::ceBottomRight;
    const bool top = edge == TCutEdge::ceTop || edge == TCutEdge::ceTopLeft || edge == TCutEdge::ceTopRight;
    const bool bottom = edge == TCutEdge::ceBottom || edge == TCutEdge::ceBottomLeft || edge == TCutEdge::ceBottomRight;
    // Example of DragLow: A 10, B 50 and d -20 give min(-10, 50 - kMinSize) = -10, clamped to 0,
    // so the span becomes 0 to 50.
    if (left)
        x = DragLow(x, delta.x());
    if (right)
        x = DragHigh(x, delta.x(), limit.x());
    if (top)
        y = DragLow(y, delta.y());
    if (bottom)
        y = DragHigh(y, delta.y(), limit.y());
    // SizeRules runs again on the result and applies its minimum size and the limit.
    return SizeRules(QRect(x.A, y.A, x.B - x.A, y.B - y.A), limit);
}

}  // namespace lmk::frame
