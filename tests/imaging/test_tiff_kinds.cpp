// SPDX-License-Identifier: GPL-3.0-or-later
// The TIFF reader with the kinds photos and scans come in: CMYK, 16 bits per sample, floating
// point, tiles, planes, several pages, and alpha of both kinds; against ImageMagick's reading
// of the files it writes, and against small files written here with libtiff where the exact
// values matter.
#include "imaging/PictureFiles.h"
#include "tests/support/IccProfiles.h"
#include "tests/support/MagickPixels.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <tiffio.h>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;
using lmktest::LargestDifference;
using lmktest::LittleEndian;
using lmktest::MagickPixels;
using lmktest::PutLittleEndian;
using lmktest::RunTool;
using lmktest::TempFolder;

namespace {

constexpr int kWidth = 37, kHeight = 21;

// A picture with smooth areas and every colour channel varying, as ImageMagick draws it.
QString SwirlPng(const TempFolder &folder)
{
    const QString fileName = folder.Path("swirl.png");
    RunTool("convert", {"-size", QString("%1x%2").arg(kWidth).arg(kHeight), "gradient:red-blue", "-swirl", "90",
                        "-fill", "rgb(240,200,40)", "-draw", "circle 10,10 14,14", fileName});
    return fileName;
}

// The tags of a small TIFF file written with libtiff, and its samples in stored order.
struct TiffSpec {
    std::uint32_t Width = 2, Height = 1;
    std::uint16_t Photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t Bits = 8;
    std::uint16_t Format = SAMPLEFORMAT_UINT;
    std::uint16_t Samples = 1;
    std::vector<std::uint16_t> Extra;  // ExtraSamples kinds
    std::uint16_t Compression = COMPRESSION_NONE;
    std::uint16_t Orientation = ORIENTATION_TOPLEFT;
    std::uint32_t TileSide = 0;  // 0: one strip per row
    QByteArray Samples8;         // raw sample bytes of the whole picture (of every tile for tiles)
};

// With `profile`, the file embeds that ICC profile.
QByteArray WriteTiff(const TempFolder &folder, const QString &name, const TiffSpec &spec,
                     const QByteArray &profile = {})
{
    const QString fileName = folder.Path(name);
    TIFF *tif = TIFFOpen(fileName.toLocal8Bit().constData(), "w");
    EXPECT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.Width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.Height);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.Photometric);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.Bits);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, spec.Format);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.Samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.Compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, spec.Orientation);
    if (!spec.Extra.empty())
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, std::uint16_t(spec.Extra.size()), spec.Extra.data());
    if (!profile.isEmpty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(profile.size()), profile.constData());
    QByteArray samples = spec.Samples8;
    if (spec.TileSide > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, spec.TileSide);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, spec.TileSide);
        const tmsize_t tileBytes = TIFFTileSize(tif);
        for (std::uint32_t tile = 0; tile < TIFFNumberOfTiles(tif); ++tile)
            EXPECT_GE(TIFFWriteEncodedTile(tif, tile, samples.data() + tile * tileBytes, tileBytes), 0);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
        const tmsize_t rowBytes = TIFFScanlineSize(tif);
        for (std::uint32_t row = 0; row < spec.Height; ++row)
            EXPECT_GE(TIFFWriteEncodedStrip(tif, row, samples.data() + row * rowBytes, rowBytes), 0);
    }
    TIFFClose(tif);
    return folder.Read(name);
}

template <typename T>
QByteArray SampleBytes(std::initializer_list<T> values)
{
    QByteArray bytes;
    for (T v : values)
        bytes.append(reinterpret_cast<const char *>(&v), sizeof v);  // libtiff writes host order
    return bytes;
}

// Calls `change` with the place and value size (2 for 16-bit numbers, else 4) of each entry of
// the first directory (of a little-endian file) whose tag is one of `tags`.
void ChangeEntries(QByteArray &tiff, std::initializer_list<std::uint32_t> tags,
                   const std::function<void(qsizetype entry, int size)> &change)
{
    constexpr std::uint32_t kShort = 3;
    const std::uint32_t directory = LittleEndian(tiff, 4, 4);
    for (std::uint32_t i = 0; i < LittleEndian(tiff, directory, 2); ++i) {
        const qsizetype entry = directory + 2 + 12 * i;
        if (std::find(tags.begin(), tags.end(), LittleEndian(tiff, entry, 2)) != tags.end())
            change(entry, LittleEndian(tiff, entry + 2, 2) == kShort ? 2 : 4);
    }
}

