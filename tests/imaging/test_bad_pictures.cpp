// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged, cut-off, oversized, lying and unreadable picture files: every decoder refuses them
// with a PictureFileError that names the file, prints nothing and writes nothing.
#include "imaging/PhotoFile.h"
#include "imaging/PictureFiles.h"
#include "tests/support/DamagedJpeg.h"
#include "tests/support/HeifBoxes.h"
#include "tests/support/IccProfiles.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

using namespace lmk;
using lmktest::JpegClaiming;
using lmktest::JpegCutAfter;
using lmktest::kJpegEnd;
using lmktest::LittleEndian;
using lmktest::PutLittleEndian;
using lmktest::TempFolder;

namespace {

Bitmap Noise(int width, int height)
{
    Bitmap picture(width, height, PixelFormat::pf24bit);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t *p = picture.ScanLine(y);
        for (int i = 0; i < width * 3; ++i) {
            state = state * 1103515245u + 12345u;
            p[i] = std::uint8_t(state >> 24);
        }
    }
    return picture;
}

// Valid files of each format, the material the damaged ones are made from.
struct Samples {
    QByteArray Jpeg, ArithmeticJpeg, Png, Tiff, FaxTiff, CmykTiff, FloatTiff, TiledTiff, Bmp, RleBmp, Gif, Heic, Avif;
};

Samples MakeSamples(const TempFolder &scratch)
{
    const Bitmap picture = Noise(40, 30);
    EncodePngFile(picture, scratch.Path("s.png"), 300);
    EncodeTiffFile(picture, scratch.Path("s.tif"), 300);
    EncodeBmpFile(picture, scratch.Path("s.bmp"), 300);
    lmktest::RunTool("convert", {scratch.Path("s.png"), scratch.Path("s.gif")});
    lmktest::RunTool("cjpeg", {"-arithmetic", "-outfile", scratch.Path("a.jpg"), scratch.Path("s.bmp")});
    lmktest::RunTool("convert", {scratch.Path("s.png"), "-monochrome", "-compress", "Group4", scratch.Path("g4.tif")});
    lmktest::RunTool("convert", {scratch.Path("s.png"), "-colors", "200", "-compress", "RLE", "BMP3:" + scratch.Path("rle.bmp")});
    lmktest::RunTool("convert", {scratch.Path("s.png"), "-colorspace", "CMYK", "-depth", "16", scratch.Path("cmyk.tif")});
    lmktest::RunTool("convert", {scratch.Path("s.png"), "-define", "quantum:format=floating-point", "-depth", "32",
                                 "-compress", "none", scratch.Path("float.tif")});
    lmktest::RunTool("convert", {scratch.Path("s.png"), "-define", "tiff:tile-geometry=16x16", "-compress", "none",
                                 scratch.Path("tiles.tif")});
    lmktest::RunTool("heif-enc", {scratch.Path("s.png"), "-o", scratch.Path("s.heic")});
    lmktest::RunTool("convert", {scratch.Path("s.png"), scratch.Path("s.avif")});
    return {EncodeJpeg(picture, 90, 300), scratch.Read("a.jpg"), scratch.Read("s.png"), scratch.Read("s.tif"),
            scratch.Read("g4.tif"), scratch.Read("cmyk.tif"), scratch.Read("float.tif"), scratch.Read("tiles.tif"),
            EncodeBmp(picture, 300), scratch.Read("rle.bmp"), scratch.Read("s.gif"), scratch.Read("s.heic"),
            scratch.Read("s.avif")};
}

// A size within the program's limit (a 24-bit picture of 732 MiB) that a file of a few hundred
// bytes cannot hold.
constexpr std::uint32_t kClaimedSide = 16000;

QByteArray Half(const QByteArray &bytes) { return bytes.left(bytes.size() / 2); }

void PutBigEndian32(QByteArray &bytes, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (24 - 8 * i));
}

// The sixteen code counts of the first Huffman table all 255: far more codes than exist.
QByteArray JpegWithBadHuffmanTable(QByteArray jpeg)
{
    const qsizetype at = lmktest::JpegMarkerAt(jpeg, char(0xC4));
    for (int i = 0; i < 16; ++i)
        jpeg[at + 5 + i] = char(0xFF);
    return jpeg;
}

