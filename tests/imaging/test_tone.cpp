// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Tone.h"

#include "imaging/Canvas.h"
#include "tests/support/Pixels.h"
#include "tests/support/VectorPaths.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;
using lmktest::Set;

namespace {

// Checks Grayscale, Sepia, Colorize, InvertColors, AutoLevels and AutoAdjust on small hand-built
// rows and on seeded noise. Each test builds a Bitmap with the Row, Set and At helpers, runs an
// operation in place, and compares the pixels with stated values or with a per-pixel formula. The
// formula test and the exhaustive test run once for each value of lmktest::VectorPaths(). A
// TVectorPath holds that value for the loop body, so both ways of working through a row get
// checked. Most tests loop over the 24- and 32-bit formats in kFormats, and two tests also add
// pfDevice.
constexpr PixelFormat kFormats[] = {PixelFormat::pf24bit, PixelFormat::pf32bit};

// One row holding the given pixels.
Bitmap Row(const std::vector<Bgr> &pixels, PixelFormat format)
{
    // Pixel i of the vector lands in column i of the single row, so Row({a, b}) puts a at (0, 0)
    // and b at (1, 0).
    Bitmap p(int(pixels.size()), 1, format);
    for (std::size_t x = 0; x < pixels.size(); ++x)
        Set(p, int(x), 0, pixels[x]);
    return p;
}

// Reads row by row, left to right, so comparing two results with == also checks that every pixel
// sits in the same place.
std::vector<Bgr> PixelsOf(const Bitmap &p)
{
    std::vector<Bgr> pixels;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            pixels.push_back(At(p, x, y));
    return pixels;
}

// Odd width, so that 24-bit rows carry padding bytes.
Bgr Gray(int v) { return {v, v, v}; }

// One operation, one input colour and the colour it must become, named for SCOPED_TRACE.
struct PixelCase {
    std::string Name;
    std::function<void(Bitmap &)> Operation;
    Bgr Before, After;
};

TEST(Tone, PointOperationsGiveTheStatedValues)
{
    // Builds a Bitmap operation with the amount bound in, so sepia cases with different amounts
    // can share one table of std::function.
    const auto sepia = [](int amount) { return [amount](Bitmap &b) { Sepia(b, amount); }; };
    const auto colorize = [](QColor tint) { return [tint](Bitmap &b) { Colorize(b, tint); }; };
    const QColor orange(255, 128, 0);
    // Gray is the truncated mean, so pure red gives 255 / 3 = 85 and {10, 20, 31} gives 61 / 3 =
    // 20. Colorize multiplies each channel by the tint channel over 255 and truncates: orange on
    // gray 200 gives green 128 * 200 / 255 = 100, and tint (1, 2, 254) on 254 gives blue 253,
    // green 1 and red 0. With sepia(-60) the green and red offsets are negative, so gray 5 clamps
    // to 0 there.
    const std::vector<PixelCase> cases = {
        {"gray of pure red", Grayscale, {0, 0, 255}, Gray(85)},
        {"gray is the plain mean, truncated", Grayscale, {1, 1, 2}, Gray(1)},
        {"gray of white does not overflow", Grayscale, Gray(255), Gray(255)},
        {"gray of mixed", Grayscale, {10, 20, 31}, Gray(20)},
        {"sepia of white", sepia(kSepiaAmount), Gray(255), Gray(255)},
        {"sepia of black", sepia(kSepiaAmount), Gray(0), {0, 10, 27}},
        {"sepia of mid gray", sepia(kSepiaAmount), Gray(128), {128, 138, 155}},
        {"sepia limits at 255", sepia(kSepiaAmount), Gray(240), {240, 250, 255}},
        {"sepia of pure red uses the mean", sepia(kSepiaAmount), {0, 0, 255}, {85, 95, 112}},
        {"sepia of amount 100", sepia(100), Gray(0), {0, 17, 44}},
        {"sepia of amount 0 is gray", sepia(0), {10, 20, 31}, Gray(20)},
        {"negative sepia stays at 0", sepia(-60), Gray(5), {5, 0, 0}},
        {"colorize white", colorize(orange), Gray(255), {0, 128, 255}},
        {"colorize light gray", colorize(orange), Gray(200), {0, 100, 200}},
        {"colorize with white keeps", colorize(Qt::white), {17, 99, 203}, {17, 99, 203}},
        {"colorize with black", colorize(Qt::black), {17, 99, 203}, Gray(0)},
        {"colorize truncates", colorize(QColor(1, 2, 254)), Gray(254), {253, 1, 0}},
        {"invert", InvertColors, {0, 100, 255}, {255, 155, 0}},
    };
    for (const PixelFormat format : kFormats)
        for (const PixelCase &c : cases) {
            SCOPED_TRACE(c.Name + (format == PixelFormat::pf24bit ? " (24 bits)" : " (32 bits)"));
            // Neighbours with other values show that every pixel is worked on by its own value.
            Bitmap picture = Row({Gray(0), c.Before, Gray(0), c.Before}, format);
            // A lone black pixel run through the same operation shows what the black neighbours at
            // columns 0 and 2 must turn into, without stating that value per case.
            Bitmap black = Row({Gray(0)}, format);
            c.Operation(picture);
            c.Operation(black);
            // Columns 1 and 3 hold the same input, so both must give the same output whatever
            // their position in the row.
            EXPECT_EQ(At(picture, 1, 0), c.After);
            EXPECT_EQ(At(picture, 3, 0), c.After);
            EXPECT_EQ(At(picture, 0, 0), At(black, 0, 0));
            EXPECT_EQ(picture.Width(), 4);
            EXPECT_EQ(picture.Height(), 1);
        }
}

// Every operation against its formula written out per pixel, on noisy pictures wide enough that
// rows are worked on in blocks of pixels with a remainder, in each format the program hands in.
TEST(Tone, EveryPixelFollowsTheFormula)
{
    using PerPixel = std::function<Bgr(Bgr)>;
    // Formula takes the untouched picture because the auto levels formula depends on the whole
    // picture's range. The other cases ignore it through the constant helper.
    struct FormulaCase {
        std::string Name;
        std::function<void(Bitmap &)> Operation;
        std::function<PerPixel(const Bitmap &)> Formula;  // given the picture before the operation
    };
    const auto constant = [](PerPixel f) { return [f](const Bitmap &) { return f; }; };
    const auto mean = [](Bgr c) { return (c.b + c.g + c.r) / 3; };
    const auto sepia = [&](int amount) {
        // Rounded to the nearest integer: for amount 100 the green offset is nearbyint(16.7) = 17
        // and the red offset is nearbyint(44.4) = 44. With amount 1000 these become 167 and 444,
        // and the clamp then caps red at 255.
        const int greenAdd = int(std::nearbyint(amount * 0.167)), redAdd = int(std::nearbyint(amount * 0.444));
        return FormulaCase{"sepia " + std::to_string(amount), [amount](Bitmap &b) { Sepia(b, amount); },
                           constant([=](Bgr c) {
                               const int g = mean(c);
                               return Bgr{g, std::clamp(g + greenAdd, 0, 255), std::clamp(g + redAdd, 0, 255)};
                           })};
    };
    // Each channel is tint * value / 255 in integer arithmetic, so tint 128 on value 200 gives
    // 25600 / 255 = 100.
    const auto colorize = [](int r, int g, int b) {
        return FormulaCase{"colorize", [=](Bitmap &p) { Colorize(p, QColor(r, g, b)); },
                           [=](const Bitmap &) { return PerPixel([=](Bgr c) { return Bgr{b * c.b / 255, g * c.g / 255, r * c.r / 255}; }); }};
    };
    // The brightness and contrast that AutoAdjust is expected to apply. TransferValue with these
    // settings gives each channel's expected result.
    TColorAdjustment adjustment;
    adjustment.Brightness = -20;
    adjustment.Contrast = 10;
    const std::vector<FormulaCase> cases = {
        {"grayscale", Grayscale, constant([&](Bgr c) { return Gray(mean(c)); })},
        sepia(kSepiaAmount),
        sepia(-60),
        sepia(1000),
        {"invert", InvertColors, constant([](Bgr c) { return Bgr{255 - c.b, 255 - c.g, 255 - c.r}; })},
        colorize(255, 128, 0),
        colorize(1, 2, 254),
        colorize(77, 201, 139),
        {"auto levels", [](Bitmap &b) { ASSERT_TRUE(AutoLevels(b)); },
         [](const Bitmap &before) {
             // Low and high start at the opposite ends of 0 ... 255, so the first pixel sets both
             // for each channel.
             std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
             for (const Bgr &c : PixelsOf(before))
                 for (const auto &[i, v] : {std::pair{0, c.b}, std::pair{1, c.g}, std::pair{2, c.r}}) {
                     low[i] = std::min(low[i], v);
                     high[i] = std::max(high[i], v);
                 }
             return PerPixel([=](Bgr c) {
                 // Scales the span low ... high onto 0 ... 255 and truncates. With low 40 and high
                 // 80, the value 60 maps to int(20 * 6.375) = 127.
                 const auto stretch = [&](int i, int v) { return int((v - low[i]) * (255.0 / (high[i] - low[i]))); };
                 return Bgr{stretch(0, c.b), stretch(1, c.g), stretch(2, c.r)};
             });
         }},
        {"auto adjust", AutoAdjust, constant([=](Bgr c) {
             return Bgr{TransferValue(adjustment, 10000, c.b), TransferValue(adjustment, 10000, c.g),
                        TransferValue(adjustment, 10000, c.r)};
         })},
    };
    // Each pass selects one way of working through the rows. The trace calls the wide one "eight
    // at a time".
    for (const bool wide : lmktest::VectorPaths()) {
        for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit, PixelFormat::pfDevice})
            for (const FormulaCase &c : cases)
                for (const int width : {53, 8, 5}) {
                    SCOPED_TRACE(c.Name + ", width " + std::to_string(width) + ", " + std::to_string(Bitmap::BytesPerPixelOf(format)) + " bytes" + (wide ? ", eight at a time" : ""));
                    const lmktest::TVectorPath path(wide);
                    // Seeded by the width, so each width gets the same noise in every format, path
                    // and case, and a failure can be reproduced.
                    std::mt19937 random{unsigned(width)};
                    Bitmap picture(width, 7, format);
                    for (int y = 0; y < picture.Height(); ++y) {
                        std::uint8_t *row = picture.ScanLine(y);
                        // Writes every byte of each pixel, the fourth byte of 32-bit pixels
                        // included, but stops at width * BytesPerPixel so nothing past the pixels
                        // is written.
                        for (int i = 0; i < width * picture.BytesPerPixel(); ++i)
                            row[i] = std::uint8_t(random());  // fourth bytes too
                    }
                    // Copied before the operation so the formula and the fourth-byte check can
                    // read the original values.
                    const Bitmap before = picture;
                    const PerPixel formula = c.Formula(before);
                    c.Operation(picture);
                    for (int y = 0; y < picture.Height(); ++y)
                        for (int x = 0; x < width; ++x) {
                            ASSERT_EQ(At(picture, x, y), formula(At(before, x, y))) << "at " << x << ", " << y;
                            // Invert is left out because it complements the fourth byte as well
                            // (checked in InvertComplementsTheFourthByteToo). For every other
                            // operation with a 32-bit result, the fourth byte must be 255 or left
                            // as it was.
                            if (picture.BytesPerPixel() == 4 && c.Name != "invert") {
                                // Kept where the operation works on 32 bits in place, else opaque.
                                const bool kept = c.Name == "auto adjust" && before.BytesPerPixel() == 4;
                                ASSERT_EQ(picture.ScanLine(y)[4 * x + 3], kept ? before.ScanLine(y)[4 * x + 3] : 255)
                                    << "fourth byte at " << x << ", " << y;
                            }
                        }
                }
    }
}

