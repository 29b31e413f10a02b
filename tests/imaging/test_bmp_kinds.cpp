// SPDX-License-Identifier: GPL-3.0-or-later
// The BMP reader with the kinds beyond plain rows: run-length coded 8- and 4-bit pictures, bit
// masks of every width, alpha masks and the longer headers; against ImageMagick's reading of
// the same files where ImageMagick writes or reads them, and against small files made here.
#include "imaging/PictureFiles.h"
#include "tests/support/MagickPixels.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;
using lmktest::LargestDifference;
using lmktest::MagickPixels;
using lmktest::PutLittleEndian;
using lmktest::RunTool;
using lmktest::TempFolder;

namespace {

constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

// A BMP file with a header of `headerBytes` (40, 108 or 124), the given masks after or inside
// it, the colour table and the pixel data as given.
QByteArray BmpFile(int headerBytes, int width, int height, int bits, std::uint32_t compression,
                   const std::vector<std::uint32_t> &masks, const std::vector<Bgr> &colours, const QByteArray &pixels)
{
    constexpr int kFileHeader = 14, kInfoHeader = 40;
    const int masksAfterHeader = headerBytes == kInfoHeader ? int(masks.size()) * 4 : 0;
    const int offset = kFileHeader + headerBytes + masksAfterHeader + int(colours.size()) * 4;
    QByteArray bytes(offset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittleEndian(bytes, 2, std::uint32_t(offset + pixels.size()), 4);
    PutLittleEndian(bytes, 10, std::uint32_t(offset), 4);
    PutLittleEndian(bytes, 14, std::uint32_t(headerBytes), 4);
    PutLittleEndian(bytes, 18, std::uint32_t(width), 4);
    PutLittleEndian(bytes, 22, std::uint32_t(height), 4);
    PutLittleEndian(bytes, 26, 1, 2);
    PutLittleEndian(bytes, 28, std::uint32_t(bits), 2);
    PutLittleEndian(bytes, 30, compression, 4);
    PutLittleEndian(bytes, 34, std::uint32_t(pixels.size()), 4);
    PutLittleEndian(bytes, 46, std::uint32_t(colours.size()), 4);
    for (std::size_t i = 0; i < masks.size(); ++i)  // inside the long headers at the same place
        PutLittleEndian(bytes, kFileHeader + kInfoHeader + 4 * int(i), masks[i], 4);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const int at = offset - int(colours.size()) * 4 + 4 * int(i);
        bytes[at] = char(colours[i].b);
        bytes[at + 1] = char(colours[i].g);
        bytes[at + 2] = char(colours[i].r);
    }
    return bytes + pixels;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

const std::vector<Bgr> kColours = {{30, 20, 10}, {0, 0, 200}, {0, 200, 0}, {200, 0, 0}};
constexpr Bgr kWhite{255, 255, 255};

// Rows from the top, one letter per pixel: '0' ... '3' the colour table, 'w' white.
::testing::AssertionResult ShowsRows(const Bitmap &picture, const std::vector<std::string> &rows)
{
    if (picture.Height() != int(rows.size()) || picture.Width() != int(rows[0].size()))
        return ::testing::AssertionFailure() << picture.Width() << "x" << picture.Height();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const char letter = rows[std::size_t(y)][std::size_t(x)];
            const Bgr expected = letter == 'w' ? kWhite : kColours[std::size_t(letter - '0')];
            if (At(picture, x, y) != expected)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << At(picture, x, y);
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(BmpKinds, RunLengthFilesOfImageMagickOpenWithItsPixels)
{
    TempFolder folder;
    // A swirl with flat areas (long runs) and a noise picture (literal stretches); odd widths,
    // so the rows' padding is coded as well.
    RunTool("convert", {"-size", "37x21", "gradient:red-blue", "-swirl", "90", folder.Path("swirl.png")});
    EncodePngFile(lmktest::Noise(19, 7, PixelFormat::pf24bit), folder.Path("noise.png"), 0);
    for (const char *source : {"swirl", "noise"}) {
        for (const char *colours : {"200", "16"}) {
            SCOPED_TRACE(std::string(source) + " " + colours);
            const QString fileName = folder.Path(QString("%1-%2.bmp").arg(source, colours));
            int exitCode = -1;
            RunTool("convert", {folder.Path(QString(source) + ".png"), "-colors", colours, "-compress", "RLE",
                                "BMP3:" + fileName},
                    &exitCode);
            ASSERT_EQ(exitCode, 0);
            ASSERT_EQ(folder.Read(fileName.section('/', -1)).at(30), char(kRle8));  // really run-length coded
            const Bitmap ours = DecodeBmpFile(fileName);
            const Bitmap theirs = MagickPixels(fileName, ours.Width(), ours.Height());
            ASSERT_FALSE(theirs.Empty());
            EXPECT_TRUE(lmktest::SamePixels(ours, theirs));
        }
    }
}

TEST(BmpKinds, RunLengthCodes)
{
    struct Case {
        const char *Name;
        int Bits, Width, Height;  // a negative height: top-down
        QByteArray Codes;
        std::vector<std::string> Rows;  // from the top
        bool ImageMagickAgrees;         // every pixel coded: ImageMagick must read the same
    };
    const Case cases[] = {
        // Bottom row: a run, a literal stretch of 3 with its padding byte; middle: one run;
        // top: a literal of 4 and a run of 2.
        {"runs and literals", 8, 6, 3,
         Bytes({3, 1, 0, 3, 1, 2, 3, 0, 0, 0, 6, 2, 0, 0, 0, 4, 0, 1, 2, 3, 2, 0, 0, 1}),
         {"012300", "222222", "111123"}, true},
        {"top-down", 8, 6, -3, Bytes({3, 1, 0, 3, 1, 2, 3, 0, 0, 0, 6, 2, 0, 0, 0, 4, 0, 1, 2, 3, 2, 0, 0, 1}),
         {"111123", "222222", "012300"}, true},
        // Two pixels, a jump 3 right and 1 up, one pixel, end of picture: the rest stays white.
        {"jump and early end", 8, 6, 3, Bytes({2, 1, 0, 2, 3, 1, 1, 3, 0, 1}), {"wwwwww", "wwwww3", "11wwww"},
         false},
        {"early end of line", 8, 6, 2, Bytes({2, 1, 0, 0, 6, 2, 0, 1}), {"222222", "11wwww"}, false},
        // ImageMagick refuses this one; the picture is complete, so it opens.
        {"no closing code after the last row", 8, 6, 2, Bytes({6, 1, 0, 0, 6, 2}), {"222222", "111111"}, false},
        {"run over the row's padding", 8, 6, 1, Bytes({8, 3, 0, 1}), {"333333"}, true},
        // 4 bits: a literal of five with a padding byte; a run alternating two colours.
        {"four bits", 4, 5, 2, Bytes({0, 5, 0x01, 0x23, 0x00, 0x00, 0, 0, 5, 0x12, 0, 1}), {"12121", "01230"},
         true},
        {"four bits, literal of three", 4, 5, 1, Bytes({0, 3, 0x30, 0x10, 2, 0x22, 0, 1}), {"30122"}, true},
    };
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray file =
            BmpFile(40, c.Width, c.Height, c.Bits, c.Bits == 8 ? kRle8 : kRle4, {}, kColours, c.Codes);
        const Bitmap picture = DecodeBmp(file);
        EXPECT_TRUE(ShowsRows(picture, c.Rows));
        if (c.ImageMagickAgrees && c.Height > 0) {  // ImageMagick reads top-down runs bottom-up
            folder.Write("r.bmp", file);
            EXPECT_TRUE(lmktest::SamePixels(picture, MagickPixels(folder.Path("r.bmp"), c.Width, c.Height)));
        }
    }
}

TEST(BmpKinds, DamagedRunsAreRefused)
{
    struct Case {
        const char *Name;
        int Bits;
        QByteArray Codes;
        const char *Reason;
    };
    const Case cases[] = {
        {"run beyond the padding", 8, Bytes({9, 1, 0, 1}), "Zeilenende"},
        {"literal beyond the padding", 8, Bytes({0, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}), "Zeilenende"},
        {"run after a jump", 8, Bytes({0, 2, 5, 0, 4, 1, 0, 1}), "Zeilenende"},
        {"four-bit run beyond the padding", 4, Bytes({9, 0x11, 0, 1}), "Zeilenende"},
        {"jump beyond the last row", 8, Bytes({0, 2, 0, 3, 0, 1}), "Sprung"},
        {"jump beyond the padding", 8, Bytes({0, 2, 9, 0, 0, 1}), "Sprung"},
        {"ends after the first row", 8, Bytes({6, 1, 0, 0}), "unvollständig"},
        {"ends inside a literal", 8, Bytes({0, 6, 1, 2}), "unvollständig"},
        {"ends inside a jump", 8, Bytes({0, 2, 1}), "unvollständig"},
        {"no data", 8, QByteArray(), "unvollständig"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray file = BmpFile(40, 6, 3, c.Bits, c.Bits == 8 ? kRle8 : kRle4, {}, kColours, c.Codes);
        try {
            DecodeBmp(file);
            ADD_FAILURE() << "accepted";
        } catch (const PictureFileError &e) {
            EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
        }
    }
    // Run-length coding exists for 4 and 8 bits only.
    EXPECT_THROW(DecodeBmp(BmpFile(40, 6, 3, 24, kRle8, {}, {}, Bytes({6, 1, 0, 1}))), PictureFileError);
}

TEST(BmpKinds, BitMasksOfImageMagick)
{
    TempFolder folder;
    RunTool("convert", {"-size", "37x21", "gradient:red-blue", "-swirl", "90", folder.Path("swirl.png")});
    struct Kind {
        const char *Name;
        QStringList Options;
        int Bits;
    };
    const Kind kinds[] = {
        {"rgb565.bmp", {"-define", "bmp:subtype=RGB565"}, 16},
        {"rgb555.bmp", {"-define", "bmp:subtype=RGB555"}, 16},
        // ImageMagick gives a picture with alpha 32 bits and an alpha mask in the long header.
        {"alpha.bmp", {"-alpha", "on", "-channel", "A", "-fx", "0.2+0.8*i/w", "+channel"}, 32},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.Name);
        const QString fileName = folder.Path(kind.Name);
        int exitCode = -1;
        RunTool("convert", QStringList{folder.Path("swirl.png")} + kind.Options + QStringList{"BMP:" + fileName},
                &exitCode);
        ASSERT_EQ(exitCode, 0);
        const QByteArray bytes = folder.Read(kind.Name);
        ASSERT_EQ(int(bytes.at(28)), kind.Bits);
        ASSERT_EQ(int(bytes.at(30)), int(kBitfields));
        const Bitmap ours = DecodeBmpFile(fileName);
        const Bitmap theirs = MagickPixels(fileName, 37, 21);
        ASSERT_FALSE(theirs.Empty());
        EXPECT_LE(LargestDifference(ours, theirs), 1);  // ImageMagick composes at 16 bits
    }
}

TEST(BmpKinds, MasksOfAnyWidthAndAlpha)
{
    // One pixel per file, 32 bits, with the masks after a 40-byte header or inside a longer one.
    struct Case {
        const char *Name;
        int HeaderBytes;
        std::uint32_t Compression;
        std::vector<std::uint32_t> Masks;  // red, green, blue[, alpha]
        std::uint32_t Pixel;
        Bgr Expected;
    };
    const Case cases[] = {
        // 10 bits each: 1023 is full, 512 rounds to 128, 3 to 1.
        {"ten bits", 40, kBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FF80003u, {1, 128, 255}},
        {"ten bits, long header", 108, kBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FF80003u, {1, 128, 255}},
        // 2, 3 and 4 bits: the largest value of each is 255.
        {"narrow", 40, kBitfields, {0x0003, 0x001C, 0x01E0}, 0x01FF, {255, 255, 255}},
        {"narrow, middle values", 40, kBitfields, {0x0003, 0x001C, 0x01E0}, 0x0001 | 0x0008 | 0x0040, {34, 73, 85}},
        // Grey 57 at alpha 126 over white: 57 * 126 / 255 + 129 = 157.
        {"alpha after the header", 40, kAlphaBitfields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x7E393939u,
         {157, 157, 157}},
        {"alpha in the long header", 124, kBitfields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x7E393939u,
         {157, 157, 157}},
        {"fully transparent", 124, kBitfields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x00393939u, {255, 255, 255}},
        // A 40-byte header with plain bit masks has no alpha mask: the top byte means nothing.
        {"no alpha mask", 40, kBitfields, {0xFF0000, 0xFF00, 0xFF}, 0x7E393939u, {57, 57, 57}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray pixels(8, '\0');  // the second pixel is fully opaque: the alpha is meant
        PutLittleEndian(pixels, 0, c.Pixel, 4);
        PutLittleEndian(pixels, 4, 0xFFFFFFFFu, 4);
        const Bitmap picture = DecodeBmp(BmpFile(c.HeaderBytes, 2, 1, 32, c.Compression, c.Masks, {}, pixels));
        EXPECT_EQ(picture.Format(), PixelFormat::pf24bit);
        EXPECT_EQ(At(picture, 0, 0), c.Expected);
    }
    // Every alpha value 0 under an alpha mask: written by programs that leave the channel
    // unused; the picture is opaque, not invisible.
    QByteArray unused(8, '\0');
    PutLittleEndian(unused, 0, 0x00393939u, 4);
    PutLittleEndian(unused, 4, 0x00102030u, 4);
    const Bitmap opaque =
        DecodeBmp(BmpFile(124, 2, 1, 32, kBitfields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, unused));
    EXPECT_EQ(At(opaque, 0, 0), (Bgr{57, 57, 57}));
    EXPECT_EQ(At(opaque, 1, 0), (Bgr{0x30, 0x20, 0x10}));
}
