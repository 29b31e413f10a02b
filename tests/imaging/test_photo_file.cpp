// SPDX-License-Identifier: GPL-3.0-or-later
// Opening photos upright by their EXIF orientation, and their metadata kept in the files they are
// saved as, checked with files tagged and read back by exiftool.
#include "imaging/PhotoFile.h"
#include "imaging/PictureFiles.h"
#include "imaging/Unit_Graph.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"

#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::At;
using lmktest::ExiftoolTags;
using lmktest::Bgr;
using lmktest::Noise;
using lmktest::RunTool;
using lmktest::SamePixels;
using lmktest::TempFolder;

namespace {

// The upright picture as a camera stores it with EXIF orientation `orientation`, written from the
// standard's own words: which side of the upright picture the stored row 0 and column 0 show.
Bitmap StoredAs(const Bitmap &upright, int orientation)
{
    enum Side { Top, Bottom, Left, Right };
    struct Sides { Side row0, column0; };
    static const Sides kSides[] = {{Top, Left},  {Top, Right},  {Bottom, Right}, {Bottom, Left},
                                   {Left, Top},  {Right, Top},  {Right, Bottom}, {Left, Bottom}};
    const Sides sides = kSides[orientation - 1];
    const int w = upright.Width(), h = upright.Height();
    const bool lying = orientation >= 5;
    Bitmap stored(lying ? h : w, lying ? w : h, upright.Format());
    for (int sy = 0; sy < stored.Height(); ++sy)
        for (int sx = 0; sx < stored.Width(); ++sx) {
            int ux, uy;
            if (!lying) {
                ux = sides.column0 == Right ? w - 1 - sx : sx;
                uy = sides.row0 == Bottom ? h - 1 - sy : sy;
            } else {  // the stored rows run along the upright picture's columns
                ux = sides.row0 == Right ? w - 1 - sy : sy;
                uy = sides.column0 == Bottom ? h - 1 - sx : sx;
            }
            lmktest::Set(stored, sx, sy, At(upright, ux, uy));
        }
    return stored;
}

// Flat squares of 16 × 16 pixels in random colours: JPEG keeps them almost exactly (the blocks
// and the colour subsampling fall inside the squares in every orientation), and any wrong turn
// or mirror moves whole squares.
Bitmap Squares(int columns, int rows)
{
    constexpr int kSquare = 16;
    const Bitmap colours = Noise(columns, rows, PixelFormat::pf24bit, 7);
    Bitmap picture(columns * kSquare, rows * kSquare, PixelFormat::pf24bit);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            lmktest::Set(picture, x, y, At(colours, x / kSquare, y / kSquare));
    return picture;
}

// Every channel of every pixel within `tolerance`.
::testing::AssertionResult Near(const Bitmap &a, const Bitmap &b, int tolerance)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << a.Width() << "x" << a.Height() << " against " << b.Width() << "x"
                                             << b.Height();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Bgr p = At(a, x, y), q = At(b, x, y);
            if (std::abs(p.b - q.b) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.r - q.r) > tolerance)
                return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << p << " against " << q;
        }
    return ::testing::AssertionSuccess();
}

enum class Format { Jpeg, Png, Tiff };
struct FormatCase {
    Format format;
    const char *extension;
    int tolerance;  // JPEG at quality 100 is not quite lossless
};
const FormatCase kFormats[] = {{Format::Png, "png", 0}, {Format::Tiff, "tif", 0}, {Format::Jpeg, "jpg", 6}};

void Encode(const Bitmap &picture, const QString &path, Format format, int dpi)
{
    switch (format) {
    case Format::Jpeg: EncodeJpegFile(picture, path, 100, dpi); break;
    case Format::Png: EncodePngFile(picture, path, dpi); break;
    case Format::Tiff: EncodeTiffFile(picture, path, dpi); break;
    }
}

}  // namespace

TEST(TurnUpright, StandsEveryStoredOrientationUpright)
{
    // Sizes over the turn's tiles, in both pixel formats.
    for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
        const Bitmap upright = Noise(300, 261, format, 3);  // more than one tile of either turn
        for (int orientation = 1; orientation <= 8; ++orientation) {
            Bitmap picture = StoredAs(upright, orientation);
            TurnUpright(picture, orientation);
            EXPECT_TRUE(SamePixels(picture, upright)) << "orientation " << orientation;
            EXPECT_EQ(picture.Format(), format) << "orientation " << orientation;
        }
        for (const int nonsense : {0, 9, -1, 65535}) {
            Bitmap picture = StoredAs(upright, 6);
            TurnUpright(picture, nonsense);
            EXPECT_TRUE(SamePixels(picture, StoredAs(upright, 6))) << nonsense;
        }
    }
}