// The vector paths of Grayscale and Colorize compute the divisions by 3 and by 255 with
// multiplications and shifts; every value those can meet is checked here.
TEST(Tone, GrayAndTintHoldForEveryValue)
{
    for (const bool wide : lmktest::VectorPaths())
        for (const PixelFormat format : kFormats) {
            SCOPED_TRACE(testing::Message() << Bitmap::BytesPerPixelOf(format) << " bytes" << (wide ? ", eight at a time" : ""));
            const lmktest::TVectorPath path(wide);
            // Blue fills first, then green, then red, so a sum of 600 becomes {255, 255, 90}. All
            // 766 sums form one row.
            std::vector<Bgr> sums;  // every channel sum 0 ... 765
            for (int sum = 0; sum <= 765; ++sum)
                sums.push_back({std::min(sum, 255), std::clamp(sum - 255, 0, 255), std::max(sum - 510, 0)});
            Bitmap gray = Row(sums, format);
            Grayscale(gray);
            for (int sum = 0; sum <= 765; ++sum)
                ASSERT_EQ(At(gray, sum, 0), Gray(sum / 3)) << "sum " << sum;

            std::vector<Bgr> ramp;
            for (int v = 0; v < 256; ++v)
                ramp.push_back(Gray(v));
            // Tint red runs 0 ... 255, green runs 255 ... 0, and blue runs (t * 7) % 256. Since 7
            // is odd, the blue values are a permutation of 0 ... 255, so each channel meets every
            // tint value against every gray value.
            for (int t = 0; t < 256; ++t) {
                const int tr = t, tg = 255 - t, tb = (t * 7) % 256;
                Bitmap tinted = Row(ramp, format);
                Colorize(tinted, QColor(tr, tg, tb));
                for (int v = 0; v < 256; ++v)
                    ASSERT_EQ(At(tinted, v, 0), (Bgr{tb * v / 255, tg * v / 255, tr * v / 255})) << "tint " << t << ", value " << v;
            }
        }
}

