// SPDX-License-Identifier: GPL-3.0-or-later
// HEIC and AVIF files written by libheif's own encoder and by ImageMagick from a known picture:
// the reader gives exactly the pixels libheif's converter writes, close to the picture they were
// made from; alpha is composed onto white by its kind; the file's rotation and mirroring are
// applied; an embedded ICC profile or an nclx colour description of other primaries than sRGB's
// converts the colours to sRGB as LittleCMS does.
#include "imaging/PictureFiles.h"
#include "tests/support/HeifBoxes.h"
#include "tests/support/IccProfiles.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;
using lmktest::RunTool;
using lmktest::SamePixels;
using lmktest::TempFolder;

namespace {

constexpr int kWidth = 64, kHeight = 48;

// Smooth gradients with a dark block in the upper left quarter: photo-like enough for a lossy
// codec, and no turn or mirror maps it onto itself.
QImage SamplePicture(bool withAlpha)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGBA8888);
    for (int y = 0; y < kHeight; ++y) {
        auto *p = picture.scanLine(y);
        for (int x = 0; x < kWidth; ++x, p += 4) {
            const bool block = x >= 8 && x < 24 && y >= 6 && y < 18;
            p[0] = std::uint8_t(block ? 30 : 40 + 3 * x);
            p[1] = std::uint8_t(block ? 40 : 60 + 3 * y);
            p[2] = std::uint8_t(block ? 50 : 200 - 2 * x);
            p[3] = std::uint8_t(withAlpha ? 255 - 5 * x / 2 : 255);
        }
    }
    return picture;
}

// What the sample should look like over white: alpha either weighs the colour (plain alpha) or
// has already weighed it (premultiplied; the colour then stands as stored).
Bitmap OverWhite(const QImage &source, bool premultiplied)
{
    Bitmap expected(source.width(), source.height(), PixelFormat::pf24bit);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const auto *p = source.constScanLine(y) + 4 * x;
            const int a = p[3];
            const auto channel = [&](int c) {
                return premultiplied ? std::min(255, c + 255 - a) : int(std::lround((c * a + 255.0 * (255 - a)) / 255.0));
            };
            lmktest::Set(expected, x, y, {channel(p[2]), channel(p[1]), channel(p[0])});
        }
    return expected;
}

// The premultiplied form of the sample: every colour channel weighed by its alpha.
QImage Premultiplied(QImage picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        auto *p = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, p += 4)
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(p[c] * p[3] / 255);
    }
    return picture;
}

int LargestDifference(const Bitmap &a, const Bitmap &b)
{
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Bgr p = At(a, x, y), q = At(b, x, y);
            largest = std::max({largest, std::abs(p.b - q.b), std::abs(p.g - q.g), std::abs(p.r - q.r)});
        }
    return largest;
}

// Writes `picture` as PNG and makes `name` from it with `program`; the arguments' "IN" and "OUT"
// stand for the two files.
QString Encode(const TempFolder &folder, const QImage &picture, const QString &name, const QString &program,
               QStringList arguments)
{
    const QString source = folder.Path(name + ".png");
    if (!picture.save(source, "PNG"))
        throw std::runtime_error("cannot write the source picture");
    for (QString &argument : arguments) {
        if (argument == "IN")
            argument = source;
        else if (argument == "OUT")
            argument = folder.Path(name);
    }
    int exitCode = -1;
    RunTool(program, arguments, &exitCode);
    if (exitCode != 0)
        throw std::runtime_error(("cannot make " + name).toStdString());
    return folder.Path(name);
}

// libheif's converter's reading of a file, as PNG decoded by the program's PNG reader.
Bitmap ConvertersPixels(const TempFolder &folder, const QString &fileName)
{
    const QString png = folder.Path(QFileInfo(fileName).fileName() + ".konvertiert.png");
    int exitCode = -1;
    RunTool("heif-convert", {"--quiet", fileName, png}, &exitCode);
    if (exitCode != 0)
        return {};
    return DecodePngFile(png);
}

const QStringList kLossless{"-L", "-p", "chroma=444", "--matrix_coefficients=0"};

Bitmap Opaque(const QImage &picture) { return OverWhite(picture, false); }

}  // namespace

