// SPDX-License-Identifier: GPL-3.0-or-later
// BMP, read and written by the program itself. The reader takes the uncompressed kinds
// (1, 4, 8 bits with a colour table; 16 and 32 bits with or without bit masks, an alpha mask
// among them; 24 bits), the run-length coded 4- and 8-bit kinds, bottom-up or top-down, with
// the Windows headers of every version and the old OS/2 header. The writer stores 24 bits
// bottom-up with a 40-byte header, which every program reads.
#include "imaging/AlphaCompose.h"
#include "imaging/PictureFileIO.h"
#include "imaging/PictureFiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace lmk {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // OS/2 1.x: 16-bit sizes, 3-byte colours
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

std::uint16_t U16(const std::uint8_t *p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t *p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24; }
void PutU16(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void PutU32(std::uint8_t *p, std::uint32_t v)
{
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}

constexpr std::int64_t kMaskBytes = 4;
// The alpha mask sits in headers of 56 bytes and more, or after the 40-byte one.
constexpr std::uint32_t kHeaderWithAlphaMaskBytes = 56;

[[noreturn]] void ThrowTruncated() { ThrowPictureError(QStringLiteral("Die BMP-Datei ist unvollständig")); }
[[noreturn]] void ThrowDamagedRuns(const char *what)
{
    ThrowPictureError(QStringLiteral("Die BMP-Daten sind fehlerhaft: %1").arg(QString::fromUtf8(what)));
}

// One colour channel given by a bit mask of any width, scaled to 8 bits (the largest value of
// the mask becomes 255).
class TChannelMask {
public:
    explicit TChannelMask(std::uint32_t mask)
        // A mask with holes counts as wide as its span, so no value can pass the table.
        : FMask(mask), FShift(mask ? std::countr_zero(mask) : 0), FBits(int(std::bit_width(mask >> FShift))),
          FTop(FBits >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << FBits) - 1)
    {
        for (std::uint32_t v = 0; FTop > 0 && v <= FTop && FBits < kByteBits; ++v)
            FSmall[v] = std::uint8_t((v * 255 + FTop / 2) / FTop);
    }
    std::uint8_t Of(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & FMask) >> FShift;
        if (FBits < kByteBits)
            return FSmall[v];
        if (FBits == kByteBits)
            return std::uint8_t(v);
        return std::uint8_t((std::uint64_t(v) * 255 + FTop / 2) / FTop);
    }

private:
    static constexpr int kByteBits = 8;
    std::uint32_t FMask;
    int FShift;
    int FBits;
    std::uint32_t FTop;  // the channel's largest value
    std::array<std::uint8_t, 128> FSmall{};  // values of channels narrower than 8 bits
};

struct TBmpLayout {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool TopDown = false;
    int Bits = 0;
    std::uint32_t Compression = kBiRgb;
    std::array<std::uint32_t, 4> Masks{};  // red, green, blue, alpha (0: no alpha)
    std::vector<std::array<std::uint8_t, 3>> Colours;  // B, G, R
    std::int64_t PixelOffset = 0;
    std::int64_t RowBytes = 0;  // in the file, padded to 4 bytes
};

void ReadColourTable(const QByteArray &data, std::int64_t start, int entryBytes, std::int64_t count,
                     TBmpLayout &layout)
{
    if (start + count * entryBytes > data.size())
        ThrowTruncated();
    const auto *p = reinterpret_cast<const std::uint8_t *>(data.constData()) + start;
    // Indices beyond a short table come out black, as the table is padded to its full length.
    layout.Colours.assign(std::size_t(1) << layout.Bits, {0, 0, 0});
    for (std::int64_t i = 0; i < count; ++i, p += entryBytes)
        layout.Colours[std::size_t(i)] = {p[0], p[1], p[2]};
}

