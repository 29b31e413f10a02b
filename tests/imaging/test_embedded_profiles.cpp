// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files with embedded colour profiles, the profiles put in by exiftool: our readers give
// the colours that LittleCMS's own TIFF converter gives, and those of LittleCMS's transform of
// the pixels the file holds.
#include "imaging/PictureFiles.h"
#include "tests/support/IccProfiles.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace lmk;
using namespace lmktest;

namespace {

std::vector<std::uint8_t> PackedGrey(const Bitmap &picture)
{
    std::vector<std::uint8_t> grey;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            grey.push_back(std::uint8_t(At(picture, x, y).g));
    return grey;
}

// A copy of `file` named `copy` with `profile` embedded by exiftool; fails the test when the
// copy does not carry the whole profile.
QString WithProfile(const TempFolder &folder, const QString &file, const QString &copy, const QByteArray &profile)
{
    folder.Write(copy + ".icc", profile);
    folder.Write(copy, folder.Read(file));
    int exitCode = -1;
    RunTool("exiftool", {"-q", "-q", "-overwrite_original", "-icc_profile<=" + folder.Path(copy + ".icc"),
                         folder.Path(copy)},
            &exitCode);
    EXPECT_EQ(exitCode, 0) << copy;
    const QString carried = RunTool("exiftool", {"-s3", "-ICC_Profile", folder.Path(copy)});
    EXPECT_TRUE(carried.contains(QStringLiteral("Binary data %1 bytes").arg(profile.size()))) << carried;
    return folder.Path(copy);
}

// Adobe RGB with a long characterisation text: larger than one JPEG marker can carry.
QByteArray LargeProfile()
{
    constexpr int kTextLength = 90000;
    const QByteArray adobe = AdobeRgbProfile();
    const TLcmsProfile profile(cmsOpenProfileFromMem(adobe.constData(), cmsUInt32Number(adobe.size())));
    cmsMLU *text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", std::string(kTextLength, 'x').c_str());
    cmsWriteTag(profile.get(), cmsSigCharTargetTag, text);
    cmsMLUfree(text);
    QByteArray bytes = ProfileBytes(profile.get());
    EXPECT_GT(bytes.size(), kTextLength);
    return bytes;
}

}  // namespace

// LittleCMS's own TIFF converter, perceptual to its built-in sRGB, on the very same files.
TEST(EmbeddedProfiles, TiffConvertsAsLittleCmsConverter)
{
    struct TCase {
        const char *Name;
        QByteArray Profile;
        bool Grey;
    };
    const TCase cases[] = {
        {"adobe.tif", AdobeRgbProfile(), false},
        {"p3.tif", DisplayP3Profile(), false},
        {"prophoto.tif", ProPhotoProfile(), false},
        {"scanner.tif", ScannerTableProfile(), false},
        {"grau.tif", GreyGammaProfile(1.6), true},
    };
    TempFolder folder;
    EncodeTiffFile(Noise(97, 61, PixelFormat::pf24bit, 11), folder.Path("farbe.tif"), 300);
    RunTool("convert", {folder.Path("farbe.tif"), "-colorspace", "Gray", "-depth", "8", folder.Path("grau-ohne.tif")});
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString plainName = c.Grey ? "grau-ohne.tif" : "farbe.tif";
        const QString file = WithProfile(folder, plainName, c.Name, c.Profile);
        const QString converted = folder.Path(QStringLiteral("srgb-%1").arg(c.Name));
        int exitCode = -1;
        RunTool("tificc", {"-t0", "-o*sRGB", file, converted}, &exitCode);
        ASSERT_EQ(exitCode, 0);
        const Bitmap ours = DecodeTiffFile(file);
        EXPECT_TRUE(WithinOne(ours, PackedBgr(DecodeTiffFile(converted))));
        EXPECT_FALSE(SamePixels(ours, DecodeTiffFile(folder.Path(plainName))));
    }
}