// 60000 x 60000 in the frame header: within libjpeg's limit of 65500, far beyond memory.
QByteArray JpegOfHugeSize(QByteArray jpeg) { return JpegClaiming(std::move(jpeg), 60000); }


// One byte of the compressed pixels flipped: the compressed stream and the chunk's checksum
// no longer match.
QByteArray PngWithFlippedByte(QByteArray png)
{
    const qsizetype at = png.indexOf("IDAT") + 4 + 10;
    png[at] = char(~png[at]);
    return png;
}

// side x side in the header, with a correct checksum so only the size is wrong.
QByteArray PngClaiming(QByteArray png, std::uint32_t side)
{
    PutBigEndian32(png, 16, side);
    PutBigEndian32(png, 20, side);
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(png.constData() + 12), 4 + 13);
    PutBigEndian32(png, 29, std::uint32_t(crc));
    return png;
}

QByteArray PngOfHugeSize(QByteArray png) { return PngClaiming(std::move(png), 100000); }

// The signature and the header chunk, nothing after them.
QByteArray PngCutAfterHeader(const QByteArray &png)
{
    constexpr int kSignatureBytes = 8, kHeaderChunkBytes = 4 + 4 + 13 + 4;
    return png.left(kSignatureBytes + kHeaderChunkBytes);
}

QByteArray TiffWithBadDirectoryOffset(QByteArray tiff)
{
    PutLittleEndian(tiff, 4, 0xFFFFFFF0u, 4);
    return tiff;
}

// ImageWidth, ImageLength and RowsPerStrip entries of the first directory rewritten as 32-bit
// side: one strip holds the whole claimed picture.
QByteArray TiffClaiming(QByteArray tiff, std::uint32_t side)
{
    constexpr std::uint32_t kImageWidth = 256, kImageLength = 257, kRowsPerStrip = 278, kLong = 4;
    const std::uint32_t directory = LittleEndian(tiff, 4, 4);
    const std::uint32_t entries = LittleEndian(tiff, directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 2 + 12 * i;
        const std::uint32_t tag = LittleEndian(tiff, entry, 2);
        if (tag == kImageWidth || tag == kImageLength || tag == kRowsPerStrip) {
            PutLittleEndian(tiff, entry + 2, kLong, 2);
            PutLittleEndian(tiff, entry + 4, 1, 4);
            PutLittleEndian(tiff, entry + 8, side, 4);
        }
    }
    return tiff;
}

QByteArray TiffOfHugeSize(QByteArray tiff) { return TiffClaiming(std::move(tiff), 100000); }

QByteArray BmpWithSevenBitPixels(QByteArray bmp)
{
    PutLittleEndian(bmp, 28, 7, 2);
    return bmp;
}

QByteArray BmpWithSize(QByteArray bmp, std::uint32_t width, std::uint32_t height)
{
    PutLittleEndian(bmp, 18, width, 4);
    PutLittleEndian(bmp, 22, height, 4);
    return bmp;
}

// The first code of the run-length coded pixels made a run of 255 pixels, far beyond the row.
QByteArray BmpWithLongRun(QByteArray bmp)
{
    bmp[LittleEndian(bmp, 10, 4)] = char(255);
    return bmp;
}

// The logical screen and the first picture in it claim side x side pixels.
QByteArray GifClaiming(QByteArray gif, std::uint32_t side)
{
    constexpr qsizetype kScreenAt = 6, kPackedAt = 10, kTableAt = 13;
    PutLittleEndian(gif, kScreenAt, side, 2);
    PutLittleEndian(gif, kScreenAt + 2, side, 2);
    const auto packed = std::uint8_t(gif[kPackedAt]);
    const qsizetype tableBytes = (packed & 0x80) ? 3 * (2 << (packed & 7)) : 0;
    const qsizetype descriptor = gif.indexOf(',', kTableAt + tableBytes);  // image separator
    PutLittleEndian(gif, descriptor + 5, side, 2);
    PutLittleEndian(gif, descriptor + 7, side, 2);
    return gif;
}