TEST(PhotoFile, EveryOrientationOfEveryFormatOpensUpright)
{
    TempFolder folder;
    const Bitmap upright = Squares(5, 3);
    QList<std::pair<QString, QStringList>> tags;
    for (const FormatCase &f : kFormats)
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QString path = folder.Path(QStringLiteral("o%1.%2").arg(orientation).arg(f.extension));
            Encode(StoredAs(upright, orientation), path, f.format, 72);
            tags.append({path, {QStringLiteral("-Orientation#=%1").arg(orientation), "-Make=Testkamera"}});
        }
    lmktest::WriteExifTags(tags);

    for (const auto &file : tags) {
        const QString &path = file.first;
        const FormatCase &f = *std::find_if(std::begin(kFormats), std::end(kFormats),
                                            [&](const FormatCase &c) { return path.endsWith(c.extension); });
        const TPhotoFile photo = ReadPhotoFile(path);
        EXPECT_TRUE(Near(photo.Picture, upright, f.tolerance)) << path;
        EXPECT_EQ(photo.Picture.Format(), PixelFormat::pf24bit);
        // The data held for the photo now says that it stands upright.
        EXPECT_EQ(photo.Metadata.Orientation(), 1) << path;
        const std::unique_ptr<TExifData> items = photo.Metadata.ExifItems();
        ASSERT_NE(items, nullptr) << path;
        EXPECT_EQ(items->Orientation, std::uint16_t(1)) << path;
        EXPECT_EQ(items->CameraMake, "Testkamera") << path;
    }
}

// A HEIC's own rotation boxes are what every viewer applies; the orientation in its EXIF block
// only repeats them and must not turn the photo a second time.
TEST(PhotoFile, HeifPhotosAreNotTurnedByTheirExifOrientation)
{
    TempFolder folder;
    EncodePngFile(Squares(5, 3), folder.Path("quelle.png"), 72);
    const QString heic = folder.Path("bild.heic");
    lmktest::RunTool("heif-enc", {"-q", "100", folder.Path("quelle.png"), "-o", heic});
    lmktest::WriteExifTags({{heic, {"-Orientation#=6", "-Make=Testkamera"}}});
    ASSERT_EQ(ExiftoolTags(heic).value("EXIF:Orientation").toInt(), 6);

    const TPhotoFile photo = ReadPhotoFile(heic);
    EXPECT_TRUE(lmktest::SamePixels(photo.Picture, DecodeHeifFile(heic)));
    EXPECT_EQ(photo.Metadata.Orientation(), 1);
    const std::unique_ptr<TExifData> items = photo.Metadata.ExifItems();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->CameraMake, "Testkamera");
}

// A JPEG whose EXIF block (APP1) is cut after `keep` bytes of its content, the segment length
// mended so that the rest of the file stays readable.
QByteArray CutExifBlock(QByteArray jpeg, int keep)
{
    const int app1 = jpeg.indexOf(QByteArray("\xFF\xE1", 2));
    const int length = (std::uint8_t(jpeg[app1 + 2]) << 8) | std::uint8_t(jpeg[app1 + 3]);
    jpeg.remove(app1 + 4 + keep, length - 2 - keep);
    jpeg[app1 + 2] = char((keep + 2) >> 8);
    jpeg[app1 + 3] = char((keep + 2) & 0xFF);
    return jpeg;
}

TEST(PhotoFile, OrientationsNoCameraWritesAndDamagedExifKeepTheStoredOrder)
{
    TempFolder folder;
    const Bitmap stored = Squares(3, 2);
    QList<std::pair<QString, QStringList>> tags;
    for (const char *value : {"0", "9", "65535"}) {
        const QString path = folder.Path(QStringLiteral("o%1.jpg").arg(value));
        EncodeJpegFile(stored, path, 100, 72);
        tags.append({path, {QStringLiteral("-Orientation#=%1").arg(value)}});
    }
    const QString whole = folder.Path("whole.jpg");
    EncodeJpegFile(stored, whole, 100, 72);
    tags.append({whole, {"-Orientation#=6", "-Make=Testkamera", "-DateTimeOriginal=2021:07:14 15:30:45"}});
    lmktest::WriteExifTags(tags);
    QStringList paths;
    for (const auto &[path, unused] : tags)
        paths << path;
    paths.removeLast();
    // Cut inside the first directory's entries (which hold the orientation) and inside the
    // block's own header.
    for (const int keep : {6 + 8 + 2 + 5, 6 + 4}) {
        const QString name = QStringLiteral("cut%1.jpg").arg(keep);
        folder.Write(name, CutExifBlock(folder.Read("whole.jpg"), keep));
        paths << folder.Path(name);
    }
    for (const QString &path : paths) {
        const TPhotoFile photo = ReadPhotoFile(path);
        EXPECT_TRUE(Near(photo.Picture, stored, 6)) << path;
        EXPECT_EQ(photo.Metadata.Orientation(), 1) << path;
    }
}