TEST(Tone, OperationsEndInTheirWorkingFormat)
{
    // Result gives the pixel format an operation must leave behind, whatever format it started in.
    struct FormatCase {
        std::string Name;
        std::function<void(Bitmap &)> Operation;
        std::optional<PixelFormat> Result;  // none: the picture keeps its format
    };
    const std::vector<FormatCase> cases = {
        {"grayscale", Grayscale, PixelFormat::pf24bit},
        {"sepia", [](Bitmap &b) { Sepia(b, kSepiaAmount); }, std::nullopt},
        {"invert", InvertColors, PixelFormat::pf32bit},
        {"colorize", [](Bitmap &b) { Colorize(b, Qt::red); }, PixelFormat::pf24bit},
        {"auto levels", [](Bitmap &b) { AutoLevels(b); }, PixelFormat::pf24bit},
        {"auto adjust", AutoAdjust, PixelFormat::pf32bit},
    };
    for (const FormatCase &c : cases)
        for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit, PixelFormat::pfDevice}) {
            SCOPED_TRACE(c.Name);
            // A 37 x 23 picture, seed 3. The odd width means the 24-bit rows do not end on a
            // four-byte boundary.
            Bitmap picture = lmktest::Noise(37, 23, format, 3);
            c.Operation(picture);
            EXPECT_EQ(picture.Format(), c.Result.value_or(format));
            EXPECT_EQ(picture.Width(), 37);
            EXPECT_EQ(picture.Height(), 23);
            // A 0 x 0 picture must pass through every operation without throwing and stay empty.
            Bitmap empty(0, 0, format);
            c.Operation(empty);
            EXPECT_TRUE(empty.Empty());
        }
}