QByteArray GifOfHugeSize(QByteArray gif) { return GifClaiming(std::move(gif), 0xFFFF); }

// The primary item points to an item the file does not have.
QByteArray HeicWithoutItsPicture(const QByteArray &heic) { return lmktest::HeifWithPrimaryItem(heic, 0x7F7F); }

// The compressed pixels cut off after a few bytes, the item locations unchanged.
QByteArray HeicWithPixelsCutShort(const QByteArray &heic)
{
    return heic.left(lmktest::FindHeifBox(heic, {"mdat"}).ChildrenAt() + 16);
}

// Small files of every format claiming kClaimedSide x kClaimedSide pixels: cut right after a
// header, or whole but with far too little data. Each must be refused before its picture is
// decoded into memory.
struct HugeClaim {
    const char *Name;
    std::function<QByteArray(const Samples &)> Content;
    const char *Reason;
};
const HugeClaim kHugeClaims[] = {
    {"kopf-16000.jpg", [](const Samples &s) { return JpegCutAfter(JpegClaiming(s.Jpeg, kClaimedSide), char(0xC0)); },
     "Premature end of JPEG file"},
    {"scan-16000.jpg", [](const Samples &s) { return JpegCutAfter(JpegClaiming(s.Jpeg, kClaimedSide), char(0xDA)); },
     "JPEG-Daten sind unvollständig"},
    {"scan-16000-ende.jpg",
     [](const Samples &s) { return JpegCutAfter(JpegClaiming(s.Jpeg, kClaimedSide), char(0xDA)) + kJpegEnd; },
     "JPEG-Daten sind unvollständig"},
    {"arithmetisch-16000.jpg",
     [](const Samples &s) { return JpegCutAfter(JpegClaiming(s.ArithmeticJpeg, kClaimedSide), char(0xDA)); },
     "Premature end of JPEG file"},
    {"kopf-16000.png", [](const Samples &s) { return PngCutAfterHeader(PngClaiming(s.Png, kClaimedSide)); },
     "unvollständig"},
    {"daten-16000.png", [](const Samples &s) { return PngClaiming(s.Png, kClaimedSide); }, "unvollständig"},
    {"16000.tif", [](const Samples &s) { return TiffClaiming(s.Tiff, kClaimedSide); }, "unvollständig"},
    {"fax-16000.tif", [](const Samples &s) { return TiffClaiming(s.FaxTiff, kClaimedSide); }, "unvollständig"},
    {"kacheln-16000.tif", [](const Samples &s) { return TiffClaiming(s.TiledTiff, kClaimedSide); }, ""},
    {"float-16000.tif", [](const Samples &s) { return TiffClaiming(s.FloatTiff, kClaimedSide); }, "unvollständig"},
    {"16000.bmp", [](const Samples &s) { return BmpWithSize(s.Bmp, kClaimedSide, kClaimedSide); }, "unvollständig"},
    // Cut off before its end code: the runs stop after a few rows.
    {"rle-16000.bmp", [](const Samples &s) { return BmpWithSize(Half(s.RleBmp), kClaimedSide, kClaimedSide); },
     "unvollständig"},
    {"16000.gif", [](const Samples &s) { return GifClaiming(s.Gif, kClaimedSide); }, ""},
    // The tiles' canvas claims the size, the picture itself keeps its own.
    {"kachel-16000.heic", [](const Samples &s) { return lmktest::HeifGridClaiming(s.Heic, kClaimedSide, kClaimedSide); },
     "Security limit"},
};