// The last value of the StripByteCounts or TileByteCounts entry of the first directory halved:
// the last strip's or tile's data ends early. (Cutting off only the last byte or two may leave
// every pixel: compressed data ends with an end code or a checksum the decoders do not need.)
QByteArray LastPieceHalved(QByteArray tiff)
{
    constexpr std::uint32_t kStripByteCounts = 279, kTileByteCounts = 325;
    ChangeEntries(tiff, {kStripByteCounts, kTileByteCounts}, [&](qsizetype entry, int size) {
        const std::uint32_t count = LittleEndian(tiff, entry + 4, 4);
        const qsizetype values = std::uint32_t(size) * count <= 4 ? entry + 8 : LittleEndian(tiff, entry + 8, 4);
        const qsizetype last = values + size * (count - 1);
        PutLittleEndian(tiff, last, LittleEndian(tiff, last, size) / 2, size);
    });
    return tiff;
}

// The TileWidth and TileLength entries of the first directory set to `side` (both are 16-bit
// or 32-bit numbers in place).
QByteArray TilesOfSide(QByteArray tiff, std::uint32_t side)
{
    constexpr std::uint32_t kTileWidth = 322, kTileLength = 323;
    ChangeEntries(tiff, {kTileWidth, kTileLength},
                  [&](qsizetype entry, int size) { PutLittleEndian(tiff, entry + 8, side, size); });
    return tiff;
}

}  // namespace

TEST(TiffKinds, FilesOfImageMagickOpenWithItsPixels)
{
    TempFolder folder;
    const QString swirl = SwirlPng(folder);
    struct Kind {
        const char *Name;
        QStringList Options;
        int Tolerance;
    };
    // ImageMagick reduces 16-bit and floating-point samples to 8 bits by cutting off the
    // fraction (12.75 becomes 12); the reader rounds to the nearest step, one apart at most.
    const Kind kinds[] = {
        // ImageMagick turns inks into colours by the same formula without a profile:
        // red = (1 - C) (1 - K); each side rounds once.
        {"cmyk8.tif", {"-colorspace", "CMYK", "-depth", "8"}, 1},
        {"cmyk16.tif", {"-colorspace", "CMYK", "-depth", "16"}, 1},
        {"cmyk-lzw.tif", {"-colorspace", "CMYK", "-depth", "8", "-compress", "LZW"}, 1},
        {"cmyk-planes.tif", {"-colorspace", "CMYK", "-depth", "16", "-interlace", "plane", "-compress", "zip"}, 1},
        {"rgb8.tif", {"-depth", "8"}, 0},
        {"rgb16.tif", {"-depth", "16"}, 1},
        {"rgb16-lzw.tif", {"-depth", "16", "-compress", "LZW"}, 1},
        {"grey16.tif", {"-colorspace", "Gray", "-depth", "16"}, 1},
        {"white-is-zero.tif", {"-colorspace", "Gray", "-depth", "8", "-define", "tiff:photometric=min-is-white"}, 0},
        {"float32.tif", {"-define", "quantum:format=floating-point", "-depth", "32"}, 1},
        {"float64.tif", {"-define", "quantum:format=floating-point", "-depth", "64"}, 1},
        {"float-zip.tif", {"-define", "quantum:format=floating-point", "-depth", "32", "-compress", "zip"}, 1},
        {"tiles.tif", {"-depth", "8", "-define", "tiff:tile-geometry=16x16"}, 0},
        {"tiles16-lzw.tif", {"-depth", "16", "-define", "tiff:tile-geometry=16x16", "-compress", "LZW"}, 1},
        {"planes.tif", {"-depth", "8", "-interlace", "plane"}, 0},
        // Alpha without association, as ImageMagick writes it: it composes at 16 bits, the
        // reader at 8.
        {"alpha8.tif", {"-depth", "8", "-alpha", "on", "-channel", "A", "-fx", "0.2+0.8*i/w", "+channel"}, 1},
        {"greyalpha8.tif",
         {"-depth", "8", "-colorspace", "Gray", "-alpha", "on", "-channel", "A", "-fx", "0.2+0.8*i/w", "+channel"}, 1},
        // Colour and alpha each rounded to 8 bits before composing: two roundings.
        {"alpha16.tif", {"-depth", "16", "-alpha", "on", "-channel", "A", "-fx", "0.2+0.8*i/w", "+channel"}, 2},
        // Kinds that go through libtiff's own conversion.
        {"palette.tif", {"-depth", "8", "-type", "Palette"}, 0},
        {"jpeg.tif", {"-depth", "8", "-compress", "JPEG"}, 0},
        // The Orientation tag is not applied: the rows come as stored (ImageMagick's convert
        // does not turn them either).
        {"orientation.tif", {"-depth", "8", "-orient", "BottomRight"}, 0},
        {"orientation16.tif", {"-depth", "16", "-orient", "LeftBottom"}, 1},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.Name);
        const QString fileName = folder.Path(kind.Name);
        int exitCode = -1;
        RunTool("convert", QStringList{swirl} + kind.Options + QStringList{fileName}, &exitCode);
        ASSERT_EQ(exitCode, 0);
        const Bitmap ours = DecodeTiffFile(fileName);
        EXPECT_EQ(ours.Format(), PixelFormat::pf24bit);
        const Bitmap theirs = MagickPixels(fileName, kWidth, kHeight, {"-colorspace", "sRGB"});
        ASSERT_FALSE(theirs.Empty());
        ASSERT_EQ(ours.Width(), kWidth);
        ASSERT_EQ(ours.Height(), kHeight);
        EXPECT_LE(LargestDifference(ours, theirs), kind.Tolerance);
    }
}

