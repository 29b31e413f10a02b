// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/Unit_ArchiveFile.h"

#include "archive/TThumbsList.h"
#include "imaging/AtomicFileWrite.h"
#include "imaging/PictureFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>

namespace lmk {

namespace {

// A 14-byte file header plus a 40-byte info header: 54 bytes before the pixels.
constexpr int kBmpHeaderBytes = 14 + 40;
// Byte 0 of the block holds the length, so at most 255 name bytes fit.
constexpr qsizetype kMaxNameBytes = kNameBlockBytes - 1;
constexpr qint64 kLengthBytes = 4;

// Little-endian, low byte first; bits above the lowest 16 are ignored.
void PutU16(char *p, std::uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

// E.g. 0x00012345 becomes the bytes 45 23 01 00.
void PutU32(char *p, std::uint32_t v)
{
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}

std::uint32_t U32(const char *p)
{
    const auto *b = reinterpret_cast<const std::uint8_t *>(p);
    // Taken as unsigned bytes so a byte above 0x7F does not sign-extend into the higher bits.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// Code points of the bytes 0x80 ... 0x9F; the other bytes equal their Latin-1 code points.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

[[noreturn]] void ThrowDamaged(const QString &reason) { throw ArchiveFileError(reason.toStdString()); }

QByteArray ReadExactly(QFile &file, qint64 count)
{
    // A short read, at the end of the file or on an error, throws, so callers never see partial
    // data.
    QByteArray bytes = file.read(count);
    if (bytes.size() != count)
        ThrowDamaged(QStringLiteral("Das Bilderarchiv ist unvollständig"));
    return bytes;
}

// Reads the records after ClearThumbs and BeginUpdate; throws on damage.
void ReadRecords(QFile &file, TThumbsList &list)
{
    const qint64 size = file.size();
    // Tracked by hand alongside the file's own position; both branches below leave the file
    // exactly at position + length.
    qint64 position = 0;
    while (position < size) {
        const QByteArray lengthField = ReadExactly(file, kLengthBytes);
        position += kLengthBytes;
        const qint64 length = U32(lengthField.constData());
        // A zero length ends the archive even before the file's end; any bytes after it are
        // ignored.
        if (length == 0)
            break;
        // Checked before anything is allocated: a damaged length may claim up to 4 GiB.
        if (length > size - position)
            ThrowDamaged(QStringLiteral("Das Bilderarchiv ist unvollständig"));
        // A record must hold at least the whole name block; everything after it is the image.
        if (length < kNameBlockBytes)
            ThrowDamaged(QStringLiteral("Ungültige Satzlänge im Bilderarchiv"));
        const QString fileName = DecodeNameBlock(ReadExactly(file, kNameBlockBytes));
        // E.g. L = 32814 leaves 32558 image bytes.
        const qint64 imageBytes = length - kNameBlockBytes;
        // A name with a zero character names no file; Qt would warn about it on the console.
        if (!fileName.contains(QChar::Null) && QFileInfo(fileName).isFile()) {
            // A BMP that fails to decode throws, which LoadArchiveFile treats as damage.
            auto bild = std::make_unique<Bitmap>(DecodeBmp(ReadExactly(file, imageBytes)));
            bild->SetFormat(PixelFormat::pf32bit);
            list.AddThumbItem(QString(), QString(), fileName, QString(), QString(), 0, 0, std::move(bild), false);
        } else if (!file.seek(position + length)) {  // a gone picture's image is never looked at
            ThrowDamaged(file.errorString());
        }
        position += length;
    }
}

}  // namespace

QByteArray EncodeThumbnailBmp(const Bitmap &thumbnail)
{
    const int w = thumbnail.Width(), h = thumbnail.Height();
    // Counted in qsizetype, not int; e.g. 105 x 78 gives 32760 pixel bytes and a 32814-byte image.
    const qsizetype pixelBytes = qsizetype(4) * w * h;
    QByteArray image(kBmpHeaderBytes + pixelBytes, '\0');
    char *out = image.data();
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out + 2, std::uint32_t(image.size()));
    PutU32(out + 10, kBmpHeaderBytes);
    char *info = out + 14;
    PutU32(info, 40);
    PutU32(info + 4, std::uint32_t(w));
    PutU32(info + 8, std::uint32_t(h));  // positive: bottom row first
    PutU16(info + 12, 1);                // planes
    PutU16(info + 14, 32);               // bits per pixel
    PutU32(info + 16, 0);                // no compression
    PutU32(info + 20, std::uint32_t(pixelBytes));
    const int bpp = thumbnail.BytesPerPixel();
    auto *pixels = reinterpret_cast<std::uint8_t *>(out + kBmpHeaderBytes);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *in = thumbnail.ScanLine(y);
        // Destination row h-1-y, because a positive height stores rows bottom-up; 4-byte pixels
        // keep every row a multiple of 4, so no padding is needed.
        std::uint8_t *row = pixels + std::size_t(4) * w * std::size_t(h - 1 - y);
        // The source is stepped by its own bytes per pixel, and only its first three bytes are
        // copied.
        for (int x = 0; x < w; ++x, in += bpp, row += 4) {
            row[0] = in[0];
            row[1] = in[1];
            row[2] = in[2];
            row[3] = 0xFF;  // opaque for readers that take the fourth byte as alpha
        }
    }
    return image;
}

QByteArray EncodeNameBlock(const QString &fileName)
{
    QByteArray name = fileName.toUtf8();
    if (name.size() > kMaxNameBytes) {
        qsizetype cut = kMaxNameBytes;
        // name[cut] is the first byte dropped; while it is a continuation byte, its character
        // began before cut, so cut moves back to drop that character whole. E.g. 254 ASCII bytes
        // and a two-byte "ü" give 254 bytes.
        while (cut > 0 && (std::uint8_t(name[cut]) & 0xC0) == 0x80)  // inside a character
            --cut;
        name.truncate(cut);
    }
    QByteArray block(kNameBlockBytes, '\0');
    // At most 255 here, so it fits in one byte; the unused rest of the block stays zero.
    block[0] = char(name.size());
    std::memcpy(block.data() + 1, name.constData(), std::size_t(name.size()));
    return block;
}

QString FromWindows1252(QByteArrayView bytes)
{
    // One UTF-16 unit per byte: every mapped value is a single code point below 0x10000.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = std::uint8_t(bytes[i]);
        text[i] = QChar(b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

QString DecodeNameBlock(const QByteArray &block)
{
    if (block.isEmpty())
        return {};
    // The length byte is clamped to the bytes present, so a short block cannot be read past its
    // end.
    const qsizetype length = std::min<qsizetype>(std::uint8_t(block[0]), block.size() - 1);
    const QByteArrayView name(block.constData() + 1, length);
    // Stateless: each block is decoded on its own, and hasError reports any invalid sequence.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(name);
    if (utf8.hasError())
        return FromWindows1252(name);  // written by a program that used the Western code page
    return text;
}

void SaveArchiveFile(const QString &path, const TThumbsList &list)
{
    const int count = list.GetThumbsCount();
    // The window is chosen before pictureless tiles are skipped, e.g. 70 tiles write tiles 20 to
    // 69, possibly fewer than 50 records.
    const int first = std::max(0, count - kArchiveMaxRecords);
    QByteArray content;
    for (int i = first; i < count; ++i) {
        const TItemData &data = list.GetThumbItem(i)->ItemData;
        if (!data.Bild())
            continue;  // a record needs a picture
        const QByteArray image = EncodeThumbnailBmp(*data.Bild());
        char length[kLengthBytes];
        PutU32(length, std::uint32_t(kNameBlockBytes + image.size()));
        content.append(length, kLengthBytes).append(EncodeNameBlock(data.Filename())).append(image);
    }
    // The whole content is built in memory first; only the write touches the disk, and its error
    // is reported with the path.
    try {
        WriteFileAtomically(path, content);
    } catch (const FileWriteError &error) {
        throw ArchiveFileError(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                                   .arg(path, QString::fromStdString(error.what()))
                                   .toStdString());
    }
}

bool LoadArchiveFile(const QString &path, TThumbsList &list)
{
    // Cleared first, so even a missing file leaves the list empty.
    list.ClearThumbs();
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    bool ok = true;
    // EndUpdate runs in every case, because the exceptions are caught inside this function.
    list.BeginUpdate();
    try {
        QFile file(path);
        if (info.isDir() || !file.open(QIODevice::ReadOnly))
            ThrowDamaged(file.errorString());
        ReadRecords(file, list);
    } catch (const std::exception &) {  // damaged records, pictures and memory alike
        ok = false;
    }
    list.EndUpdate();
    if (!ok)
        list.ClearThumbs();
    list.ArrangeThumbs();
    // Only a non-empty list gets a current tile.
    if (list.GetThumbsCount() > 0)
        list.SetThumbIndex(0);
    return ok;
}

}  // namespace lmk
