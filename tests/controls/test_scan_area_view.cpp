// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of the scan area view: where the bed lies, millimetres and pixels both ways, the
// corner handles, and drawing and moving the area with the mouse.
#include "controls/TScanAreaView.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lmk;

TEST(ScanAreaView, TheBedKeepsItsProportionsAndPointsMapBothWays)
{
    // A 200 x 300 mm bed in a 400 x 300 control: 200 x 300 pixels, centred.
    const QRectF bed = TScanAreaView::BedRect({400, 300}, {200, 300});
    EXPECT_EQ(bed, QRectF(100, 0, 200, 300));
    EXPECT_EQ(TScanAreaView::BedRect({400, 300}, {0, 300}), QRectF());

    const QRectF mm(0, 0, 200, 300);
    EXPECT_EQ(TScanAreaView::ToMm({150, 30}, bed, mm), QPointF(50, 30));
    EXPECT_EQ(TScanAreaView::FromMm({50, 30}, bed, mm), QPointF(150, 30));
    // Outside the bed the point stays on its edge.
    EXPECT_EQ(TScanAreaView::ToMm({0, 400}, bed, mm), QPointF(0, 300));
    // A bed that starts above 0 mm.
    EXPECT_EQ(TScanAreaView::ToMm({100, 0}, bed, QRectF(10, 20, 200, 300)), QPointF(10, 20));

    const QRectF area(10, 10, 100, 50);
    struct Case {
        QPointF point;
        int corner;
    };
    const Case cases[] = {{{10, 10}, 0}, {{114, 6}, 1}, {{110, 60}, 2}, {{6, 64}, 3}, {{60, 35}, -1}, {{16, 10}, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(TScanAreaView::CornerAt(area, c.point), c.corner) << c.point.x() << ", " << c.point.y();
}

TEST(ScanAreaView, DrawingAnAreaAndDraggingACornerReportTheAreaInMillimetres)
{
    TScanAreaView view;
    view.resize(200, 300);
    view.SetBed(QRectF(0, 0, 200, 300));  // one pixel a millimetre
    view.SetArea(QRectF(0, 0, 80, 100));
    view.show();
    QSignalSpy changed(&view, &TScanAreaView::AreaChanged);

    // Drawn from bottom right to top left: the area is the same.
    QTest::mousePress(&view, Qt::LeftButton, {}, {120, 200});
    QTest::mouseMove(&view, {20, 50});
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {20, 50});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last().first().toRectF(), QRectF(20, 50, 100, 150));

    // The bottom-right handle moves its corner; the top-left one stays.
    QTest::mousePress(&view, Qt::LeftButton, {}, {121, 199});
    QTest::mouseMove(&view, {150, 250});
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {150, 250});
    EXPECT_EQ(view.Area(), QRectF(20, 50, 130, 200));

    // Dragged beyond the bed, the area ends at its edge.
    QTest::mousePress(&view, Qt::LeftButton, {}, {150, 250});
    QTest::mouseMove(&view, {400, 900});
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {400, 900});
    EXPECT_EQ(view.Area(), QRectF(20, 50, 180, 250));
}