TEST(TiffKinds, FirstPageOfSeveral)
{
    TempFolder folder;
    const QString swirl = SwirlPng(folder);
    const QString fileName = folder.Path("pages.tif");
    RunTool("convert", {swirl, "(", swirl, "-negate", ")", "(", "-size", "5x5", "xc:red", ")", "-depth", "8", fileName});
    ASSERT_EQ(RunTool("identify", {fileName}).count('\n'), 3);
    const Bitmap first = DecodeTiffFile(fileName);
    const Bitmap theirs = MagickPixels(fileName, kWidth, kHeight);
    ASSERT_FALSE(theirs.Empty());
    EXPECT_TRUE(lmktest::SamePixels(first, theirs));
}

TEST(TiffKinds, ExactValuesOfSamples)
{
    struct Case {
        const char *Name;
        TiffSpec Spec;
        std::vector<Bgr> Expected;  // the pixels from the left
    };
    const Case cases[] = {
        // Grey 57 at alpha 126 over white: plain colours are weighted, 57 * 126 / 255 + 129 = 157;
        // premultiplied ones (28 = 57 * 126 / 255) only get the uncovered part added.
        {"grey, alpha unassociated",
         {2, 1, PHOTOMETRIC_MINISBLACK, 8, SAMPLEFORMAT_UINT, 2, {EXTRASAMPLE_UNASSALPHA}, COMPRESSION_NONE,
          ORIENTATION_TOPLEFT, 0, SampleBytes<std::uint8_t>({57, 126, 200, 255})},
         {{157, 157, 157}, {200, 200, 200}}},
        {"grey, alpha associated",
         {2, 1, PHOTOMETRIC_MINISBLACK, 8, SAMPLEFORMAT_UINT, 2, {EXTRASAMPLE_ASSOCALPHA}, COMPRESSION_NONE,
          ORIENTATION_TOPLEFT, 0, SampleBytes<std::uint8_t>({28, 126, 0, 0})},
         {{157, 157, 157}, {255, 255, 255}}},
        {"grey, extra sample that is no alpha",
         {2, 1, PHOTOMETRIC_MINISBLACK, 8, SAMPLEFORMAT_UINT, 2, {EXTRASAMPLE_UNSPECIFIED}, COMPRESSION_NONE,
          ORIENTATION_TOPLEFT, 0, SampleBytes<std::uint8_t>({57, 126, 200, 0})},
         {{57, 57, 57}, {200, 200, 200}}},
        {"RGB 16 bits, alpha unassociated",
         {2, 1, PHOTOMETRIC_RGB, 16, SAMPLEFORMAT_UINT, 4, {EXTRASAMPLE_UNASSALPHA}, COMPRESSION_LZW,
          ORIENTATION_TOPLEFT, 0,
          SampleBytes<std::uint16_t>({57 * 257, 0, 65535, 126 * 257, 128, 32768, 65407, 65535})},
         {{255, 129, 157}, {255, 128, 0}}},
        {"RGB, associated, colour above its coverage",
         {1, 1, PHOTOMETRIC_RGB, 8, SAMPLEFORMAT_UINT, 4, {EXTRASAMPLE_ASSOCALPHA}, COMPRESSION_NONE,
          ORIENTATION_TOPLEFT, 0, SampleBytes<std::uint8_t>({200, 10, 0, 100})},
         {{155, 165, 255}}},
        // Floating point: 0 ... 1 is 0 ... 255; beyond it and NaN are limited.
        {"float grey",
         {4, 1, PHOTOMETRIC_MINISBLACK, 32, SAMPLEFORMAT_IEEEFP, 1, {}, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 0,
          SampleBytes<float>({0.5f, -0.25f, 1.5f, std::numeric_limits<float>::quiet_NaN()})},
         {{128, 128, 128}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}}},
        {"float grey, white is zero",
         {2, 1, PHOTOMETRIC_MINISWHITE, 32, SAMPLEFORMAT_IEEEFP, 1, {}, COMPRESSION_DEFLATE, ORIENTATION_TOPLEFT,
          0, SampleBytes<float>({0.0f, 0.2f})},
         {{255, 255, 255}, {204, 204, 204}}},
        {"double RGB with alpha",
         {1, 1, PHOTOMETRIC_RGB, 64, SAMPLEFORMAT_IEEEFP, 4, {EXTRASAMPLE_UNASSALPHA}, COMPRESSION_NONE,
          ORIENTATION_TOPLEFT, 0, SampleBytes<double>({1.0, 0.0, 0.5, 0.5})},
         {{191, 127, 255}}},
        // Inks as amounts: C 0 M 204 Y 140 K 55 is red 200, green 40, blue 90 (each within a step).
        {"CMYK 16 bits",
         {1, 1, PHOTOMETRIC_SEPARATED, 16, SAMPLEFORMAT_UINT, 4, {}, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 0,
          SampleBytes<std::uint16_t>({0, 204 * 257, 140 * 257, 55 * 257})},
         {{90, 40, 200}}},
        {"CMYK with alpha",
         {1, 1, PHOTOMETRIC_SEPARATED, 8, SAMPLEFORMAT_UINT, 5, {EXTRASAMPLE_UNASSALPHA}, COMPRESSION_NONE,
          ORIENTATION_TOPLEFT, 0, SampleBytes<std::uint8_t>({0, 0, 0, 255, 126})},
         {{129, 129, 129}}},
        // The rows as stored; the Orientation tag is the caller's.
        {"bottom right",
         {2, 1, PHOTOMETRIC_RGB, 8, SAMPLEFORMAT_UINT, 3, {}, COMPRESSION_NONE, ORIENTATION_BOTRIGHT, 0,
          SampleBytes<std::uint8_t>({1, 2, 3, 4, 5, 6})},
         {{3, 2, 1}, {6, 5, 4}}},
        // 16 x 16 tiles over a 20 x 1 picture: the second tile sticks out on the right.
        {"tiles",
         {20, 1, PHOTOMETRIC_MINISBLACK, 8, SAMPLEFORMAT_UINT, 1, {}, COMPRESSION_PACKBITS, ORIENTATION_TOPLEFT, 16,
          [] {
              QByteArray tiles(2 * 16 * 16, char(9));
              tiles[0] = char(1);
              tiles[16 * 16 + 3] = char(77);  // column 19 of the picture
              return tiles;
          }()},
         {{1, 1, 1}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9},
          {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9},
          {9, 9, 9}, {77, 77, 77}}},
    };
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray file = WriteTiff(folder, "t.tif", c.Spec);
        const Bitmap picture = DecodeTiff(file);
        ASSERT_EQ(picture.Width(), int(c.Expected.size()));
        ASSERT_EQ(picture.Height(), 1);
        EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
        for (int x = 0; x < picture.Width(); ++x)
            EXPECT_EQ(At(picture, x, 0), c.Expected[std::size_t(x)]) << "pixel " << x;
    }
}