TBmpLayout ReadLayout(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(data.constData());
    if (data.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        ThrowPictureError(QStringLiteral("Keine BMP-Datei"));
    if (data.size() < kFileHeaderBytes + 4)
        ThrowTruncated();
    TBmpLayout layout;
    layout.PixelOffset = U32(bytes + 10);
    const std::uint32_t headerBytes = U32(bytes + kFileHeaderBytes);
    if (headerBytes != kCoreHeaderBytes && headerBytes < kInfoHeaderBytes)
        ThrowPictureError(QStringLiteral("Unbekannter BMP-Dateikopf"));
    if (data.size() < kFileHeaderBytes + std::int64_t(std::min(headerBytes, 124u)))
        ThrowTruncated();
    const std::uint8_t *h = bytes + kFileHeaderBytes;
    int colourEntryBytes = 4;
    std::int64_t colourCount = 0;
    std::int64_t afterHeader = kFileHeaderBytes + std::int64_t(headerBytes);
    if (headerBytes == kCoreHeaderBytes) {
        layout.Width = U16(h + 4);
        layout.Height = U16(h + 6);
        layout.Bits = U16(h + 10);
        colourEntryBytes = 3;
    } else {
        layout.Width = std::int32_t(U32(h + 4));
        layout.Height = std::int32_t(U32(h + 8));
        layout.Bits = U16(h + 14);
        layout.Compression = U32(h + 16);
        colourCount = U32(h + 32);
        if (layout.Compression == kBiBitfields || layout.Compression == kBiAlphaBitfields) {
            // Masks sit inside the longer headers, or right after the 40-byte one.
            const std::int64_t maskStart = kFileHeaderBytes + kInfoHeaderBytes;
            const bool alphaMask = headerBytes >= kHeaderWithAlphaMaskBytes || layout.Compression == kBiAlphaBitfields;
            const int maskCount = alphaMask ? 4 : 3;
            if (headerBytes == kInfoHeaderBytes)
                afterHeader += maskCount * kMaskBytes;
            if (maskStart + maskCount * kMaskBytes > data.size())
                ThrowTruncated();
            for (int i = 0; i < maskCount; ++i)
                layout.Masks[std::size_t(i)] = U32(bytes + maskStart + kMaskBytes * i);
        }
    }
    if (layout.Height < 0) {
        layout.TopDown = true;
        layout.Height = -layout.Height;  // int64: the most negative 32-bit height negates safely
    }
    CheckPictureSize(layout.Width, layout.Height);

    const bool masked = layout.Compression == kBiBitfields || layout.Compression == kBiAlphaBitfields;
    const bool supported = (layout.Compression == kBiRgb &&
                            (layout.Bits == 1 || layout.Bits == 4 || layout.Bits == 8 || layout.Bits == 16 ||
                             layout.Bits == 24 || layout.Bits == 32)) ||
                           (masked && (layout.Bits == 16 || layout.Bits == 32)) ||
                           (layout.Compression == kBiRle8 && layout.Bits == 8) ||
                           (layout.Compression == kBiRle4 && layout.Bits == 4);
    if (!supported)
        ThrowPictureError(QStringLiteral("Nicht unterstützte BMP-Art (%1 Bit, Kompression %2)")
                              .arg(layout.Bits)
                              .arg(layout.Compression));
    if (layout.Compression == kBiRgb && layout.Bits == 16)
        layout.Masks = {0x7C00, 0x03E0, 0x001F, 0};  // 5 bits each
    if (layout.Bits <= 8) {
        const std::int64_t fullTable = std::int64_t(1) << layout.Bits;
        colourCount = colourCount == 0 ? fullTable : std::min(colourCount, fullTable);
        ReadColourTable(data, afterHeader, colourEntryBytes, colourCount, layout);
    }

    if (layout.Compression == kBiRle8 || layout.Compression == kBiRle4) {
        if (layout.PixelOffset > data.size())
            ThrowTruncated();
        return layout;  // the runs are checked while they are decoded
    }
    layout.RowBytes = (layout.Width * layout.Bits + 31) / 32 * 4;
    // The last row may lack its padding; some writers leave it off.
    const std::int64_t lastRowBytes = (layout.Width * layout.Bits + 7) / 8;
    if (layout.PixelOffset + layout.RowBytes * (layout.Height - 1) + lastRowBytes > data.size())
        ThrowTruncated();
    return layout;
}

void DecodeIndexedRow(const std::uint8_t *in, const TBmpLayout &layout, std::uint8_t *out)
{
    const int bits = layout.Bits;
    const int perByte = 8 / bits;
    const std::uint32_t indexMask = (1u << bits) - 1;
    for (std::int64_t x = 0; x < layout.Width; ++x, out += 3) {
        const int shift = 8 - bits * (int(x % perByte) + 1);  // leftmost pixel in the high bits
        const auto &colour = layout.Colours[(in[x / perByte] >> shift) & indexMask];
        std::memcpy(out, colour.data(), 3);
    }
}

// B, G, R and, in 32-bit pictures, alpha.
void DecodeMaskedRow(const std::uint8_t *in, const TBmpLayout &layout,
                     const std::array<TChannelMask, 4> &channels, std::uint8_t *out, int outStep)
{
    const int step = layout.Bits / 8;
    const bool alpha = outStep == 4;
    for (std::int64_t x = 0; x < layout.Width; ++x, in += step, out += outStep) {
        const std::uint32_t pixel = step == 2 ? U16(in) : U32(in);
        out[0] = channels[2].Of(pixel);
        out[1] = channels[1].Of(pixel);
        out[2] = channels[0].Of(pixel);
        if (alpha)
            out[3] = channels[3].Of(pixel);
    }
}

// Run-length coded pixels: pairs of (count, colour index) give runs of one colour, or of two
// alternating colours in the 4-bit kind; a count of 0 starts an escape: end of line, end of
// picture, a jump right and up (in the file's row order), or a stretch of literal indices
// padded to 16 bits. Pixels the runs skip stay white, as transparent parts of other pictures
// do. Common writers code the padding of the uncompressed row (to 32 bits) as pixels too, so a
// row may run that far and the pixels past the picture's edge are dropped; a run or jump
// beyond that, or beyond the last row, is damage, never clipped or wrapped. Data that ends
// before the last row is complete is a cut-off file.
class TRleDecoder {
public:
    TRleDecoder(const QByteArray &data, const TBmpLayout &layout, Bitmap &picture)
        : FIn(reinterpret_cast<const std::uint8_t *>(data.constData()) + layout.PixelOffset),
          FEnd(reinterpret_cast<const std::uint8_t *>(data.constData()) + data.size()), FLayout(layout),
          FPicture(picture), FRowLimit((layout.Width * layout.Bits + 31) / 32 * 32 / layout.Bits)
    {
    }

    void Decode()
    {
        constexpr std::uint8_t kEndOfLine = 0, kEndOfPicture = 1, kJump = 2;
        WhitenRowsUpTo(0);
        while (FRow < FLayout.Height) {
            if (FEnd - FIn < 2) {
                if (FRow == FLayout.Height - 1 && FX >= FLayout.Width)
                    return;  // complete, only the closing code is missing
                ThrowTruncated();
            }
            const int count = FIn[0];
            const std::uint8_t code = FIn[1];
            FIn += 2;
            if (count > 0) {
                CheckRoom(count);
                for (int i = 0; i < count; ++i)
                    Put(FLayout.Bits == 4 ? (i % 2 == 0 ? code >> 4 : code & 0x0F) : code);
            } else if (code == kEndOfLine) {
                MoveTo(FRow + 1, 0);
            } else if (code == kEndOfPicture) {
                WhitenRowsUpTo(FLayout.Height - 1);
                return;
            } else if (code == kJump) {
                if (FEnd - FIn < 2)
                    ThrowTruncated();
                const int right = FIn[0];
                const int up = FIn[1];
                FIn += 2;
                if (right > FRowLimit - FX || (up > 0 && up >= FLayout.Height - FRow))
                    ThrowDamagedRuns("ein Sprung führt aus dem Bild");
                MoveTo(FRow + up, FX + right);
            } else {
                Literal(code);
            }
        }
    }

private:
    void CheckRoom(int count) const
    {
        if (count > FRowLimit - FX)
            ThrowDamagedRuns("ein Lauf reicht über das Zeilenende");
    }

    void Literal(int count)
    {
        CheckRoom(count);
        const std::int64_t bytes = FLayout.Bits == 4 ? (count + 1) / 2 : count;
        if (FEnd - FIn < bytes)
            ThrowTruncated();
        for (int i = 0; i < count; ++i)
            Put(FLayout.Bits == 4 ? (i % 2 == 0 ? FIn[i / 2] >> 4 : FIn[i / 2] & 0x0F) : FIn[i]);
        // Literal stretches end on a 16-bit boundary; a file may end before the last padding byte.
        FIn += std::min<std::int64_t>((bytes + 1) & ~std::int64_t(1), FEnd - FIn);
    }

    void MoveTo(std::int64_t row, std::int64_t x)
    {
        WhitenRowsUpTo(std::min(row, FLayout.Height - 1));
        FRow = row;
        FX = x;
    }

    // Rows are whitened when the runs reach them, so a cut-off file claiming a huge picture is
    // refused before its whole picture has been written.
    void WhitenRowsUpTo(std::int64_t row)
    {
        for (; FWhiteRows <= row; ++FWhiteRows) {
            const std::int64_t y = FLayout.TopDown ? FWhiteRows : FLayout.Height - 1 - FWhiteRows;
            std::memset(FPicture.ScanLine(int(y)), 0xFF, std::size_t(FLayout.Width) * 3);
        }
    }

    void Put(int index)
    {
        if (FX >= FLayout.Width) {  // the row's padding
            ++FX;
            return;
        }
        const std::int64_t y = FLayout.TopDown ? FRow : FLayout.Height - 1 - FRow;
        std::memcpy(FPicture.ScanLine(int(y)) + FX * 3, FLayout.Colours[std::size_t(index)].data(), 3);
        ++FX;
    }

    const std::uint8_t *FIn;
    const std::uint8_t *FEnd;
    const TBmpLayout &FLayout;
    Bitmap &FPicture;
    const std::int64_t FRowLimit;  // pixels in a row with its padding
    std::int64_t FRow = 0;  // in the file's order: the first row stored is row 0
    std::int64_t FX = 0;
    std::int64_t FWhiteRows = 0;  // rows of the file's order made white so far
};

// Some writers give 32-bit files an alpha mask but leave every alpha value 0; such a picture
// is meant to be opaque, not invisible.
bool EveryPixelTransparent(const Bitmap &picture)
{
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *p = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x)
            if (p[4 * x + 3] != 0)
                return false;
    }
    return true;
}

