// SPDX-License-Identifier: GPL-3.0-or-later
// The EXIF reader: the items the EXIF window shows, read from JPEG files that exiftool writes,
// and damaged EXIF blocks that must give no (or partial) data without failing.
#include "imaging/ExifData.h"
#include "imaging/PictureFiles.h"
#include "tests/support/TestFiles.h"

#include <QImage>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using namespace lmk;
using lmktest::ExifJpeg;
using lmktest::TempFolder;

// GoogleTest prints dates as cameras write them.
namespace lmk {
// Prints as year:month:day hour:minute:second.millisecond with zero padding, e.g. 2024:05:17
// 14:03:09.250, so a failed comparison of two TExifDateTime values shows readable numbers instead
// of raw bytes.
inline void PrintTo(const TExifDateTime &t, std::ostream *out)
{
    *out << QStringLiteral("%1:%2:%3 %4:%5:%6.%7")
                .arg(t.Year, 4, 10, QChar('0')).arg(t.Month, 2, 10, QChar('0')).arg(t.Day, 2, 10, QChar('0'))
                .arg(t.Hour, 2, 10, QChar('0')).arg(t.Minute, 2, 10, QChar('0')).arg(t.Second, 2, 10, QChar('0'))
                .arg(t.Millisecond, 3, 10, QChar('0')).toStdString();
}
}  // namespace lmk