TEST(TiffKinds, PiecesThatEndEarlyAreRefused)
{
    // Files whose last strip or tile holds half the bytes it needs: its data ends before its
    // rows do.
    struct Case {
        const char *Name;
        TiffSpec Spec;
        QStringList Make;  // ImageMagick's options, used instead of the description above when given
    };
    const auto rgb = [](std::uint16_t bits, std::uint16_t compression, std::uint32_t tile) {
        TiffSpec spec{32, 32, PHOTOMETRIC_RGB, bits, SAMPLEFORMAT_UINT, 3, {}, compression, ORIENTATION_TOPLEFT, tile, {}};
        spec.Samples8 = QByteArray(32 * 32 * 3 * (bits / 8), '\0');
        for (int i = 0; i < spec.Samples8.size(); ++i)
            spec.Samples8[i] = char(i * 7919 % 251);
        return spec;
    };
    const Case cases[] = {
        {"strips", rgb(8, COMPRESSION_NONE, 0), {}},
        {"strips, 16 bits", rgb(16, COMPRESSION_NONE, 0), {}},
        {"strips, LZW", rgb(8, COMPRESSION_LZW, 0), {}},
        {"strips, deflate", rgb(16, COMPRESSION_ADOBE_DEFLATE, 0), {}},
        {"strips, PackBits", rgb(8, COMPRESSION_PACKBITS, 0), {}},
        {"tiles", rgb(8, COMPRESSION_NONE, 16), {}},
        {"tiles, LZW", rgb(16, COMPRESSION_LZW, 16), {}},
        {"CMYK", {}, {"-colorspace", "CMYK", "-depth", "16"}},
        {"float", {}, {"-define", "quantum:format=floating-point", "-depth", "32"}},
        {"palette", {}, {"-depth", "8", "-type", "Palette", "-compress", "LZW"}},
        // libjpeg fills what is missing with grey and only warns.
        {"JPEG", {}, {"-depth", "8", "-compress", "JPEG"}},
    };
    TempFolder folder;
    const QString swirl = SwirlPng(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString fileName = folder.Path("kurz.tif");
        if (c.Make.isEmpty()) {
            WriteTiff(folder, "kurz.tif", c.Spec);
        } else {
            int exitCode = -1;
            RunTool("convert", QStringList{swirl} + c.Make + QStringList{fileName}, &exitCode);
            ASSERT_EQ(exitCode, 0);
        }
        ASSERT_NO_THROW(DecodeTiffFile(fileName));
        const QByteArray whole = folder.Read("kurz.tif");
        ASSERT_EQ(whole.left(2), QByteArray("II"));
        const QByteArray cut = LastPieceHalved(whole);
        ASSERT_NE(cut, whole);
        folder.Write("kurz.tif", cut);
        EXPECT_THROW(DecodeTiffFile(fileName), PictureFileError);
    }
}

