// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TScanAreaView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

namespace lmk {

namespace {

// The control's preferred size: room for an A4 bed at a size that still shows detail.
constexpr int kPreferredWidth = 300;
constexpr int kPreferredHeight = 400;
const QColor kBedColour(250, 250, 250);
const QColor kShade(0, 0, 0, 110);  // darkens what lies outside the area
const QColor kFrameColour(30, 120, 230);

}  // namespace

TScanAreaView::TScanAreaView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // The minimum is half the preferred size, 150 by 200.
    setMinimumSize(kPreferredWidth / 2, kPreferredHeight / 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize TScanAreaView::sizeHint() const { return {kPreferredWidth, kPreferredHeight}; }

void TScanAreaView::SetBed(const QRectF &bedMm)
{
    // Setting the area again clips the current area to the new bed.
    FBed = bedMm.normalized();
    SetArea(FArea);
}

void TScanAreaView::SetArea(const QRectF &areaMm)
{
    // An area that misses the bed entirely intersects to a null rect.
    FArea = areaMm.normalized().intersected(FBed);
    // In that case the requested top-left corner is kept with zero size.
    if (FArea.isNull())  // an empty area keeps its place, so it can be seen and drawn again
        FArea = QRectF(areaMm.topLeft(), QSizeF(0, 0));
    update();
}

void TScanAreaView::SetPicture(Bitmap picture)
{
    FPicture = std::move(picture);
    update();
}

QRectF TScanAreaView::BedRect(const QSizeF &size, const QSizeF &bedMm)
{
    if (bedMm.width() <= 0 || bedMm.height() <= 0 || size.isEmpty())
        return {};
    // The smaller ratio makes the whole bed fit. For example, a 300 by 400 control with a 210 by
    // 297 mm bed takes 400/297 ≈ 1.347, shows the bed 282.8 wide, and starts it 8.6 pixels from
    // the left.
    const double scale = std::min(size.width() / bedMm.width(), size.height() / bedMm.height());
    const QSizeF shown = bedMm * scale;
    return {QPointF((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), shown};
}

QPointF TScanAreaView::ToMm(const QPointF &point, const QRectF &bedRect, const QRectF &bedMm)
{
    // An empty bed rect would divide by zero, so it maps everything to the bed's corner.
    if (bedRect.isEmpty())
        return bedMm.topLeft();
    const double x = bedMm.left() + (point.x() - bedRect.left()) * bedMm.width() / bedRect.width();
    const double y = bedMm.top() + (point.y() - bedRect.top()) * bedMm.height() / bedRect.height();
    // Clamping keeps an area dragged past the bed's edge inside the bed.
    return {std::clamp(x, bedMm.left(), bedMm.right()), std::clamp(y, bedMm.top(), bedMm.bottom())};
}

QPointF TScanAreaView::FromMm(const QPointF &mm, const QRectF &bedRect, const QRectF &bedMm)
{
    // An empty bed would divide by zero here too.
    if (bedMm.isEmpty())
        return bedRect.topLeft();
    return {bedRect.left() + (mm.x() - bedMm.left()) * bedRect.width() / bedMm.width(),
            bedRect.top() + (mm.y() - bedMm.top()) * bedRect.height() / bedMm.height()};
}

int TScanAreaView::CornerAt(const QRectF &area, const QPointF &point)
{
    // Corners are indexed 0 to 3 clockwise from top left. The first match wins, so a zero-size
    // area, whose corners coincide, always yields 0.
    const std::array<QPointF, 4> corners{area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()};
    for (int i = 0; i < int(corners.size()); ++i)
        if (std::abs(point.x() - corners[i].x()) <= kHandleRadius && std::abs(point.y() - corners[i].y()) <= kHandleRadius)
            return i;
    return -1;
}

QRectF TScanAreaView::AreaRect() const
{
    const QRectF bed = BedRect(size(), FBed.size());
    // The screen rect is recomputed from millimetres each time, so it follows every resize.
    return QRectF(FromMm(FArea.topLeft(), bed, FBed), FromMm(FArea.bottomRight(), bed, FBed));
}

void TScanAreaView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bed = BedRect(size(), FBed.size());
    painter.fillRect(bed, kBedColour);
    if (!FPicture.Empty())
        painter.drawImage(bed, FPicture.WrapAsQImage());
    const QRectF area = AreaRect();
    // Everything outside the area is shaded, so the area stands out on any preview.
    QPainterPath outside;
    outside.addRect(bed);
    QPainterPath inside;
    inside.addRect(area);
    painter.fillPath(outside.subtracted(inside), kShade);
    painter.setPen(QPen(kFrameColour, 1.5));
    painter.drawRect(area);
    painter.setBrush(kFrameColour);
    for (const QPointF &corner : {area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()})
        painter.drawRect(QRectF(corner - QPointF(kHandleRadius, kHandleRadius), QSizeF(2, 2) * kHandleRadius));
}

void TScanAreaView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QRectF bed = BedRect(size(), FBed.size());
    const QRectF area = AreaRect();
    const int corner = CornerAt(area, event->position());
    if (corner >= 0) {
        // The opposite corner stays where it is.
        const std::array<QPointF, 4> opposite{area.bottomRight(), area.bottomLeft(), area.topLeft(), area.topRight()};
        FAnchorMm = ToMm(opposite[std::size_t(corner)], bed, FBed);
    } else {
        // A press away from a handle anchors a new zero-size area at the pointer, clamped into the
        // bed.
        FAnchorMm = ToMm(event->position(), bed, FBed);
        FArea = QRectF(FAnchorMm, QSizeF(0, 0));
    }
    FDragging = true;
    update();
}

void TScanAreaView::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF area = AreaRect();
    if (!FDragging) {
        const int corner = CornerAt(area, event->position());
        // Indices 0 and 2 (top left, bottom right) share one diagonal cursor, and 1 and 3 share
        // the other.
        setCursor(corner < 0 ? Qt::CrossCursor : (corner % 2 == 0 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor));
        return;
    }
    const QPointF point = ToMm(event->position(), BedRect(size(), FBed.size()), FBed);
    // Normalising lets the drag cross the anchor in any direction.
    FArea = QRectF(FAnchorMm, point).normalized();
    update();
}

void TScanAreaView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FDragging || event->button() != Qt::LeftButton)
        return;
    // The release position is applied as a final move before the drag ends.
    mouseMoveEvent(event);
    FDragging = false;
    // AreaChanged is sent only here, once per drag, not on every move.
    emit AreaChanged(FArea);
}

}  // namespace lmk