TEST(HeifFile, PicturesReadAsLibheifsConverterReadsThemAndCloseToTheirSource)
{
    struct Case {
        const char *Name;
        const char *Program;
        QStringList Arguments;
        int Tolerance;  // largest channel difference to the source picture
    };
    const Case cases[] = {
        {"qualitaet100.heic", "heif-enc", {"-q", "100", "IN", "-o", "OUT"}, 12},
        {"verlustfrei.heic", "heif-enc", kLossless + QStringList{"IN", "-o", "OUT"}, 1},
        {"magick.avif", "convert", {"IN", "-quality", "100", "OUT"}, 16},
        {"verlustfrei.heif", "heif-enc", kLossless + QStringList{"IN", "-o", "OUT"}, 1},
        {"verlustfrei.hif", "heif-enc", kLossless + QStringList{"IN", "-o", "OUT"}, 1},
    };
    TempFolder folder;
    const QImage source = SamplePicture(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString fileName = Encode(folder, source, c.Name, c.Program, c.Arguments);
        const Bitmap decoded = DecodeHeifFile(fileName);
        ASSERT_EQ(decoded.Width(), kWidth);
        ASSERT_EQ(decoded.Height(), kHeight);
        EXPECT_EQ(decoded.Format(), PixelFormat::pf24bit);
        EXPECT_TRUE(SamePixels(decoded, ConvertersPixels(folder, fileName)));
        EXPECT_TRUE(SamePixels(DecodeByExtension(fileName), decoded));
        EXPECT_LE(LargestDifference(decoded, Opaque(source)), c.Tolerance);
        EXPECT_TRUE(SamePixels(DecodeHeif(folder.Read(c.Name)), decoded));
    }
}

// Codecs code pictures in whole blocks and cut them to size afterwards; a tiled picture's tiles
// overhang its canvas.
TEST(HeifFile, PicturesOfAnySizeOpen)
{
    TempFolder folder;
    for (const QSize size : {QSize(1, 1), QSize(41, 29), QSize(65, 63), QSize(130, 7), QSize(7, 300)}) {
        const QImage source = SamplePicture(false).scaled(size);
        for (const char *kind : {"heic", "avif"}) {
            const QString name = QStringLiteral("%1x%2.%3").arg(size.width()).arg(size.height()).arg(kind);
            SCOPED_TRACE(name.toStdString());
            const QString fileName =
                std::strcmp(kind, "heic") == 0
                    ? Encode(folder, source, name, "heif-enc", {"-q", "90", "IN", "-o", "OUT"})
                    : Encode(folder, source, name, "convert", {"IN", "-quality", "90", "OUT"});
            const Bitmap decoded = DecodeHeifFile(fileName);
            EXPECT_EQ(decoded.Width(), size.width());
            EXPECT_EQ(decoded.Height(), size.height());
            EXPECT_TRUE(SamePixels(decoded, ConvertersPixels(folder, fileName)));
        }
    }
}

// heif-enc makes 10 bits per channel from a 16-bit PNG; the reader gives 8.
TEST(HeifFile, TenBitPicturesComeOutInEightBits)
{
    TempFolder folder;
    const QImage source = SamplePicture(false).convertToFormat(QImage::Format_RGBA64);
    const QString fileName = Encode(folder, source, "zehnbit.heic", "heif-enc", kLossless + QStringList{"IN", "-o", "OUT"});
    ASSERT_EQ(RunTool("exiftool", {"-s3", "-BitDepthLuma", fileName}).trimmed(), "10");
    const Bitmap decoded = DecodeHeifFile(fileName);
    EXPECT_LE(LargestDifference(decoded, Opaque(SamplePicture(false))), 1);
    // heif-convert writes 16 bits per channel; the PNG reader scales them to 8 with rounding.
    EXPECT_LE(LargestDifference(decoded, ConvertersPixels(folder, fileName)), 1);
}