TEST(TiffKinds, TilesLargerThanAnyPictureAreRefusedBeforeAllocating)
{
    // JPEG-compressed tiles have no known limit of expansion, so the stored bytes cannot show
    // that 65520 x 65520 tiles (12 GB of decoded samples each) are nonsense.
    TiffSpec spec{16, 16, PHOTOMETRIC_RGB, 8, SAMPLEFORMAT_UINT, 3, {}, COMPRESSION_JPEG, ORIENTATION_TOPLEFT, 16, {}};
    spec.Samples8 = QByteArray(16 * 16 * 3, char(100));
    TempFolder folder;
    const QByteArray tiff = WriteTiff(folder, "kacheln.tif", spec);
    ASSERT_NO_THROW(DecodeTiff(tiff));
    try {
        DecodeTiff(TilesOfSide(tiff, 65520));
        ADD_FAILURE() << "accepted";
    } catch (const PictureFileError &e) {
        EXPECT_NE(std::string(e.what()).find("zu groß"), std::string::npos) << e.what();
    }
}

TEST(TiffKinds, CmykInksGoThroughTheEmbeddedProfile)
{
    // 8- and 16-bit inks with a printer's profile, against LittleCMS's own TIFF converter
    // (perceptual, to sRGB) on the same file; with 5 samples the fifth, unassociated alpha, is
    // fully opaque, so the inks alone decide.
    TempFolder folder;
    const QByteArray profile = lmktest::CmykPrinterProfile();
    for (const std::uint16_t bits : {8, 16}) {
        for (const std::uint16_t samples : {4, 5}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(samples) + " samples");
            TiffSpec spec{23, 7, PHOTOMETRIC_SEPARATED, bits, SAMPLEFORMAT_UINT, samples, {}, COMPRESSION_LZW,
                          ORIENTATION_TOPLEFT, 0, {}};
            if (samples == 5)
                spec.Extra = {EXTRASAMPLE_UNASSALPHA};
            const int values = 23 * 7 * samples;
            for (int i = 0; i < values; ++i) {
                const bool alpha = i % samples == 4;
                const int v = alpha ? 255 : (i * 7919) % 256;
                spec.Samples8 += bits == 8 ? SampleBytes<std::uint8_t>({std::uint8_t(v)})
                                           : SampleBytes<std::uint16_t>({std::uint16_t(v * 256 + (alpha ? 255 : i % 256))});
            }
            WriteTiff(folder, "cmyk.tif", spec, profile);
            const QString converted = folder.Path("srgb.tif");
            int exitCode = -1;
            RunTool("tificc", {"-t0", "-o*sRGB", folder.Path("cmyk.tif"), converted}, &exitCode);
            ASSERT_EQ(exitCode, 0);
            const Bitmap ours = DecodeTiffFile(folder.Path("cmyk.tif"));
            EXPECT_LE(LargestDifference(ours, DecodeTiffFile(converted)), 1);
            WriteTiff(folder, "plain.tif", spec);  // without the profile the plain formula gives other colours
            EXPECT_GT(LargestDifference(ours, DecodeTiffFile(folder.Path("plain.tif"))), 10);
        }
    }
}
