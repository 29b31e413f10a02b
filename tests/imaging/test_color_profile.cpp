// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ColorProfile.h"
#include "tests/support/IccProfiles.h"
#include "tests/support/Pixels.h"
#include "tests/support/VectorPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace lmk;
using namespace lmktest;

namespace {

Bitmap GreyNoise(int width, int height)
{
    Bitmap picture = Noise(width, height, PixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = At(picture, x, y).g;
            Set(picture, x, y, {v, v, v});
        }
    return picture;
}

template <typename T>
std::vector<T> RandomSamples(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<T> samples(count);
    for (T &s : samples)
        s = T(random());
    return samples;
}

QByteArray Truncated(QByteArray bytes) { return bytes.left(bytes.size() / 2); }

// The profile with its tag table damaged: every tag claims to lie far beyond the end.
QByteArray DamagedTags(QByteArray bytes)
{
    constexpr int kTagTableStart = 132;
    constexpr int kTagEntry = 12;
    const int tags = (std::uint8_t(bytes[128]) << 24) | (std::uint8_t(bytes[129]) << 16) |
                     (std::uint8_t(bytes[130]) << 8) | std::uint8_t(bytes[131]);
    for (int t = 0; t < tags; ++t)
        bytes[kTagTableStart + t * kTagEntry + 4] = char(0x7f);
    return bytes;
}

}  // namespace

// The working spaces of cameras and displays, and a scanner's table profile, convert as
// LittleCMS converts them, on a picture large enough to be split between threads and one
// narrower than a group of eight, both with odd widths for the rows' last pixels; the
// eight-pixel path gives the same bytes as the one-pixel path.
TEST(ColorProfile, RgbProfilesConvertAsLittleCms)
{
    struct TCase {
        const char *Name;
        QByteArray Profile;
    };
    const TCase cases[] = {
        {"Adobe RGB", AdobeRgbProfile()},
        {"Display P3", DisplayP3Profile()},
        {"ProPhoto", ProPhotoProfile()},
        {"scanner table", ScannerTableProfile()},
    };
    for (const Bitmap &original : {Noise(1021, 600, PixelFormat::pf24bit, 7), Noise(5, 3, PixelFormat::pf24bit, 8)}) {
        const std::vector<std::uint8_t> source = PackedBgr(original);
        for (const TCase &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.Name << ", " << original.Width() << " pixels wide");
            const std::vector<std::uint8_t> expected =
                LcmsSrgb(c.Profile, TYPE_BGR_8, source.data(), int(source.size() / 3));
            std::vector<Bitmap> results;
            for (const bool wide : VectorPaths()) {
                const TVectorPath path(wide);
                Bitmap picture = original;
                ConvertToSrgb(picture, c.Profile, false);
                EXPECT_TRUE(WithinOne(picture, expected)) << (wide ? "eight pixels" : "one pixel");
                EXPECT_FALSE(SameBytes(picture, original));  // these spaces are wider than sRGB
                results.push_back(std::move(picture));
            }
            EXPECT_TRUE(SameBytes(results.front(), results.back()));
        }
    }
}

TEST(ColorProfile, GreyPictureWithGreyProfile)
{
    const QByteArray profile = GreyGammaProfile(1.5);
    const Bitmap original = GreyNoise(64, 32);
    std::vector<std::uint8_t> grey;
    for (int y = 0; y < original.Height(); ++y)
        for (int x = 0; x < original.Width(); ++x)
            grey.push_back(std::uint8_t(At(original, x, y).g));
    Bitmap picture = original;
    ConvertToSrgb(picture, profile, true);
    EXPECT_TRUE(WithinOne(picture, LcmsSrgb(profile, TYPE_GRAY_8, grey.data(), int(grey.size()))));
    EXPECT_FALSE(SameBytes(picture, original));
}