// The pixels a JPEG holds, converted by LittleCMS itself; the large profile arrives in two
// markers. The pictures are large enough for the conversion to run beside the decoding.
TEST(EmbeddedProfiles, JpegConvertsAsLittleCms)
{
    struct TCase {
        const char *Name;
        QByteArray Profile;
        bool Grey;
    };
    const TCase cases[] = {
        {"adobe.jpg", AdobeRgbProfile(), false},
        {"p3.jpg", DisplayP3Profile(), false},
        {"gross.jpg", LargeProfile(), false},
        {"grau.jpg", GreyGammaProfile(1.6), true},
    };
    TempFolder folder;
    EncodeJpegFile(Noise(803, 411, PixelFormat::pf24bit, 4), folder.Path("farbe.jpg"), 92, 300);
    RunTool("convert", {folder.Path("farbe.jpg"), "-colorspace", "Gray", folder.Path("grau-ohne.jpg")});
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString plainName = c.Grey ? "grau-ohne.jpg" : "farbe.jpg";
        const Bitmap plain = DecodeJpegFile(folder.Path(plainName));
        const Bitmap ours = DecodeJpegFile(WithProfile(folder, plainName, c.Name, c.Profile));
        const std::vector<std::uint8_t> expected =
            c.Grey ? LcmsSrgb(c.Profile, TYPE_GRAY_8, PackedGrey(plain).data(), plain.Width() * plain.Height())
                   : LcmsSrgb(c.Profile, TYPE_BGR_8, PackedBgr(plain).data(), plain.Width() * plain.Height());
        EXPECT_TRUE(WithinOne(ours, expected));
        EXPECT_FALSE(SamePixels(ours, plain));
    }
    // Cut off in the middle of its pixels, while the second thread converts the rows before.
    const QByteArray adobe = folder.Read("adobe.jpg");
    EXPECT_THROW(DecodeJpeg(adobe.left(adobe.size() * 2 / 3)), PictureFileError);
}

TEST(EmbeddedProfiles, PngConvertsAsLittleCms)
{
    struct TCase {
        const char *Name;
        QByteArray Profile;
        bool Grey;
    };
    const TCase cases[] = {
        {"adobe.png", AdobeRgbProfile(), false},
        {"prophoto.png", ProPhotoProfile(), false},
        {"grau.png", GreyGammaProfile(1.6), true},
    };
    TempFolder folder;
    EncodePngFile(Noise(71, 39, PixelFormat::pf24bit, 5), folder.Path("farbe.png"), 300);
    RunTool("convert", {folder.Path("farbe.png"), "-colorspace", "Gray", "-define", "png:color-type=0",
                        folder.Path("grau-ohne.png")});
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString plainName = c.Grey ? "grau-ohne.png" : "farbe.png";
        const Bitmap plain = DecodePngFile(folder.Path(plainName));
        const Bitmap ours = DecodePngFile(WithProfile(folder, plainName, c.Name, c.Profile));
        const std::vector<std::uint8_t> expected =
            c.Grey ? LcmsSrgb(c.Profile, TYPE_GRAY_8, PackedGrey(plain).data(), plain.Width() * plain.Height())
                   : LcmsSrgb(c.Profile, TYPE_BGR_8, PackedBgr(plain).data(), plain.Width() * plain.Height());
        EXPECT_TRUE(WithinOne(ours, expected));
        EXPECT_FALSE(SamePixels(ours, plain));
    }
}

// A CMYK JPEG as ImageMagick writes it (inverted inks behind an Adobe marker) with a printer
// profile: the inks libjpeg decodes, converted by LittleCMS.
TEST(EmbeddedProfiles, CmykJpegConvertsThroughItsProfile)
{
    TempFolder folder;
    EncodePngFile(Noise(45, 33, PixelFormat::pf24bit, 8), folder.Path("farbe.png"), 0);
    RunTool("convert", {folder.Path("farbe.png"), "-colorspace", "CMYK", "-quality", "95", folder.Path("cmyk.jpg")});
    const QByteArray profile = CmykPrinterProfile();
    const QString file = WithProfile(folder, "cmyk.jpg", "cmyk-profil.jpg", profile);

    // The inks, decoded the way our reader decodes them.
    const QByteArray data = folder.Read("cmyk.jpg");
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    ASSERT_EQ(info.jpeg_color_space, JCS_YCCK);
    info.out_color_space = JCS_CMYK;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&info);
    std::vector<std::uint8_t> inks(std::size_t(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = inks.data() + std::size_t(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    const bool inverted = info.saw_Adobe_marker;
    const int count = int(info.output_width * info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);

    const Bitmap ours = DecodeJpegFile(file);
    EXPECT_TRUE(WithinOne(ours, LcmsSrgb(profile, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, inks.data(), count)));
    EXPECT_FALSE(SamePixels(ours, DecodeJpegFile(folder.Path("cmyk.jpg"))));
}