TEST(Tone, InvertTwiceRestoresThePicture)
{
    for (const PixelFormat format : kFormats) {
        // The same seed in both formats. Two inversions must return every pixel exactly, not just
        // the one checked after the first inversion.
        const Bitmap original = lmktest::Noise(37, 23, format, 7);
        Bitmap picture = original;
        InvertColors(picture);
        EXPECT_EQ(At(picture, 5, 9), (Bgr{255 - At(original, 5, 9).b, 255 - At(original, 5, 9).g,
                                          255 - At(original, 5, 9).r}));
        InvertColors(picture);
        EXPECT_EQ(PixelsOf(picture), PixelsOf(original));
    }
}

TEST(Tone, InvertComplementsTheFourthByteToo)
{
    Bitmap picture(2, 1, PixelFormat::pf32bit);
    std::uint8_t *p = picture.ScanLine(0);
    // Bytes 3 and 7 are the fourth bytes of the two pixels. They hold 4 and 0, which must become
    // 251 and 255.
    const std::uint8_t before[8] = {1, 2, 3, 4, 250, 251, 252, 0};
    std::copy(std::begin(before), std::end(before), p);
    InvertColors(picture);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p[i], 255 - before[i]) << "byte " << i;
}

TEST(Tone, AutoLevelsStretchesEachChannelOnItsOwn)
{
    for (const PixelFormat format : kFormats) {
        // Blue spans 40 ... 80, green 0 ... 25, red 10 ... 20.
        Bitmap picture = Row({{40, 0, 10}, {60, 25, 15}, {80, 12, 20}}, format);
        // Each channel is stretched by 255 / span with its own low end. Green has span 25, so it
        // scales by 10.2, and 12 becomes int(122.4) = 122.
        ASSERT_TRUE(AutoLevels(picture));
        EXPECT_EQ(At(picture, 0, 0), (Bgr{0, 0, 0}));
        EXPECT_EQ(At(picture, 1, 0), (Bgr{127, 254, 127}));  // Trunc(20 * 6.375), 25 * 10.2 below 255
        EXPECT_EQ(At(picture, 2, 0), (Bgr{255, 122, 255}));  // Trunc(12 * 10.2)
    }
}