namespace {

// Turns the Qt path into the local 8-bit file-name encoding, because ReadFromFile takes a
// std::string; a null result means the reader found no EXIF data.
std::unique_ptr<TExifData> ReadExif(const QString &path) { return TExifData::ReadFromFile(QFile::encodeName(path).toStdString()); }

QByteArray Bytes(const std::vector<std::uint8_t> &bytes)
{
    // Copies the preview bytes into a QByteArray so they compare directly with what
    // TempFolder::Read returns.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Writes 18 tags and checks each of them. The rationals keep the form they were written in (56/10
// is not reduced), and both 300 and 72/1 read as n/1. SubSecTime 25 is a decimal fraction of a
// second, so it becomes 250 ms. Flash 25 is 0x19: bits 3 and 4 are set, which gives Automatic.
TEST(ExifReader, ReadsEveryItemTheWindowShows)
{
    TempFolder folder;
    const QString path = ExifJpeg(folder, "kamera.jpg",
                                  {"-Make=Testkamera AG", "-Model=TK 1", "-Software=Firmware 1.0",
                                   "-LensMake=Optikwerk", "-LensModel=50 mm F1.4",
                                   "-ModifyDate=2024:05:17 14:03:09", "-SubSecTime=25", "-ExposureTime=1/125",
                                   "-FNumber=56/10", "-FocalLength=50/1", "-FocalLengthIn35mmFormat=75", "-EXIF:Flash#=25",
                                   "-ExposureCompensation=-1/3", "-ExifImageWidth=6000", "-ExifImageHeight=4000",
                                   "-XResolution=300", "-YResolution=72/1", "-ColorSpace#=2"});
    const std::unique_ptr<TExifData> exif = ReadExif(path);
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(exif->CameraMake, "Testkamera AG");
    EXPECT_EQ(exif->CameraModel, "TK 1");
    EXPECT_EQ(exif->Software, "Firmware 1.0");
    EXPECT_EQ(exif->LensMake, "Optikwerk");
    EXPECT_EQ(exif->LensModel, "50 mm F1.4");
    EXPECT_EQ(exif->DateTime, (TExifDateTime{2024, 5, 17, 14, 3, 9, 250}));
    EXPECT_EQ(exif->ExposureTime, (TExifRational{1, 125}));
    EXPECT_EQ(exif->FNumber, (TExifRational{56, 10}));
    EXPECT_EQ(exif->FocalLength, (TExifRational{50, 1}));
    EXPECT_EQ(exif->FocalLengthIn35mm, std::uint16_t(75));
    EXPECT_EQ(exif->FlashMode, TExifFlashMode::Automatic);
    EXPECT_EQ(exif->ExposureBias, (TExifSRational{-1, 3}));
    EXPECT_EQ(exif->PixelWidth, 6000u);
    EXPECT_EQ(exif->PixelHeight, 4000u);
    EXPECT_EQ(exif->XResolution, (TExifRational{300, 1}));
    EXPECT_EQ(exif->YResolution, (TExifRational{72, 1}));
    EXPECT_EQ(exif->ColorSpace, std::uint16_t(2));
    // No preview was written, so the thumbnail must stay empty.
    EXPECT_TRUE(exif->Thumbnail.empty());
    // At least rather than exactly, because the count may include tags beyond the 18 given here.
    EXPECT_GE(exif->TagCount, 18);
}

// A file with only the make: every other item must read as empty or absent, and the flash mode
// must be NotStated rather than some default mode.
TEST(ExifReader, MissingTagsStayMissing)
{
    TempFolder folder;
    const std::unique_ptr<TExifData> exif = ReadExif(ExifJpeg(folder, "nur.jpg", {"-Make=Nur Hersteller"}));
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(exif->CameraMake, "Nur Hersteller");
    EXPECT_TRUE(exif->LensMake.empty());
    EXPECT_TRUE(exif->LensModel.empty());
    EXPECT_FALSE(exif->DateTime);
    EXPECT_FALSE(exif->ExposureTime);
    EXPECT_FALSE(exif->FocalLengthIn35mm);
    EXPECT_EQ(exif->FlashMode, TExifFlashMode::NotStated);
    EXPECT_FALSE(exif->ExposureBias);
    EXPECT_FALSE(exif->PixelWidth);
    EXPECT_FALSE(exif->ColorSpace);
}

TEST(ExifReader, FilesWithoutExifGiveNoData)
{
    TempFolder folder;
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::blue);
    ASSERT_TRUE(png.save(folder.Path("bild.png"), "PNG"));
    // Three inputs give null rather than an empty object: a JPEG with no tags written, a PNG, and
    // a path with no file.
    for (const QString &path : {ExifJpeg(folder, "ohne.jpg", {}), folder.Path("bild.png"), folder.Path("fehlt.jpg")})
        EXPECT_EQ(ReadExif(path), nullptr) << path;
}

// Bits 3 and 4 of the flash tag, whatever the other bits say (fired, return light, red eye).
TEST(ExifReader, FlashModeComesFromBitsThreeAndFour)
{
    TempFolder folder;
    // The mode is (flash >> 3) & 3, where 0 is NotStated, 1 ForcedOn, 2 ForcedOff and 3 Automatic.
    // For example, 0x47 has bits 0–2 and 6 set but 3 and 4 clear, so it is NotStated; 0x09 gives
    // 1, which is ForcedOn.
    const std::pair<int, TExifFlashMode> table[] = {
        {0x00, TExifFlashMode::NotStated}, {0x01, TExifFlashMode::NotStated}, {0x09, TExifFlashMode::ForcedOn},
        {0x10, TExifFlashMode::ForcedOff}, {0x18, TExifFlashMode::Automatic}, {0x19, TExifFlashMode::Automatic},
        {0x5F, TExifFlashMode::Automatic}, {0x47, TExifFlashMode::NotStated},
    };
    QList<std::pair<QString, QStringList>> files;
    for (const auto &[flash, mode] : table)
        files.append({QStringLiteral("blitz%1.jpg").arg(flash), {QStringLiteral("-EXIF:Flash#=%1").arg(flash)}});
    // paths[i] is taken to belong to table[i], so the paths must come back in the order the files
    // were given.
    const QStringList paths = lmktest::ExifJpegs(folder, files);
    for (int i = 0; i < int(std::size(table)); ++i) {
        const std::unique_ptr<TExifData> exif = ReadExif(paths[i]);
        ASSERT_NE(exif, nullptr) << table[i].first;
        EXPECT_EQ(exif->FlashMode, table[i].second) << "flash tag " << table[i].first;
    }
}

TEST(ExifReader, DatesTheCalendarDoesNotKnowAreMissing)
{
    TempFolder folder;
    struct Row {
        const char *stored;
        const char *subSeconds;
        std::optional<TExifDateTime> read;
    };
    // Sub-seconds are read as a decimal fraction cut to three digits ("5" gives 500, "1234" gives
    // 123). A non-digit text gives 0 ms and keeps the date. Dates the calendar lacks give no date:
    // 29 February 2023, 1900 (no leap year, unlike 2000), 31 April, hour 24, minute 60, the
    // all-zero date and plain text.
    const Row table[] = {
        {"2024:05:17 00:00:00", "", TExifDateTime{2024, 5, 17, 0, 0, 0, 0}},
        {"2024:05:17 00:00:00", "5", TExifDateTime{2024, 5, 17, 0, 0, 0, 500}},
        {"2024:05:17 23:59:59", "1234", TExifDateTime{2024, 5, 17, 23, 59, 59, 123}},
        {"2024:03:31 02:30:00", "", TExifDateTime{2024, 3, 31, 2, 30, 0, 0}},  // no daylight-saving gap
        {"2024:02:29 12:00:00", "x5", TExifDateTime{2024, 2, 29, 12, 0, 0, 0}},
        {"2000:02:29 12:00:00", "", TExifDateTime{2000, 2, 29, 12, 0, 0, 0}},
        {"0000:00:00 00:00:00", "", std::nullopt},
        {"2023:02:29 10:00:00", "", std::nullopt},
        {"1900:02:29 10:00:00", "", std::nullopt},
        {"2023:04:31 10:00:00", "", std::nullopt},
        {"2023:12:01 24:00:00", "", std::nullopt},
        {"2023:12:01 10:60:00", "", std::nullopt},
        {"gestern", "", std::nullopt},
    };
    QList<std::pair<QString, QStringList>> files;
    for (const Row &row : table) {
        // The make gives each file one readable tag, so the reader still returns an object where
        // the date is rejected, and the assertion below can test the date alone.
        QStringList tags{QStringLiteral("-ModifyDate=%1").arg(QString::fromLatin1(row.stored)), "-Make=X"};
        if (*row.subSeconds)
            tags << QStringLiteral("-SubSecTime=%1").arg(QString::fromLatin1(row.subSeconds));
        // The name is numbered by the list's current size, so each row gets a file of its own.
        files.append({QStringLiteral("d%1.jpg").arg(files.size()), tags});
    }
    const QStringList paths = lmktest::ExifJpegs(folder, files);
    for (int i = 0; i < int(std::size(table)); ++i) {
        const std::unique_ptr<TExifData> exif = ReadExif(paths[i]);
        ASSERT_NE(exif, nullptr) << table[i].stored;
        EXPECT_EQ(exif->DateTime, table[i].read) << table[i].stored << " " << table[i].subSeconds;
    }
}

// The 35-mm value follows from the sensor's diagonal when the camera left its tag out.
TEST(ExifReader, The35mmFocalLengthIsDerivedFromTheFocalPlane)
{
    struct Row {
        TExifRational focal;
        std::uint32_t w, h;
        TExifRational planeX, planeY;
        int unit;
        std::optional<std::uint16_t> derived;
    };
    // Units: 2 is inch, 3 centimetre, 4 millimetre and 5 micrometre. For 500/3 px/mm, 6000 ÷ 166.7
    // = 36 mm and 4000 ÷ 166.7 = 24 mm: a full frame, factor 1. 127000/30 px/inch is 4233.3 ÷
    // 25.4, again 166.7 px/mm. At 250 px/mm the sensor is 24 × 16 mm, so 50 × 1.5 = 75. At 2500/3
    // px/mm it is 7.2 mm wide, so 18 × 5 = 90.
    const Row table[] = {
        // a full 36 × 24 mm sensor of 6000 × 4000 pixels: the focal length itself
        {{50, 1}, 6000, 4000, {500, 3}, {500, 3}, 4, 50},
        // the same in pixels per centimetre and per inch
        {{50, 1}, 6000, 4000, {5000, 3}, {5000, 3}, 3, 50},
        {{50, 1}, 6000, 4000, {127000, 30}, {127000, 30}, 2, 50},
        // a 24 × 16 mm sensor: one and a half times
        {{50, 1}, 6000, 4000, {250, 1}, {250, 1}, 4, 75},
        {{50, 1}, 6000, 4000, {1, 6}, {1, 6}, 5, 50},
        // a 7.2 × 4.8 mm sensor: five times
        {{18, 1}, 6000, 4000, {2500, 3}, {2500, 3}, 4, 90},
        // incomplete or absurd inputs give nothing
        {{50, 0}, 6000, 4000, {250, 1}, {250, 1}, 4, std::nullopt},
        {{50, 1}, 6000, 4000, {0, 1}, {250, 1}, 4, std::nullopt},
        {{50, 1}, 6000, 4000, {250, 0}, {250, 1}, 4, std::nullopt},
        {{50, 1}, 0, 4000, {250, 1}, {250, 1}, 4, std::nullopt},
        {{50, 1}, 6000, 4000, {250, 1}, {250, 1}, 1, std::nullopt},
        {{50, 1}, 1, 1, {4000000000u, 1}, {4000000000u, 1}, 4, std::nullopt},
        {{0, 1}, 6000, 4000, {250, 1}, {250, 1}, 4, std::nullopt},
    };
    // Each row goes straight through the pure function; the message names the focal length and
    // unit, since the rows carry no names.
    for (const Row &row : table)
        EXPECT_EQ(Derived35mmFocalLength(row.focal, row.w, row.h, row.planeX, row.planeY, row.unit), row.derived)
            << row.focal.Numerator << "/" << row.focal.Denominator << " unit " << row.unit;

    TempFolder folder;
    // The 24 × 16 mm row again, this time through the reader: no 35-mm tag is written, so 75 can
    // only come from the derivation.
    const std::unique_ptr<TExifData> exif = ReadExif(
        ExifJpeg(folder, "ebene.jpg",
                 {"-FocalLength=50/1", "-ExifImageWidth=6000", "-ExifImageHeight=4000", "-FocalPlaneXResolution=250",
                  "-FocalPlaneYResolution=250", "-FocalPlaneResolutionUnit#=4"}));
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(exif->FocalLengthIn35mm, std::uint16_t(75));
}

TEST(ExifReader, ThePreviewIsTheStoredJpegOfTheSecondDirectory)
{
    TempFolder folder;
    QImage thumb(32, 24, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    ASSERT_TRUE(thumb.save(folder.Path("vorschau.jpg"), "JPG"));
    const QString path =
        ExifJpeg(folder, "mitvorschau.jpg", {"-Make=X", "-ThumbnailImage<=" + folder.Path("vorschau.jpg")});
    const std::unique_ptr<TExifData> exif = ReadExif(path);
    ASSERT_NE(exif, nullptr);
    // The preview must come out byte for byte as the stored JPEG, not decoded or re-encoded.
    EXPECT_EQ(Bytes(exif->Thumbnail), folder.Read("vorschau.jpg"));
}

// --- damaged EXIF blocks --------------------------------------------------------------------

// The places inside a JPEG file's EXIF block that the damage table changes.
class TExifLayout {
public:
    // Keeps a reference to the caller's bytes and finds three things: the first two-byte marker,
    // the TIFF data that starts right after the six-byte identifier, and the byte order ("MM"
    // means big-endian, anything else little-endian).
    explicit TExifLayout(QByteArray &file) : FFile(file)
    {
        FApp1 = file.indexOf(QByteArray("\xFF\xE1", 2));
        FTiff = file.indexOf(QByteArray("Exif\0\0", 6)) + 6;
        FBigEndian = file.mid(FTiff, 2) == "MM";
    }
    int Tiff() const { return FTiff; }
    // TIFF bytes 4–7 hold the first directory's offset, counted from the start of the TIFF data.
    int Ifd0() const { return FTiff + int(U32(FTiff + 4)); }
    // A directory is a 2-byte entry count and 12 bytes per entry, followed by the 4-byte offset of
    // the next directory. For example, 5 entries at Ifd0 put that offset at Ifd0 + 62.
    int NextOfIfd0() const { return Ifd0() + 2 + 12 * U16(Ifd0()); }
    // The second directory, which holds the preview, reached through that next offset.
    int Ifd1() const { return FTiff + int(U32(NextOfIfd0())); }
    // The position of the entry of `tag` in the directory at `ifd`.
    int Entry(int ifd, int tag) const
    {
        // Compares each entry's first two bytes with the tag. The entry's count is at +4 and its
        // value or offset at +8. If the tag is missing, the test is marked failed but goes on, and
        // the directory start is returned so the caller still gets a position inside the block.
        for (int i = 0; i < int(U16(ifd)); ++i)
            if (int(U16(ifd + 2 + 12 * i)) == tag)
                return ifd + 2 + 12 * i;
        ADD_FAILURE() << "no tag " << tag;
        return ifd;
    }
    std::uint32_t U16(int at) const { return Read(at, 2); }
    std::uint32_t U32(int at) const { return Read(at, 4); }
    void SetU16(int at, std::uint32_t v) { Write(at, 2, v); }
    void SetU32(int at, std::uint32_t v) { Write(at, 4, v); }
    // Cuts the EXIF segment's contents off after `keep` bytes of its TIFF data and corrects the
    // segment length, so the JPEG around it stays whole.
    void CutAfter(int keep)
    {
        // The segment length is always big-endian, whatever the TIFF byte order, and it counts its
        // own two bytes, so the segment ends at FApp1 + 2 + length.
        const int length = int(std::uint8_t(FFile[FApp1 + 2])) << 8 | std::uint8_t(FFile[FApp1 + 3]);
        const int end = FApp1 + 2 + length;
        FFile.remove(FTiff + keep, end - (FTiff + keep));
        // For example, with FApp1 = 2, FTiff = 12 and keep = 26, the bytes up to 38 remain and the
        // new length is 38 − 4 = 34.
        const int newLength = FTiff + keep - (FApp1 + 2);
        FFile[FApp1 + 2] = char(newLength >> 8);
        FFile[FApp1 + 3] = char(newLength & 0xFF);
    }

private:
    // Builds the value most significant byte first: big-endian takes the bytes in order,
    // little-endian from the last byte back, so little-endian 34 12 reads as 0x1234.
    std::uint32_t Read(int at, int n) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t byte = std::uint8_t(FFile[at + (FBigEndian ? i : n - 1 - i)]);
            v = v << 8 | byte;
        }
        return v;
    }
    void Write(int at, int n, std::uint32_t v)
    {
        // Byte i holds bits 8i to 8i+7; it goes to at + i for little-endian and to at + n − 1 − i
        // for big-endian, the mirror of Read.
        for (int i = 0; i < n; ++i)
            FFile[at + (FBigEndian ? n - 1 - i : i)] = char(v >> (8 * i));
    }
    // Edits change the caller's array, which must outlive the layout.
    QByteArray &FFile;
    int FApp1 = 0, FTiff = 0;
    bool FBigEndian = false;
};