TEST(HeifFile, AlphaIsComposedOntoWhiteByItsKind)
{
    TempFolder folder;
    const QImage plain = SamplePicture(true);
    const QString plainFile = Encode(folder, plain, "alpha.heic", "heif-enc", kLossless + QStringList{"IN", "-o", "OUT"});
    const Bitmap decoded = DecodeHeifFile(plainFile);
    EXPECT_LE(LargestDifference(decoded, OverWhite(plain, false)), 1);
    EXPECT_TRUE(SamePixels(decoded, ConvertersPixels(folder, plainFile)));  // the PNG reader composes plain alpha

    const QImage premultiplied = Premultiplied(plain);
    const QString premultipliedFile = Encode(folder, premultiplied, "vormultipliziert.heic", "heif-enc",
                                             kLossless + QStringList{"--premultiplied-alpha", "IN", "-o", "OUT"});
    ASSERT_TRUE(RunTool("heif-info", {premultipliedFile}).contains("premultiplied"));
    const Bitmap decodedPremultiplied = DecodeHeifFile(premultipliedFile);
    EXPECT_LE(LargestDifference(decodedPremultiplied, OverWhite(premultiplied, true)), 1);
    // The same picture either way, up to the rounding of the premultiplication and the
    // encoder's own difference of one.
    EXPECT_LE(LargestDifference(decodedPremultiplied, decoded), 3);
}

TEST(HeifFile, TheFilesRotationAndMirroringAreApplied)
{
    TempFolder folder;
    const QImage source = SamplePicture(false);
    const QString plainFile = Encode(folder, source, "gerade.heic", "heif-enc", kLossless + QStringList{"IN", "-o", "OUT"});
    const QByteArray plain = folder.Read("gerade.heic");
    const Bitmap upright = Opaque(source);

    // A counter-clockwise quarter turn maps (x, y) to (y, w - 1 - x).
    const auto turned = [](const Bitmap &p, int quarterTurns) {
        Bitmap out = p;
        for (int t = 0; t < quarterTurns; ++t) {
            Bitmap next(out.Height(), out.Width(), PixelFormat::pf24bit);
            for (int y = 0; y < out.Height(); ++y)
                for (int x = 0; x < out.Width(); ++x)
                    lmktest::Set(next, y, out.Width() - 1 - x, At(out, x, y));
            out = std::move(next);
        }
        return out;
    };
    struct Case {
        const char *Name;
        QByteArray Property;
        int QuarterTurns;  // -1: the mirroring's direction is libheif's own
    };
    const Case cases[] = {
        {"viertel.heic", lmktest::HeifRotation(1), 1},
        {"halb.heic", lmktest::HeifRotation(2), 2},
        {"dreiviertel.heic", lmktest::HeifRotation(3), 3},
        {"spiegel-senkrecht.heic", lmktest::HeifMirroring(0), -1},
        {"spiegel-waagrecht.heic", lmktest::HeifMirroring(1), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        folder.Write(c.Name, lmktest::HeifWithProperty(plain, c.Property));
        const Bitmap decoded = DecodeHeifFile(folder.Path(c.Name));
        EXPECT_TRUE(SamePixels(decoded, ConvertersPixels(folder, folder.Path(c.Name))));
        if (c.QuarterTurns >= 0) {
            const Bitmap expected = turned(upright, c.QuarterTurns);
            ASSERT_EQ(decoded.Width(), expected.Width());
            ASSERT_EQ(decoded.Height(), expected.Height());
            EXPECT_LE(LargestDifference(decoded, expected), 1);
        } else {
            ASSERT_EQ(decoded.Width(), kWidth);
            EXPECT_GT(LargestDifference(decoded, upright), 100);  // the dark block moved
        }
    }
    EXPECT_LE(LargestDifference(DecodeHeifFile(plainFile), upright), 1);
}

namespace {

// Largest channel difference to B, G, R pixels following each other row by row.
int LargestDifference(const Bitmap &picture, const std::vector<std::uint8_t> &bgr)
{
    if (bgr.size() != std::size_t(picture.Width()) * picture.Height() * 3)
        return 256;
    int largest = 0;
    std::size_t i = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x, i += 3) {
            const Bgr p = At(picture, x, y);
            largest = std::max({largest, std::abs(p.b - bgr[i]), std::abs(p.g - bgr[i + 1]), std::abs(p.r - bgr[i + 2])});
        }
    return largest;
}

// A colour property ("colr") holding an ICC profile.
QByteArray ProfileProperty(const QByteArray &icc) { return lmktest::HeifBoxOf("colr", "prof" + icc); }

// A colour property holding an nclx description: primaries, transfer curve and matrix as
// numbered in ITU-T H.273, full range.
QByteArray NclxProperty(int primaries, int transfer, int matrix)
{
    QByteArray payload("nclx");
    payload.append(6, '\0');
    lmktest::HeifWrite(payload, 4, std::uint64_t(primaries), 2);
    lmktest::HeifWrite(payload, 6, std::uint64_t(transfer), 2);
    payload.append(2, '\0');
    lmktest::HeifWrite(payload, 8, std::uint64_t(matrix), 2);
    payload.append(char(0x80));
    return lmktest::HeifBoxOf("colr", payload);
}

}  // namespace