// A profile that cannot be read, or that describes other colours than the picture's, is
// ignored: the picture keeps its bytes, as a picture without a profile does.
TEST(ColorProfile, UnusableProfilesLeavePixelsAlone)
{
    struct TCase {
        const char *Name;
        QByteArray Profile;
        bool Grey;
    };
    const QByteArray adobe = AdobeRgbProfile();
    const TCase cases[] = {
        {"no profile", {}, false},
        {"random bytes", QByteArray(600, char(0x5a)), false},
        {"cut in half", Truncated(adobe), false},
        {"tags beyond the end", DamagedTags(adobe), false},
        {"header only", adobe.left(128), false},
        {"CMYK profile on RGB", CmykPrinterProfile(), false},
        {"grey profile on RGB", GreyGammaProfile(2.2), false},
        {"RGB profile on grey", adobe, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const Bitmap original = c.Grey ? GreyNoise(40, 30) : Noise(40, 30, PixelFormat::pf24bit, 3);
        Bitmap picture = original;
        ConvertToSrgb(picture, c.Profile, c.Grey);
        EXPECT_TRUE(SameBytes(picture, original));
        const TSrgbConversion conversion(c.Grey ? TSampleLayout::GreyAsBgr8 : TSampleLayout::Bgr8, c.Profile);
        EXPECT_FALSE(conversion.UsesProfile());
        EXPECT_TRUE(conversion.KeepsBytes());
    }
}

// Inks through a CMYK profile as LittleCMS converts them, in the three ways the readers get inks.
TEST(ColorProfile, CmykWithProfileConvertsAsLittleCms)
{
    const QByteArray profile = CmykPrinterProfile();
    constexpr int kWidth = 500;
    const auto inks8 = RandomSamples<std::uint8_t>(kWidth * 4, 5);
    const auto inks16 = RandomSamples<std::uint16_t>(kWidth * 4, 6);
    struct TCase {
        TSampleLayout Layout;
        cmsUInt32Number LcmsFormat;
        const void *Samples;
    };
    const TCase cases[] = {
        {TSampleLayout::Cmyk8, TYPE_CMYK_8, inks8.data()},
        {TSampleLayout::Cmyk8Inverted, TYPE_CMYK_8_REV, inks8.data()},
        {TSampleLayout::Cmyk16, TYPE_CMYK_16, inks16.data()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Layout));
        const TSrgbConversion conversion(c.Layout, profile);
        ASSERT_TRUE(conversion.UsesProfile());
        Bitmap picture(kWidth, 1, PixelFormat::pf24bit);
        conversion.ConvertRow(c.Samples, picture.ScanLine(0), kWidth);
        EXPECT_TRUE(WithinOne(picture, LcmsSrgb(profile, c.LcmsFormat, c.Samples, kWidth)));
        // The profile's paper and inks are not the plain formula's.
        Bitmap plain(kWidth, 1, PixelFormat::pf24bit);
        TSrgbConversion(c.Layout, {}).ConvertRow(c.Samples, plain.ScanLine(0), kWidth);
        EXPECT_FALSE(SamePixels(picture, plain));
    }
}

