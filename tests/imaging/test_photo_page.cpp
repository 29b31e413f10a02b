// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Canvas.h"
#include "imaging/PageRaster.h"
#include "imaging/PhotoPage.h"
#include "tests/support/PagePixels.h"

#include <gtest/gtest.h>

using namespace lmk;
using namespace lmktest;

namespace {

// Kept apart from white and from black, so that NonWhiteBounds finds the picture and the frame
// checks can tell picture pixels from dots.
const Bgr kColour{200, 90, 40};
const Bgr kBlack{0, 0, 0};
const Bgr kRed{0, 0, 255};
const Bgr kGreen{0, 255, 0};
const Bgr kBlue{255, 0, 0};

// Fields go in the aggregate order of TPhotoChoices; centre, fit and frame default to off.
TPhotoChoices Choices(int format, int margin, bool centre = false, bool fit = false, bool frame = false)
{
    return TPhotoChoices{format, margin, centre, fit, frame};
}

std::string Name(const QRect &r)
{
    return QString::asprintf("(%d, %d, %d x %d)", r.x(), r.y(), r.width(), r.height()).toStdString();
}

// Where the picture lands on the printed page. The pictures have the aspect ratios of the
// cases they stand for (300 x 200 for 3000 x 2000, 620 x 877 for 2480 x 3508): only the ratio
// decides the layout.
TEST(PhotoPage, PictureFoundAtItsPlaceAndSize)
{
    // The drawn rectangles trace the layout: margin 5 starts the picture at (50, 50) and margin 10
    // at (100, 100); 300 x 200 in the 1535-wide box is 1535 x 1535·2/3 = 1023; 4:3 gives 1535·3/4
    // = 1151, taller than the 1063 box; centring puts x at (2480 − 1535) / 2 = 472.5 → 473;
    // whole-page pictures are clipped at the page edge, 2480 − 50 = 2430.
    const struct {
        const char *what;
        TPhotoChoices choices;
        int pw, ph;
        QRect drawn;  // the visible part on the page
    } cases[] = {
        {"9 x 13, landscape", Choices(1, 5), 300, 200, {50, 50, 1535, 1023}},
        {"9 x 13, portrait swaps the box", Choices(1, 5), 200, 300, {50, 50, 1023, 1535}},
        {"9 x 13, 4:3 overhangs the box's short side", Choices(1, 5), 400, 300, {50, 50, 1535, 1151}},
        {"10 x 15, square takes the short side", Choices(2, 5), 100, 100, {50, 50, 1181, 1181}},
        {"9 x 13, centred", Choices(1, 5, true), 300, 200, {473, 50, 1535, 1023}},
        {"15 x 20, no margin", Choices(5, 0), 300, 200, {0, 0, 2362, 1575}},
        {"6 x 9, margin 10", Choices(0, 10), 300, 200, {100, 100, 1063, 709}},
        {"fit page without whole page does nothing", Choices(1, 5, false, true), 300, 200, {50, 50, 1535, 1023}},
        {"whole page, portrait beyond the lower and right edge", Choices(6, 5), 620, 877, {50, 50, 2430, 3458}},
        {"whole page, landscape beyond the right edge", Choices(6, 5), 877, 620, {50, 50, 2430, 1746}},
        {"whole page fitted, margin 0", Choices(6, 0, true, true), 300, 200, {0, 0, 2480, 3508}},
        {"whole page fitted, margin 5", Choices(6, 5, false, true), 300, 200, {50, 50, 2380, 3408}},
        {"no format selected", Choices(9, 5), 300, 200, {}},
        {"no format selected, negative", Choices(-1, 5), 300, 200, {}},
    };
    // Every composed page has the full page size whatever the choices; checking the two far
    // corners of the found rectangle shows it is filled with the picture, not just outlined.
    for (const auto &c : cases) {
        const Bitmap page = ComposePhotoPage(Solid(c.pw, c.ph, kColour), c.choices);
        ASSERT_EQ(page.Width(), kPageWidth);
        ASSERT_EQ(page.Height(), kPageHeight);
        const QRect found = NonWhiteBounds(page);
        EXPECT_EQ(found, c.drawn) << c.what << ": found " << Name(found);
        if (!found.isEmpty()) {
            EXPECT_EQ(At(page, found.x(), found.y()), kColour) << c.what;
            EXPECT_EQ(At(page, found.right(), found.bottom()), kColour) << c.what;
        }
    }
}

// The box for screen use is the print box times 12 div 100, e.g. 1535·12/100 = 184 and 1063·12/100
// = 127; the whole-page box is the page less twice the margin value, 2480 − 2·5 = 2470, and
// 2470·12/100 = 296.
TEST(PhotoPage, PrintSizeBoxes)
{
    const struct {
        TPhotoChoices choices;
        QSize picture;
        bool forPrint;
        QSize box;
    } cases[] = {
        {Choices(1, 5), {3000, 2000}, true, {1535, 1063}},
        {Choices(1, 5), {2000, 3000}, true, {1063, 1535}},
        {Choices(1, 5), {3000, 2000}, false, {184, 127}},  // 1535 * 12 div 100, 1063 * 12 div 100
        {Choices(5, 5), {100, 100}, true, {1772, 2362}},
        {Choices(6, 5), {3000, 2000}, true, {2470, 3498}},  // never swapped
        {Choices(6, 10), {2000, 3000}, true, {2460, 3488}},
        {Choices(6, 5), {3000, 2000}, false, {296, 419}},
        {Choices(7, 5), {3000, 2000}, true, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetPrintSize(c.choices, c.picture, c.forPrint), c.box)
            << c.choices.Format << " " << c.picture.width() << "x" << c.picture.height();
}

TEST(PhotoPage, PreviewAtPreviewScale)
{
    const struct {
        TPhotoChoices choices;
        QRect drawn;
    } cases[] = {
        {Choices(1, 5), {5, 5, 184, 123}},
        {Choices(1, 5, true), {58, 5, 184, 123}},
        {Choices(6, 5, false, true), {5, 5, 290, 415}},
        {Choices(9, 5), {}},
    };
    // With the preview filled black beforehand, bounds equal to the picture's rectangle show that
    // the drawing whitened everything else; the empty rectangle for format 9 means a wholly white
    // preview.
    for (const auto &c : cases) {
        Bitmap preview = NewPreview();
        preview.Fill(0, 0, 0);  // the preview is cleared by the drawing
        DrawPhotoPreview(Solid(300, 200, kColour), c.choices, preview);
        EXPECT_EQ(NonWhiteBounds(preview), c.drawn) << Name(NonWhiteBounds(preview));
    }
}

// A picture of three vertical bands, red, green and blue.
Bitmap Bands(int width, int height)
{
    // Integer thirds: for width 300, red is x < 100, green x < 200, blue the rest.
    Bitmap picture(width, height, PixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(picture, x, y, x < width / 3 ? kRed : x < 2 * width / 3 ? kGreen : kBlue);
    return picture;
}

// Columns of a row whose strongest channel is red, and blue.
std::pair<int, int> RedAndBlueColumns(const Bitmap &page, int y)
{
    // Each comparison adds 0 or 1; green, white and ties count for neither.
    int red = 0, blue = 0;
    for (int x = 0; x < page.Width(); ++x) {
        const Bgr c = At(page, x, y);
        red += c.r > c.g && c.r > c.b;
        blue += c.b > c.g && c.b > c.r;
    }
    return {red, blue};
}

TEST(PhotoPage, FitPageCropsEquallyWhenCentredAndKeepsTheTopLeftOtherwise)
{
    // Fitted to the page height 3508, the 3:2 picture is 5262 wide, so each band is 1754 columns.
    const Bitmap picture = Bands(300, 200);  // covers the page as 5262 x 3508
    const Bitmap centred = ComposePhotoPage(picture, Choices(6, 0, true, true));
    const auto [redCentred, blueCentred] = RedAndBlueColumns(centred, kPageHeight / 2);
    // 1391 columns are cut on the left: 1754 - 1391 = 363 red columns remain, and as many blue.
    EXPECT_NEAR(redCentred, 363, 2);
    EXPECT_NEAR(blueCentred, redCentred, 1);
    // Without centring the left 2480 columns stay: all 1754 red ones, 726 green ones and no blue.
    const Bitmap topLeft = ComposePhotoPage(picture, Choices(6, 0, false, true));
    const auto [redTopLeft, blueTopLeft] = RedAndBlueColumns(topLeft, kPageHeight / 2);
    EXPECT_NEAR(redTopLeft, 1754, 2);
    EXPECT_EQ(blueTopLeft, 0);
}

// Every other pixel of each side of the rectangle is black, the others show the picture; the
// pixels just outside are white.
void ExpectDottedFrame(const Bitmap &page, const QRect &r)
{
    // Walks `length` pixels from (x0, y0) in steps of (dx, dy); every pixel must be a dot or the
    // picture, two picture pixels may never touch along the side, and at least half must be dots.
    const auto checkSide = [&](int x0, int y0, int dx, int dy, int length) {
        int black = 0;
        for (int i = 0; i < length; ++i) {
            const Bgr c = At(page, x0 + i * dx, y0 + i * dy);
            ASSERT_TRUE(c == kBlack || c == kColour) << "side pixel " << i;
            black += c == kBlack;
            if (i > 0) {
                EXPECT_FALSE(c == kColour && At(page, x0 + (i - 1) * dx, y0 + (i - 1) * dy) == kColour)
                    << "two picture pixels in a row at " << i;
            }
        }
        EXPECT_GE(black, length / 2);
    };
    checkSide(r.x(), r.y(), 1, 0, r.width());
    checkSide(r.x(), r.bottom(), 1, 0, r.width());
    checkSide(r.x(), r.y(), 0, 1, r.height());
    checkSide(r.right(), r.y(), 0, 1, r.height());
    // Bounds equal to r place the frame on the picture's own edge with nothing drawn outside; the
    // pixel diagonally inside shows the frame is one pixel thick there.
    EXPECT_EQ(NonWhiteBounds(page), r);
    EXPECT_EQ(At(page, r.x() + 1, r.y() + 1), kColour);
}

TEST(PhotoPage, DottedCuttingFrame)
{
    // The frame rectangles are the drawn rectangles of the matching layout cases above.
    const Bitmap placed = ComposePhotoPage(Solid(300, 200, kColour), Choices(1, 5, false, false, true));
    ExpectDottedFrame(placed, QRect(50, 50, 1535, 1023));
    const Bitmap fitted = ComposePhotoPage(Solid(300, 200, kColour), Choices(6, 5, false, true, true));
    ExpectDottedFrame(fitted, QRect(50, 50, 2380, 3408));
}

// Extreme pictures lay out on every format without a division by zero and show at least a
// line of pixels.
TEST(PhotoPage, TinyAndExtremePicturesOnEveryFormat)
{
    // The 20000 x 1 picture would scale to a height below one pixel in any box, so the page must
    // still show at least one line; the formats run from 0 to kWholePageFormat, both with and
    // without fitting, with centring and frame on.
    const QSize pictures[] = {{1, 1}, {20000, 300}, {300, 20000}, {20000, 1}};
    for (const QSize &size : pictures)
        for (int format = 0; format <= kWholePageFormat; ++format)
            for (const bool fit : {false, true}) {
                const Bitmap picture = Solid(size.width(), size.height(), kColour);
                const TPhotoChoices choices = Choices(format, 5, true, fit, true);
                Bitmap page;
                ASSERT_NO_THROW(page = ComposePhotoPage(picture, choices))
                    << size.width() << "x" << size.height() << " format " << format;
                const QRect found = NonWhiteBounds(page);
                EXPECT_FALSE(found.isEmpty()) << size.width() << "x" << size.height() << " format " << format;
                EXPECT_GE(std::min(found.width(), found.height()), 1);
                Bitmap preview = NewPreview();
                ASSERT_NO_THROW(DrawPhotoPreview(picture, choices, preview));
                EXPECT_FALSE(NonWhiteBounds(preview).isEmpty());
            }
}

}  // namespace