// Everything the process writes to its standard error while the object lives.
class StderrCapture {
public:
    explicit StderrCapture(const QString &fileName) : FFileName(fileName)
    {
        std::fflush(stderr);
        FSaved = dup(STDERR_FILENO);
        const int fd = open(fileName.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StderrCapture() { Restore(); }
    QByteArray Finish()
    {
        Restore();
        QFile f(FFileName);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    void Restore()
    {
        if (FSaved < 0)
            return;
        std::fflush(stderr);
        dup2(FSaved, STDERR_FILENO);
        close(FSaved);
        FSaved = -1;
    }
    QString FFileName;
    int FSaved = -1;
};

using Decoder = Bitmap (*)(const QString &);

}  // namespace

TEST(BadPictures, EveryDecoderRefusesDamagedInputQuietly)
{
    enum class Make { Bytes, Folder, Unreadable, Missing };
    struct Case {
        const char *Name;  // file name; its extension chooses DecodeByExtension's decoder
        Make Kind;
        std::function<QByteArray(const Samples &)> Content;
        // The content is a valid picture under another name: only the decoder the extension
        // names must refuse it, not every decoder.
        bool ValidElsewhere = false;
        const char *Reason = "";  // part of the message that shows why
    };
    const auto none = [](const Samples &) { return QByteArray(); };
    const Case cases[] = {
        {"halb.jpg", Make::Bytes, [](const Samples &s) { return Half(s.Jpeg); }, false, "Premature end"},
        // The compressed pixels are missing; with the end marker libjpeg would decode grey.
        {"scan-kopf.jpg", Make::Bytes, [](const Samples &s) { return JpegCutAfter(s.Jpeg, char(0xDA)); }, false,
         "Premature end of JPEG file"},
        {"scan-kopf-ende.jpg", Make::Bytes, [](const Samples &s) { return JpegCutAfter(s.Jpeg, char(0xDA)) + kJpegEnd; },
         false, "premature end of data segment"},
        {"arithmetisch-halb.jpg", Make::Bytes, [](const Samples &s) { return Half(s.ArithmeticJpeg); }, false,
         "Premature end of JPEG file"},
        {"ohne-ende.jpg", Make::Bytes, [](const Samples &s) { return s.Jpeg.chopped(2); }, false, "Premature end"},
        {"huffman.jpg", Make::Bytes, [](const Samples &s) { return JpegWithBadHuffmanTable(s.Jpeg); }, false, "Huffman"},
        {"riesig.jpg", Make::Bytes, [](const Samples &s) { return JpegOfHugeSize(s.Jpeg); }, false, "60000 × 60000"},
        {"halb.png", Make::Bytes, [](const Samples &s) { return Half(s.Png); }, false, "unvollständig"},
        {"gekippt.png", Make::Bytes, [](const Samples &s) { return PngWithFlippedByte(s.Png); }, false, "IDAT"},
        {"riesig.png", Make::Bytes, [](const Samples &s) { return PngOfHugeSize(s.Png); }, false, "100000 × 100000"},
        {"halb.tif", Make::Bytes, [](const Samples &s) { return Half(s.Tiff); }, false},
        {"halb-cmyk.tif", Make::Bytes, [](const Samples &s) { return Half(s.CmykTiff); }, false},
        {"halb-float.tif", Make::Bytes, [](const Samples &s) { return Half(s.FloatTiff); }, false},
        {"halb-kacheln.tif", Make::Bytes, [](const Samples &s) { return Half(s.TiledTiff); }, false},
        {"verzeichnis.tif", Make::Bytes, [](const Samples &s) { return TiffWithBadDirectoryOffset(s.Tiff); }, false},
        {"riesig.tiff", Make::Bytes, [](const Samples &s) { return TiffOfHugeSize(s.Tiff); }, false, "100000 × 100000"},
        {"halb.bmp", Make::Bytes, [](const Samples &s) { return Half(s.Bmp); }, false, "unvollständig"},
        {"halb-rle.bmp", Make::Bytes, [](const Samples &s) { return Half(s.RleBmp); }, false, "unvollständig"},
        {"lauf.bmp", Make::Bytes, [](const Samples &s) { return BmpWithLongRun(s.RleBmp); }, false, "Zeilenende"},
        {"siebenbit.bmp", Make::Bytes, [](const Samples &s) { return BmpWithSevenBitPixels(s.Bmp); }, false, "7 Bit"},
        {"riesig.bmp", Make::Bytes, [](const Samples &s) { return BmpWithSize(s.Bmp, 100000, 100000); }, false, "100000 × 100000"},
        {"schmal.bmp", Make::Bytes, [](const Samples &s) { return BmpWithSize(s.Bmp, 0, 30); }, false, "0 × 30"},
        {"riesig.gif", Make::Bytes, [](const Samples &s) { return GifOfHugeSize(s.Gif); }, false},
        {"halb.gif", Make::Bytes, [](const Samples &s) { return s.Gif.left(20); }, false},
        {"halb.heic", Make::Bytes, [](const Samples &s) { return Half(s.Heic); }, false, "HEIF"},
        {"pixel-fehlen.heic", Make::Bytes, [](const Samples &s) { return HeicWithPixelsCutShort(s.Heic); }, false, "HEIF"},
        // Found by fuzzing: AV1 decoders complained on the standard error and lost a buffer.
        {"ohne-daten.avif", Make::Bytes, [](const Samples &s) { return lmktest::HeifWithoutItemData(s.Avif); }, false,
         "HEIF"},
        {"ohne-daten.heic", Make::Bytes, [](const Samples &s) { return lmktest::HeifWithoutItemData(s.Heic); }, false,
         "HEIF"},
        {"ohne-bild.heic", Make::Bytes, [](const Samples &s) { return HeicWithoutItsPicture(s.Heic); }, false,
         "non-existing"},
        // Beyond the program's limit: refused from the size property alone, before decoding.
        {"riesig.heic", Make::Bytes, [](const Samples &s) { return lmktest::HeifClaiming(s.Heic, 30000, 30000); },
         false, "30000 × 30000"},
        {"leer.jpg", Make::Bytes, none, false, "leer"},
        {"leer.png", Make::Bytes, none, false, "leer"},
        {"leer.tif", Make::Bytes, none, false, "leer"},
        {"leer.bmp", Make::Bytes, none, false, "leer"},
        {"leer.gif", Make::Bytes, none, false, "leer"},
        {"leer.heic", Make::Bytes, none, false, "leer"},
        {"png-inhalt.jpg", Make::Bytes, [](const Samples &s) { return s.Png; }, true, "Not a JPEG"},
        {"jpeg-inhalt.png", Make::Bytes, [](const Samples &s) { return s.Jpeg; }, true, "Keine PNG-Datei"},
        {"bmp-inhalt.tif", Make::Bytes, [](const Samples &s) { return s.Bmp; }, true},
        {"tiff-inhalt.bmp", Make::Bytes, [](const Samples &s) { return s.Tiff; }, true, "Keine BMP-Datei"},
        {"png-inhalt.heic", Make::Bytes, [](const Samples &s) { return s.Png; }, true, "HEIF"},
        {"heic-inhalt.jpg", Make::Bytes, [](const Samples &s) { return s.Heic; }, true, "Not a JPEG"},
        {"text.xyz", Make::Bytes, [](const Samples &) { return QByteArray("Hallo, kein Bild"); }, false},
        {"text.gif", Make::Bytes, [](const Samples &) { return QByteArray("Hallo, kein Bild"); }, false},
        {"ordner.jpg", Make::Folder, none, false, "Ordner"},
        {"ordner.webp", Make::Folder, none, false, "Ordner"},
        {"gesperrt.png", Make::Unreadable, [](const Samples &s) { return s.Png; }, true, "Permission denied"},
        {"fehlt.tif", Make::Missing, none, false, "existiert nicht"},
    };
    std::vector<Case> allCases(std::begin(cases), std::end(cases));
    for (const HugeClaim &claim : kHugeClaims)
        allCases.push_back({claim.Name, Make::Bytes, claim.Content, false, claim.Reason});
    const Decoder allDecoders[] = {DecodeJpegFile, DecodePngFile, DecodeTiffFile, DecodeBmpFile, DecodeHeifFile,
                                   DecodeByExtension};

    TempFolder scratch;
    const Samples samples = MakeSamples(scratch);
    ASSERT_FALSE(samples.Gif.isEmpty());
    ASSERT_FALSE(samples.ArithmeticJpeg.isEmpty());
    ASSERT_FALSE(samples.FaxTiff.isEmpty());
    ASSERT_EQ(samples.RleBmp.at(30), 1);  // run-length coded, 8 bits
    for (const QByteArray *tiff : {&samples.CmykTiff, &samples.FloatTiff, &samples.TiledTiff})
        ASSERT_NO_THROW(DecodeTiff(*tiff));
    ASSERT_FALSE(samples.Heic.isEmpty());
    ASSERT_FALSE(samples.Avif.isEmpty());
    TempFolder folder;
    for (const Case &c : allCases) {
        const QString fileName = folder.Path(c.Name);
        if (c.Kind == Make::Folder)
            QDir(folder.Root()).mkdir(c.Name);
        else if (c.Kind != Make::Missing)
            folder.Write(c.Name, c.Content(samples));
        if (c.Kind == Make::Unreadable) {
            if (geteuid() == 0)
                continue;  // root reads every file
            QFile::setPermissions(fileName, {});
        }
    }
    const QStringList before = QDir(folder.Root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    StderrCapture errors(scratch.Path("stderr.txt"));
    for (const Case &c : allCases) {
        if (c.Kind == Make::Unreadable && geteuid() == 0)
            continue;
        const QString fileName = folder.Path(c.Name);
        std::vector<Decoder> decoders{DecodeByExtension};
        if (!c.ValidElsewhere)
            decoders.assign(std::begin(allDecoders), std::end(allDecoders));
        for (Decoder decode : decoders) {
            SCOPED_TRACE(c.Name);
            std::string message;
            try {
                decode(fileName);
            } catch (const PictureFileError &e) {
                message = e.what();
            }
            ASSERT_FALSE(message.empty()) << "accepted";
            EXPECT_NE(message.find(fileName.toStdString()), std::string::npos) << message;
            if (decode == DecodeByExtension) {
                EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
            }
        }
    }
    EXPECT_EQ(errors.Finish(), QByteArray());
    EXPECT_EQ(QDir(folder.Root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

namespace {

// A JPEG with `segment` (marker APP1, content) inserted after its start marker.
QByteArray JpegWithApp1(const QByteArray &jpeg, const QByteArray &content)
{
    QByteArray segment("\xFF\xE1", 2);
    const quint16 length = qToBigEndian(quint16(content.size() + 2));
    segment.append(reinterpret_cast<const char *>(&length), 2).append(content);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// An EXIF block in Intel byte order whose first directory holds `entries` 12-byte entries
// (tag, type, count, value) and points on to `next`.
QByteArray ExifBlock(const QList<std::array<quint32, 4>> &entries, quint32 next, quint16 claimedCount = 0)
{
    QByteArray block("Exif\0\0II*\0\x08\0\0\0", 14);
    const auto put16 = [&](quint32 v) { block.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto put32 = [&](quint32 v) { put16(v & 0xFFFF); put16(v >> 16); };
    put16(claimedCount ? claimedCount : quint16(entries.size()));
    for (const auto &[tag, type, count, value] : entries) {
        put16(tag);
        put16(type);
        put32(count);
        put32(value);
    }
    put32(next);
    return block;
}

constexpr quint32 kShort = 3, kAscii = 2;
constexpr quint32 kOrientation = 274, kMake = 271;

}  // namespace

// Damaged metadata costs the photo nothing but the damaged part: the picture opens in its stored
// order, saving it works or fails with a message, and nothing is printed.
TEST(BadPictures, DamagedMetadataIsLeftOutQuietly)
{
    TempFolder scratch;
    const Samples samples = MakeSamples(scratch);
    struct Case {
        const char *Name;
        QByteArray Content;
    };
    const Case cases[] = {
        // The directory (the camera's name "Kam") points back to itself.
        {"schleife.jpg", JpegWithApp1(samples.Jpeg, ExifBlock({{kMake, kAscii, 4, 0x006D614B}}, 8))},
        // It claims 65535 entries in a block of one.
        {"zu-viele.jpg", JpegWithApp1(samples.Jpeg, ExifBlock({{kOrientation, kShort, 1, 6}}, 0, 0xFFFF))},
        // The orientation as a text, and a text far beyond the block.
        {"falsche-art.jpg",
         JpegWithApp1(samples.Jpeg, ExifBlock({{kOrientation, kAscii, 2, 6}, {kMake, kAscii, 0x7FFFFFFF, 4000}}, 0))},
        // Cut inside the directory's first entry.
        {"kurz.jpg", JpegWithApp1(samples.Jpeg, ExifBlock({{kOrientation, kShort, 1, 6}}, 0).left(14 + 2 + 5))},
        {"orientierung-0.jpg", JpegWithApp1(samples.Jpeg, ExifBlock({{kOrientation, kShort, 1, 0}}, 0))},
        {"orientierung-9.jpg", JpegWithApp1(samples.Jpeg, ExifBlock({{kOrientation, kShort, 1, 9}}, 0))},
        {"xmp-kaputt.jpg",
         JpegWithApp1(samples.Jpeg, QByteArray("http://ns.adobe.com/xap/1.0/") + '\0' + "<x:xmpmeta><rdf:RDF><rdf:Descr")},
    };
    StderrCapture errors(scratch.Path("stderr.txt"));
    const Bitmap stored = DecodeJpeg(samples.Jpeg);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        scratch.Write(c.Name, c.Content);
        const TPhotoFile photo = ReadPhotoFile(scratch.Path(c.Name));
        ASSERT_EQ(photo.Picture.Width(), stored.Width());
        EXPECT_EQ(std::memcmp(photo.Picture.ScanLine(0), stored.ScanLine(0), std::size_t(stored.Width()) * 3), 0);
        EXPECT_EQ(photo.Metadata.Orientation(), 1);
        const QString saved = scratch.Path(QStringLiteral("gespeichert-%1").arg(c.Name));
        EncodeJpegFile(photo.Picture, saved, 90, 300);
        try {
            photo.Metadata.WriteInto(saved, photo.Picture, 300);
        } catch (const PictureFileError &) {
            continue;  // the caller drops the file and says why
        }
        EXPECT_EQ(ReadPhotoFile(saved).Picture.Height(), stored.Height());
    }
    EXPECT_EQ(errors.Finish(), QByteArray());
}

TEST(BadPictures, MemoryDecodersRefuseDamagedBytes)
{
    TempFolder scratch;
    const Samples samples = MakeSamples(scratch);
    for (const QByteArray &bytes : {Half(samples.Jpeg), JpegOfHugeSize(samples.Jpeg), QByteArray(), samples.Png})
        EXPECT_THROW(DecodeJpeg(bytes), PictureFileError);
    for (const QByteArray &bytes : {Half(samples.Bmp), BmpWithSize(samples.Bmp, 100000, 100000), QByteArray(),
                                    samples.Jpeg, samples.Bmp.left(20)})
        EXPECT_THROW(DecodeBmp(bytes), PictureFileError);
    for (const QByteArray &bytes : {Half(samples.Heic), HeicWithoutItsPicture(samples.Heic),
                                    lmktest::HeifClaiming(samples.Heic, 30000, 30000), QByteArray(), samples.Png})
        EXPECT_THROW(DecodeHeif(bytes), PictureFileError);
}

// The pictures these small files claim would take 732 MiB each in 24 bits; the readers refuse
// them before they decode (or clear) a picture of that size, so the process never holds one.
TEST(BadPictures, SmallFilesClaimingHugePicturesAreRefusedBeforeTheirPictureIsFilled)
{
    constexpr long kMostResidentKiB = long(kClaimedSide) * kClaimedSide * 3 / 1024 / 2;  // half a picture
    TempFolder scratch;
    const Samples samples = MakeSamples(scratch);
    for (const HugeClaim &claim : kHugeClaims) {
        SCOPED_TRACE(claim.Name);
        scratch.Write(claim.Name, claim.Content(samples));
        EXPECT_THROW(DecodeByExtension(scratch.Path(claim.Name)), PictureFileError);
    }
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, kMostResidentKiB);
}

namespace {

// The profile's tag table damaged: every tag claims to lie far beyond the end.
QByteArray ProfileWithTagsBeyondEnd(QByteArray profile)
{
    constexpr int kTagCountAt = 128, kTagTableAt = 132, kTagEntryBytes = 12, kTagOffsetInEntry = 4;
    const int tags = std::uint8_t(profile[kTagCountAt + 3]);
    for (int t = 0; t < tags; ++t)
        PutBigEndian32(profile, kTagTableAt + t * kTagEntryBytes + kTagOffsetInEntry, 0x7f000000u);
    return profile;
}

// A true header followed by noise instead of the tag table and tags.
QByteArray ProfileHeaderThenNoise(const QByteArray &profile)
{
    constexpr int kHeaderBytes = 128;
    QByteArray bytes = profile.left(kHeaderBytes);
    std::uint32_t state = 99;
    while (bytes.size() < profile.size()) {
        state = state * 1103515245u + 12345u;
        bytes.append(char(state >> 24));
    }
    return bytes;
}

}  // namespace

// Profiles that are damaged or describe other colours than the picture's (a CMYK or a grey
// profile on a colour picture, a colour profile on a grey one) are ignored: the picture opens
// with the pixels it has without a profile, quietly.
TEST(BadPictures, DamagedOrUnfittingProfilesAreIgnored)
{
    const QByteArray adobe = lmktest::AdobeRgbProfile();
    struct Case {
        const char *Name;
        QByteArray Profile;
        bool OnGrey = false;
    };
    const Case cases[] = {
        {"halbes-profil", Half(adobe)},
        {"tags-hinter-dem-ende", ProfileWithTagsBeyondEnd(adobe)},
        {"kopf-und-rauschen", ProfileHeaderThenNoise(adobe)},
        {"cmyk-profil", lmktest::CmykPrinterProfile()},
        {"grau-profil", lmktest::GreyGammaProfile(2.2)},
        {"farbprofil-auf-grau", adobe, true},
    };
    TempFolder folder;
    const Bitmap picture = Noise(40, 30);
    EncodeJpegFile(picture, folder.Path("farbe.jpg"), 90, 300);
    EncodePngFile(picture, folder.Path("farbe.png"), 300);
    EncodeTiffFile(picture, folder.Path("farbe.tif"), 300);
    for (const char *extension : {"jpg", "png", "tif"})
        lmktest::RunTool("convert", {folder.Path(QStringLiteral("farbe.%1").arg(extension)), "-colorspace", "Gray",
                                     folder.Path(QStringLiteral("grau.%1").arg(extension))});
    for (const char *kind : {"farbe", "grau"})
        lmktest::RunTool("heif-enc", {"-L", folder.Path(QStringLiteral("%1.png").arg(kind)), "-o",
                                      folder.Path(QStringLiteral("%1.heic").arg(kind))});
    // Each file gets the profile beside it, all in one exiftool run.
    QStringList files;
    for (const Case &c : cases)
        for (const char *extension : {"jpg", "png", "tif"}) {
            const QString name = QStringLiteral("%1.%2").arg(c.Name, extension);
            folder.Write(name, folder.Read(QStringLiteral("%1.%2").arg(c.OnGrey ? "grau" : "farbe", extension)));
            folder.Write(name + ".icc", c.Profile);
            files << folder.Path(name);
        }
    int exitCode = -1;
    lmktest::RunTool("exiftool", QStringList{"-q", "-q", "-overwrite_original", "-icc_profile<=%d%f.%e.icc"} + files,
                     &exitCode);
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(lmktest::RunTool("exiftool", QStringList{"-s3", "-ICC_Profile"} + files).count("Binary data"),
              files.size());
    // HEIC files get theirs as a colour property of the picture.
    for (const Case &c : cases)
        folder.Write(QStringLiteral("%1.heic").arg(c.Name),
                     lmktest::HeifWithProperty(folder.Read(QStringLiteral("%1.heic").arg(c.OnGrey ? "grau" : "farbe")),
                                               lmktest::HeifBoxOf("colr", "prof" + c.Profile)));

    StderrCapture errors(folder.Path("stderr.txt"));
    for (const Case &c : cases)
        for (const char *extension : {"jpg", "png", "tif", "heic"}) {
            const QString name = QStringLiteral("%1.%2").arg(c.Name, extension);
            SCOPED_TRACE(name.toStdString());
            const QString plain = folder.Path(QStringLiteral("%1.%2").arg(c.OnGrey ? "grau" : "farbe", extension));
            EXPECT_TRUE(lmktest::SameBytes(DecodeByExtension(folder.Path(name)), DecodeByExtension(plain)));
        }
    EXPECT_EQ(errors.Finish(), QByteArray());
}