// Without a profile, inks become light as the remaining light of each ink times that of black,
// and 16-bit samples are rounded to 8 bits; an RGB profile on inks is ignored.
TEST(ColorProfile, PlainConversionsWithoutProfile)
{
    struct TCase {
        TSampleLayout Layout;
        std::vector<std::uint16_t> Samples;  // one pixel
        Bgr Expected;
    };
    const TCase cases[] = {
        {TSampleLayout::Cmyk8, {0, 0, 0, 0}, {255, 255, 255}},
        {TSampleLayout::Cmyk8, {255, 0, 0, 0}, {255, 255, 0}},
        {TSampleLayout::Cmyk8, {55, 215, 165, 0}, {90, 40, 200}},
        {TSampleLayout::Cmyk8, {0, 0, 0, 128}, {127, 127, 127}},
        {TSampleLayout::Cmyk8Inverted, {200, 40, 90, 255}, {90, 40, 200}},
        {TSampleLayout::Cmyk8Inverted, {255, 255, 255, 0}, {0, 0, 0}},
        {TSampleLayout::Cmyk16, {0, 0, 0, 0}, {255, 255, 255}},
        {TSampleLayout::Cmyk16, {65535, 0, 0, 0}, {255, 255, 0}},
        {TSampleLayout::Cmyk16, {0, 0, 0, 32768}, {127, 127, 127}},
        {TSampleLayout::Cmyk16, {14135, 55255, 42405, 0}, {90, 40, 200}},
        {TSampleLayout::Rgb16, {65535, 0, 32896}, {128, 0, 255}},
        {TSampleLayout::Rgb16, {128, 129, 385}, {1, 1, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "layout " << int(c.Layout) << " first sample " << c.Samples[0]);
        std::vector<std::uint8_t> narrow(c.Samples.begin(), c.Samples.end());
        const bool wide = c.Layout == TSampleLayout::Cmyk16 || c.Layout == TSampleLayout::Rgb16;
        const void *samples = wide ? static_cast<const void *>(c.Samples.data()) : narrow.data();
        for (const QByteArray &profile : {QByteArray(), c.Layout == TSampleLayout::Rgb16 ? CmykPrinterProfile()
                                                                                          : AdobeRgbProfile()}) {
            const TSrgbConversion conversion(c.Layout, profile);
            EXPECT_FALSE(conversion.UsesProfile());
            std::uint8_t bgr[3] = {};
            conversion.ConvertRow(samples, bgr, 1);
            EXPECT_EQ((Bgr{bgr[0], bgr[1], bgr[2]}), c.Expected);
        }
    }
}

TEST(ColorProfile, Rgb16WithProfileConvertsAsLittleCms)
{
    const QByteArray profile = AdobeRgbProfile();
    constexpr int kWidth = 400;
    const auto samples = RandomSamples<std::uint16_t>(kWidth * 3, 9);
    const TSrgbConversion conversion(TSampleLayout::Rgb16, profile);
    ASSERT_TRUE(conversion.UsesProfile());
    Bitmap picture(kWidth, 1, PixelFormat::pf24bit);
    conversion.ConvertRow(samples.data(), picture.ScanLine(0), kWidth);
    EXPECT_TRUE(WithinOne(picture, LcmsSrgb(profile, TYPE_RGB_16, samples.data(), kWidth)));
}

// Rows reported in uneven batches, converted by the second thread and at the end from both
// sides, give the same bytes as one pass over the picture; a reader that stops half-way (its
// file was damaged) ends the second thread without waiting for rows that never come.
TEST(ColorProfile, ConversionAlongsideDecodingMatchesOnePass)
{
    const TSrgbConversion conversion(TSampleLayout::Bgr8, DisplayP3Profile());
    ASSERT_TRUE(conversion.UsesProfile());
    const Bitmap original = Noise(1500, 401, PixelFormat::pf24bit, 12);
    Bitmap expected = original;
    conversion.ConvertRows(expected, 0, expected.Height());
    for (const int batch : {1, 7, 16, 100, 401}) {
        SCOPED_TRACE(batch);
        Bitmap picture = original;
        TConversionAlongside alongside(conversion, picture);
        for (int rows = batch; rows < picture.Height(); rows += batch)
            alongside.RowsDecoded(rows);
        alongside.Finish();
        EXPECT_TRUE(SameBytes(picture, expected));
    }
    Bitmap abandoned = original;
    {
        TConversionAlongside alongside(conversion, abandoned);
        alongside.RowsDecoded(200);
    }
    // The rows reported may or may not have been converted when the thread stopped; the others
    // were never touched.
    const std::size_t rowBytes = std::size_t(abandoned.Width()) * 3;
    for (int y = 0; y < abandoned.Height(); ++y) {
        const bool converted = std::memcmp(abandoned.ScanLine(y), expected.ScanLine(y), rowBytes) == 0;
        const bool untouched = std::memcmp(abandoned.ScanLine(y), original.ScanLine(y), rowBytes) == 0;
        ASSERT_TRUE(y < 200 ? converted || untouched : untouched) << "row " << y;
    }
}