void DecodeBgrxRow(const std::uint8_t *in, std::int64_t width, std::uint8_t *out)
{
    for (std::int64_t x = 0; x < width; ++x, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

}  // namespace

Bitmap DecodeBmp(const QByteArray &data)
{
    const TBmpLayout layout = ReadLayout(data);
    const bool alpha = layout.Masks[3] != 0;
    Bitmap picture(int(layout.Width), int(layout.Height), alpha ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    if (layout.Compression == kBiRle8 || layout.Compression == kBiRle4) {
        TRleDecoder(data, layout, picture).Decode();
        return picture;
    }
    const std::array<TChannelMask, 4> channels{TChannelMask(layout.Masks[0]), TChannelMask(layout.Masks[1]),
                                               TChannelMask(layout.Masks[2]), TChannelMask(layout.Masks[3])};
    const bool plainBgrx = layout.Bits == 32 && layout.Compression == kBiRgb;
    const auto *pixels = reinterpret_cast<const std::uint8_t *>(data.constData()) + layout.PixelOffset;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::int64_t fileRow = layout.TopDown ? y : layout.Height - 1 - y;
        const std::uint8_t *in = pixels + fileRow * layout.RowBytes;
        std::uint8_t *out = picture.ScanLine(y);
        if (layout.Bits == 24)
            std::memcpy(out, in, std::size_t(layout.Width) * 3);
        else if (plainBgrx)
            DecodeBgrxRow(in, layout.Width, out);
        else if (layout.Bits <= 8)
            DecodeIndexedRow(in, layout, out);
        else
            DecodeMaskedRow(in, layout, channels, out, picture.BytesPerPixel());
    }
    if (alpha) {
        if (EveryPixelTransparent(picture))
            picture.SetFormat(PixelFormat::pf24bit);
        else
            ComposeOntoWhite(picture, TAlphaKind::Unassociated);  // BMP stores plain colours
    }
    return picture;
}

Bitmap DecodeBmpFile(const QString &fileName) { return DecodeFileWith(fileName, DecodeBmp); }

QByteArray EncodeBmp(const Bitmap &picture, int dpi)
{
    CheckEncodable(picture);
    constexpr std::uint32_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
    const std::size_t rowBytes = std::size_t(picture.Width()) * 3;
    const std::size_t paddedRowBytes = (rowBytes + 3) & ~std::size_t(3);
    const std::size_t fileBytes = kHeaderBytes + paddedRowBytes * std::size_t(picture.Height());
    QByteArray bytes(qsizetype(fileBytes), '\0');  // zeros: the row padding and unused fields
    auto *out = reinterpret_cast<std::uint8_t *>(bytes.data());

    out[0] = 'B';
    out[1] = 'M';
    PutU32(out + 2, std::uint32_t(fileBytes));
    PutU32(out + 10, kHeaderBytes);
    std::uint8_t *info = out + kFileHeaderBytes;
    PutU32(info, kInfoHeaderBytes);
    PutU32(info + 4, std::uint32_t(picture.Width()));
    PutU32(info + 8, std::uint32_t(picture.Height()));  // positive: bottom-up
    PutU16(info + 12, 1);                               // planes
    PutU16(info + 14, 24);                              // bits per pixel
    PutU32(info + 16, kBiRgb);
    PutU32(info + 20, std::uint32_t(paddedRowBytes * std::size_t(picture.Height())));
    PutU32(info + 24, PixelsPerMetre(dpi));
    PutU32(info + 28, PixelsPerMetre(dpi));

    const int bpp = picture.BytesPerPixel();
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *in = picture.ScanLine(y);
        std::uint8_t *row = out + kHeaderBytes + paddedRowBytes * std::size_t(picture.Height() - 1 - y);
        if (bpp == 3) {
            std::memcpy(row, in, rowBytes);
        } else {
            for (std::size_t x = 0; x < rowBytes; x += 3, in += 4) {
                row[x] = in[0];
                row[x + 1] = in[1];
                row[x + 2] = in[2];
            }
        }
    }
    return bytes;
}

void EncodeBmpFile(const Bitmap &picture, const QString &fileName, int dpi)
{
    EncodeFileWith(fileName, [&] { return EncodeBmp(picture, dpi); });
}

}  // namespace lmk