// An offset far past the end of any test file, yet still positive when read as a signed 32-bit
// value.
constexpr std::uint32_t kFarAway = 0x7FFFFFF0;
constexpr int kTagMake = 0x010F;
constexpr int kTagExifDirectory = 0x8769;
constexpr int kTagPreviewStart = 0x0201;

TEST(ExifReader, DamagedBlocksGiveWhatCanBeReadAndTheJpegStillDecodes)
{
    TempFolder folder;
    QImage thumb(16, 12, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    ASSERT_TRUE(thumb.save(folder.Path("t.jpg"), "JPG"));
    // The make sits in the first directory, the exposure time in the Exif directory and the
    // preview in the second directory, so each damage row shows which of the three survive.
    const QString path = ExifJpeg(folder, "heil.jpg",
                                  {"-Make=Testkamera AG", "-ExposureTime=1/125", "-ThumbnailImage<=" + folder.Path("t.jpg")});
    const QByteArray whole = folder.Read("heil.jpg");

    // What is left: no EXIF data at all, or the main directory's make, the Exif directory's
    // exposure time and the preview as far as they survive.
    struct Row {
        const char *name;
        std::function<void(TExifLayout &)> damage;
        bool exif;
        const char *make;
        bool exposure;
        bool preview;
    };
    // Damage to the byte order, to the first directory's offset or to its entry count loses
    // everything. Damage to one entry loses only that item. In the circle, the second directory is
    // the first one again, so the preview is lost but the make is kept. The cut leaves the entry
    // count and a single entry.
    const Row table[] = {
        {"unknown byte order", [](TExifLayout &l) { l.SetU16(l.Tiff(), 0x5858); }, false, "", false, false},
        {"first directory beyond the end", [](TExifLayout &l) { l.SetU32(l.Tiff() + 4, kFarAway); }, false, "", false, false},
        {"Exif directory beyond the end",
         [](TExifLayout &l) { l.SetU32(l.Entry(l.Ifd0(), kTagExifDirectory) + 8, kFarAway); }, true, "Testkamera AG",
         false, true},
        {"make text beyond the end", [](TExifLayout &l) { l.SetU32(l.Entry(l.Ifd0(), kTagMake) + 8, kFarAway); }, true,
         "", true, true},
        {"make count overflows", [](TExifLayout &l) { l.SetU32(l.Entry(l.Ifd0(), kTagMake) + 4, 0xFFFFFFFF); }, true, "",
         true, true},
        {"preview beyond the end", [](TExifLayout &l) { l.SetU32(l.Entry(l.Ifd1(), kTagPreviewStart) + 8, kFarAway); },
         true, "Testkamera AG", true, false},
        {"directory chain runs in a circle", [](TExifLayout &l) { l.SetU32(l.NextOfIfd0(), l.Ifd0() - l.Tiff()); }, true,
         "Testkamera AG", true, false},
        {"entry count far beyond the block", [](TExifLayout &l) { l.SetU16(l.Ifd0(), 0xFFFF); }, false, "", false, false},
        {"segment cut inside the first directory", [](TExifLayout &l) { l.CutAfter(l.Ifd0() - l.Tiff() + 2 + 12); },
         true, "", false, false},
    };
    const Bitmap expected = DecodeJpeg(whole);
    for (const Row &row : table) {
        QByteArray damaged = whole;
        TExifLayout layout(damaged);
        row.damage(layout);
        // Catches a damage step that changed nothing, which would test the whole file instead.
        ASSERT_NE(damaged, whole) << row.name;
        folder.Write("kaputt.jpg", damaged);
        // Reading from the file and from memory must give the same result for each damage.
        for (const std::unique_ptr<TExifData> &exif :
             {ReadExif(folder.Path("kaputt.jpg")),
              TExifData::ReadFromBytes(reinterpret_cast<const std::uint8_t *>(damaged.constData()), std::size_t(damaged.size()))}) {
            EXPECT_EQ(exif != nullptr, row.exif) << row.name;
            if (!exif)
                continue;
            EXPECT_EQ(exif->CameraMake, row.make) << row.name;
            EXPECT_EQ(exif->ExposureTime.has_value(), row.exposure) << row.name;
            EXPECT_EQ(!exif->Thumbnail.empty(), row.preview) << row.name;
        }
        // Damage inside the EXIF block must not keep the picture itself from decoding at its full
        // size.
        const Bitmap decoded = DecodeJpeg(damaged);
        EXPECT_EQ(decoded.Width(), expected.Width()) << row.name;
        EXPECT_EQ(decoded.Height(), expected.Height()) << row.name;
    }
}

}  // namespace