TEST(PhotoFile, PreviewStandsUprightAndNamesTheUprightSize)
{
    TempFolder folder;
    const Bitmap upright = Squares(24, 32);  // 384 × 512
    struct Case { const char *name; Format format; int orientation; };
    for (const Case c : {Case{"gross.jpg", Format::Jpeg, 6}, Case{"gross.png", Format::Png, 8},
                         Case{"klein.jpg", Format::Jpeg, 1}}) {
        const QString path = folder.Path(c.name);
        Encode(StoredAs(upright, c.orientation), path, c.format, 72);
        lmktest::WriteExifTags({{path, {QStringLiteral("-Orientation#=%1").arg(c.orientation)}}});
        const TPhotoPreview preview = ReadPhotoPreview(path, 128);
        EXPECT_EQ(preview.Size, QSize(384, 512)) << c.name;
        ASSERT_EQ(preview.Picture.Width(), 96) << c.name;
        ASSERT_EQ(preview.Picture.Height(), 128) << c.name;
        // Each square is 4 × 4 pixels in the preview; its middle keeps the square's colour.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 24; ++x) {
                const Bgr want = At(upright, x * 16 + 8, y * 16 + 8), got = At(preview.Picture, x * 4 + 2, y * 4 + 2);
                ASSERT_NEAR(got.r, want.r, 12) << c.name << " square " << x << ", " << y;
                ASSERT_NEAR(got.g, want.g, 12) << c.name << " square " << x << ", " << y;
                ASSERT_NEAR(got.b, want.b, 12) << c.name << " square " << x << ", " << y;
            }
    }
    EXPECT_TRUE(ReadPhotoPreview(folder.Path("fehlt.jpg"), 128).Picture.Empty());
    folder.Write("kaputt.jpg", "kein Bild");
    EXPECT_TRUE(ReadPhotoPreview(folder.Path("kaputt.jpg"), 128).Picture.Empty());
    EXPECT_TRUE(ReadPhotoPreview(folder.Root(), 128).Picture.Empty());
}

TEST(PhotoMetadata, SavingKeepsThePhotosTagsAndDescribesTheSavedPicture)
{
    TempFolder folder;
    // A camera photo lying on its side, with a preview picture of the stored (landscape) pixels.
    const QString source = folder.Path("kamera.jpg");
    EncodeJpegFile(StoredAs(Squares(12, 16), 6), source, 95, 72);
    const QString oldThumbnail = folder.Path("vorschau.jpg");
    EncodeJpegFile(Noise(40, 30, PixelFormat::pf24bit), oldThumbnail, 90, 72);
    lmktest::WriteExifTags({{source,
                             {"-Orientation#=6", "-Make=Testkamera", "-Model=Modell 7", "-LensModel=Objektiv 35",
                              "-DateTimeOriginal=2021:07:14 15:30:45", "-ExposureTime=1/250", "-FNumber=5.6",
                              "-GPSLatitude=48.137", "-GPSLatitudeRef=N", "-GPSLongitude=11.575",
                              "-GPSLongitudeRef=E", "-ImageDescription=Marienplatz", "-ExifImageWidth=256",
                              "-ExifImageHeight=192", "-XMP-dc:Title=Sommer", "-ThumbnailImage<=" + oldThumbnail}}});
    const TPhotoFile photo = ReadPhotoFile(source);
    ASSERT_EQ(photo.Picture.Width(), 192);
    ASSERT_EQ(photo.Picture.Height(), 256);

    for (const FormatCase &f : kFormats) {
        SCOPED_TRACE(f.extension);
        const QString saved = folder.Path(QStringLiteral("gespeichert.%1").arg(f.extension));
        Encode(photo.Picture, saved, f.format, 300);
        photo.Metadata.WriteInto(saved, photo.Picture, 300);

        const QJsonObject tags = ExiftoolTags(saved);
        EXPECT_EQ(tags["EXIF:Make"].toString(), "Testkamera");
        EXPECT_EQ(tags["EXIF:Model"].toString(), "Modell 7");
        EXPECT_EQ(tags["EXIF:LensModel"].toString(), "Objektiv 35");
        EXPECT_EQ(tags["EXIF:DateTimeOriginal"].toString(), "2021:07:14 15:30:45");
        EXPECT_DOUBLE_EQ(tags["EXIF:ExposureTime"].toDouble(), 0.004);
        EXPECT_DOUBLE_EQ(tags["EXIF:FNumber"].toDouble(), 5.6);
        EXPECT_NEAR(tags["Composite:GPSLatitude"].toDouble(), 48.137, 1e-6);
        EXPECT_NEAR(tags["Composite:GPSLongitude"].toDouble(), 11.575, 1e-6);
        EXPECT_EQ(tags["EXIF:ImageDescription"].toString(), "Marienplatz");
        EXPECT_EQ(tags["XMP:Title"].toString(), "Sommer");
        EXPECT_EQ(tags["EXIF:Orientation"].toInt(), 1);
        EXPECT_EQ(tags["EXIF:ExifImageWidth"].toInt(), 192);
        EXPECT_EQ(tags["EXIF:ExifImageHeight"].toInt(), 256);
        EXPECT_EQ(tags["EXIF:XResolution"].toInt(), 300);
        EXPECT_EQ(tags["EXIF:YResolution"].toInt(), 300);
        EXPECT_EQ(tags["EXIF:ResolutionUnit"].toInt(), 2);
        // The old preview showed the picture lying on its side: it is replaced or gone.
        if (f.format == Format::Jpeg) {
            QProcess exiftool;
            exiftool.start(QStringLiteral("exiftool"), {"-b", "-ThumbnailImage", saved});
            ASSERT_TRUE(exiftool.waitForFinished());
            const QByteArray bytes = exiftool.readAllStandardOutput();
            const Bitmap preview = DecodeJpeg(bytes);
            EXPECT_EQ(preview.Width(), 120);
            EXPECT_EQ(preview.Height(), 160);
        } else {
            EXPECT_FALSE(tags.contains("EXIF:ThumbnailImage"));
        }
        // The pixels and the file's own structure are untouched: our reader and ImageMagick
        // read one page of the saved size.
        EXPECT_TRUE(Near(ReadPhotoFile(saved).Picture, photo.Picture, f.tolerance == 0 ? 0 : 8));
        EXPECT_EQ(RunTool("identify", {"-format", "%w %h,", saved}), "192 256,");
    }
}