TEST(HeifFile, ColoursOfOtherSpacesBecomeSrgbAsLittleCmsConvertsThem)
{
    // The lossless file codes R, G, B themselves (matrix 0); the nclx descriptions keep that.
    constexpr int kRgbMatrix = 0, kBt709 = 1, kBt2020 = 9, kDisplayP3 = 12, kSrgbCurve = 13, kPqCurve = 16;
    constexpr int kReservedCurve = 0;
    struct Case {
        const char *Name;
        QByteArray Property;
        QByteArray ExpectedProfile;  // empty: the colours stay as stored
    };
    const Case cases[] = {
        {"adobe-rgb.heic", ProfileProperty(lmktest::AdobeRgbProfile()), lmktest::AdobeRgbProfile()},
        {"display-p3-profil.heic", ProfileProperty(lmktest::DisplayP3Profile()), lmktest::DisplayP3Profile()},
        {"display-p3-nclx.heic", NclxProperty(kDisplayP3, kSrgbCurve, kRgbMatrix), lmktest::DisplayP3Profile()},
        {"srgb-nclx.heic", NclxProperty(kBt709, kSrgbCurve, kRgbMatrix), {}},
        // HDR curves have no model here: the colours stay as stored rather than turn wrong.
        {"pq-nclx.heic", NclxProperty(kBt2020, kPqCurve, kRgbMatrix), {}},
        // A reserved transfer number: libheif refuses the description (found by fuzzing: the
        // refused description was lost).
        {"nclx-unbekannt.heic", NclxProperty(kBt709, kReservedCurve, kRgbMatrix), {}},
        // A profile of the wrong colour space is ignored.
        {"cmyk-profil.heic", ProfileProperty(lmktest::CmykPrinterProfile()), {}},
        {"grau-profil.heic", ProfileProperty(lmktest::GreyGammaProfile(1.8)), {}},
    };
    TempFolder folder;
    Encode(folder, SamplePicture(false), "ohne-profil.heic", "heif-enc", kLossless + QStringList{"IN", "-o", "OUT"});
    const QByteArray plain = folder.Read("ohne-profil.heic");
    const Bitmap stored = DecodeHeif(plain);
    ASSERT_EQ(stored.Stride(), stored.Width() * 3);  // the rows follow each other without a gap
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        folder.Write(c.Name, lmktest::HeifWithProperty(plain, c.Property));
        const Bitmap decoded = DecodeHeifFile(folder.Path(c.Name));
        if (c.ExpectedProfile.isEmpty()) {
            EXPECT_TRUE(SamePixels(decoded, stored));
            continue;
        }
        const std::vector<std::uint8_t> expected =
            lmktest::LcmsSrgb(c.ExpectedProfile, TYPE_BGR_8, stored.ScanLine(0), stored.Width() * stored.Height());
        EXPECT_LE(LargestDifference(decoded, expected), 1);
        EXPECT_GT(LargestDifference(decoded, stored), 8);  // the conversion changed the colours
    }

    // A grey picture (coded as grey alone) with a grey profile.
    Encode(folder, SamplePicture(false).convertToFormat(QImage::Format_Grayscale8), "grau.heic", "heif-enc",
           {"-L", "IN", "-o", "OUT"});
    const QByteArray grey = folder.Read("grau.heic");
    const Bitmap greyStored = DecodeHeif(grey);
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < greyStored.Height(); ++y)
        for (int x = 0; x < greyStored.Width(); ++x)
            samples.push_back(std::uint8_t(At(greyStored, x, y).g));
    const QByteArray greyProfile = lmktest::GreyGammaProfile(1.8);
    const std::vector<std::uint8_t> expected =
        lmktest::LcmsSrgb(greyProfile, TYPE_GRAY_8, samples.data(), int(samples.size()));
    folder.Write("grau-profil.heic", lmktest::HeifWithProperty(grey, ProfileProperty(greyProfile)));
    const Bitmap decoded = DecodeHeifFile(folder.Path("grau-profil.heic"));
    EXPECT_LE(LargestDifference(decoded, expected), 1);
    EXPECT_GT(LargestDifference(decoded, greyStored), 8);
}