TEST(Tone, AutoLevelsMapsTheTopOfSomeSpansTo254)
{
    // The spans d for which d * (255.0 / d) falls just below 255 in double precision.
    const std::vector<int> below = {25,  29,  50,  53,  58,  91,  93,  100, 103, 105, 106,
                                    116, 117, 121, 182, 185, 186, 187, 191, 200, 203, 206,
                                    207, 210, 212, 217, 221, 232, 233, 234, 235, 242};
    for (int span = 1; span <= 255; ++span) {
        // For spans 1 ... 255, low stays in 0 ... 255 - span, so low + span never passes 255. For
        // example, span 25 gives low 175 and top 200.
        const int low = (span * 7) % (256 - span);  // the top depends on the span only
        Bitmap picture = Row({Gray(low), Gray(low + span)}, PixelFormat::pf24bit);
        ASSERT_TRUE(AutoLevels(picture)) << "span " << span;
        // Top is 254 just for the spans listed in below, and 255 for every other span.
        const int top = std::ranges::count(below, span) ? 254 : 255;
        EXPECT_EQ(At(picture, 1, 0), Gray(top)) << "span " << span << " from " << low;
        EXPECT_EQ(At(picture, 0, 0), Gray(0)) << "span " << span;
    }
}

TEST(Tone, AutoLevelsLeavesAFullRangeAlone)
{
    for (const PixelFormat format : kFormats) {
        Bitmap picture = lmktest::Noise(37, 23, format, 11);
        // Gray 0 and gray 255 make every channel span 0 ... 255, so the scale is exactly 1 and
        // every pixel must stay as it was.
        Set(picture, 0, 0, Gray(0));
        Set(picture, 1, 0, Gray(255));
        const std::vector<Bgr> before = PixelsOf(picture);
        EXPECT_TRUE(AutoLevels(picture));
        EXPECT_EQ(PixelsOf(picture), before);
    }
}

TEST(Tone, AutoLevelsRefusesAFlatChannel)
{
    struct FlatCase {
        std::string Name;
        std::vector<Bgr> Pixels;
    };
    // Each case has at least one channel with the same value in every pixel. In "single pixel" all
    // three channels are flat.
    const std::vector<FlatCase> cases = {
        {"one colour", {{30, 60, 90}, {30, 60, 90}}},
        {"no blue", {{0, 10, 20}, {0, 200, 100}, {0, 50, 250}}},
        {"flat green", {{0, 7, 20}, {255, 7, 100}}},
        {"flat red only", {{3, 10, 99}, {200, 100, 99}}},
        {"single pixel", {{1, 2, 3}}},
    };
    for (const PixelFormat format : kFormats)
        for (const FlatCase &c : cases) {
            SCOPED_TRACE(c.Name);
            Bitmap picture = Row(c.Pixels, format);
            // A false result must also leave every pixel untouched.
            EXPECT_FALSE(AutoLevels(picture));
            EXPECT_EQ(PixelsOf(picture), c.Pixels);
        }
}

TEST(Tone, AutoAdjustDarkensAndStrengthensContrastThroughTheAdjustment)
{
    TColorAdjustment expected;
    expected.Brightness = -20;
    expected.Contrast = 10;
    for (const PixelFormat format : kFormats) {
        // Every value once in each channel, in a different order per channel and row.
        Bitmap picture(256, 2, format);
        // In each row, x, 255 - x and (x * 7) % 256 each run through all 256 values, so every
        // input value of the transfer is checked in every channel.
        for (int x = 0; x < 256; ++x) {
            Set(picture, x, 0, {x, 255 - x, (x * 7) % 256});
            Set(picture, x, 1, {(x * 7) % 256, x, 255 - x});
        }
        const Bitmap before = picture;
        AutoAdjust(picture);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 256; ++x) {
                const Bgr in = At(before, x, y);
                const Bgr want{TransferValue(expected, 10000, in.b), TransferValue(expected, 10000, in.g),
                               TransferValue(expected, 10000, in.r)};
                ASSERT_EQ(At(picture, x, y), want) << "at " << x << ", " << y;
            }
        // What the user sees: mid gray gets darker, light and dark grays move further apart.
        EXPECT_LT(At(picture, 128, 0).b, 128);
        // The difference between inputs 200 and 60 is 140, so a larger difference afterwards shows
        // that contrast went up.
        EXPECT_GT(At(picture, 200, 0).b - At(picture, 60, 0).b, 200 - 60);
    }
}

}  // namespace