TEST(PhotoMetadata, AFileThatCannotTakeTheDataIsRefusedWithAReason)
{
    TempFolder folder;
    const QString source = folder.Path("kamera.jpg");
    EncodeJpegFile(Squares(2, 2), source, 95, 72);
    lmktest::WriteExifTags({{source, {"-Make=Testkamera"}}});
    const TPhotoMetadata metadata = ReadPhotoFile(source).Metadata;
    ASSERT_TRUE(metadata.HasExif());
    const Bitmap picture = Squares(2, 2);
    EncodeBmpFile(picture, folder.Path("bild.bmp"), 72);
    folder.Write("kaputt.jpg", "kein Bild");
    for (const char *name : {"bild.bmp", "kaputt.jpg", "fehlt.png"}) {
        try {
            metadata.WriteInto(folder.Path(name), picture, 72);
            ADD_FAILURE() << name << " taken";
        } catch (const PictureFileError &error) {
            EXPECT_NE(std::string(error.what()).size(), 0u) << name;
        }
    }
}

TEST(PhotoMetadata, PhotoWithoutMetadataIsSavedWithout)
{
    TempFolder folder;
    const Bitmap upright = Squares(3, 2);
    // A JPEG without EXIF data, a TIFF with nothing but a TIFF's own tags, and a JPEG whose EXIF
    // data is only the orientation that opening has carried out.
    EncodeJpegFile(upright, folder.Path("ohne.jpg"), 95, 72);
    EncodeTiffFile(upright, folder.Path("ohne.tif"), 72);
    EncodeJpegFile(StoredAs(upright, 8), folder.Path("nur-lage.jpg"), 100, 72);
    lmktest::WriteExifTags({{folder.Path("nur-lage.jpg"), {"-Orientation#=8"}}});
    for (const char *source : {"ohne.jpg", "ohne.tif", "nur-lage.jpg"}) {
        SCOPED_TRACE(source);
        const TPhotoFile photo = ReadPhotoFile(folder.Path(source));
        EXPECT_TRUE(Near(photo.Picture, upright, 6));
        EXPECT_TRUE(photo.Metadata.Empty());
        EXPECT_EQ(photo.Metadata.ExifItems(), nullptr);
        for (const FormatCase &f : kFormats) {
            const QString saved = folder.Path(QStringLiteral("gespeichert.%1").arg(f.extension));
            Encode(photo.Picture, saved, f.format, 300);
            photo.Metadata.WriteInto(saved, photo.Picture, 300);
            const QString exif = RunTool(QStringLiteral("exiftool"), {"-s", "-EXIF:ExifVersion", "-EXIF:Make",
                                                                      "-EXIF:ExifImageWidth", "-XMP:all", saved});
            EXPECT_EQ(exif, "") << f.extension;
            if (f.format == Format::Jpeg) {
                EXPECT_FALSE(ExiftoolTags(saved).contains("EXIF:Orientation"));
            }
        }
    }
}
