// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF through libtiff, reading from and writing to memory. libtiff reports problems through
// handlers and then returns a failure code; our handlers keep the first error message for the
// exception and print nothing.
//
// Grey, RGB and CMYK pictures of 8 or 16 bits per sample or of floating-point samples, in
// strips or tiles, with their samples together or in planes, are decoded here from libtiff's
// decoded strips and tiles, with alpha composed by the kind the file names. Everything else
// (palettes, bilevel and fax pictures, YCbCr and JPEG-in-TIFF, CIE Lab ...) goes through
// libtiff's RGBA interface. Both give the rows in the order the file stores them; the
// Orientation tag is left to the caller. Only the first picture of a multi-page file is read.
// Colours are converted to sRGB through the file's embedded colour profile, where it has one.
#include "imaging/AlphaCompose.h"
#include "imaging/ColorProfile.h"
#include "imaging/Numeric.h"
#include "imaging/PictureFileIO.h"
#include "imaging/PictureFiles.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <tiffio.h>

namespace lmk {

namespace {

// The TIFF file image in memory with a read/write position, as libtiff's client procedures
// see it.
struct TTiffMemory {
    QByteArray Bytes;
    qint64 Position = 0;
};

TTiffMemory &MemoryOf(thandle_t handle) { return *static_cast<TTiffMemory *>(handle); }

tmsize_t ReadTiffBytes(thandle_t handle, void *target, tmsize_t size)
{
    TTiffMemory &memory = MemoryOf(handle);
    const tmsize_t count = std::clamp<qint64>(memory.Bytes.size() - memory.Position, 0, size);
    if (count > 0) {
        std::memcpy(target, memory.Bytes.constData() + memory.Position, std::size_t(count));
        memory.Position += count;
    }
    return count;
}

tmsize_t WriteTiffBytes(thandle_t handle, void *source, tmsize_t size)
{
    TTiffMemory &memory = MemoryOf(handle);
    const qint64 end = memory.Position + size;
    if (end > memory.Bytes.size()) {
        if (end > memory.Bytes.capacity())
            memory.Bytes.reserve(std::max(end, 2 * memory.Bytes.capacity()));
        const qsizetype oldSize = memory.Bytes.size();
        memory.Bytes.resize(end);
        if (memory.Position > oldSize)  // a seek beyond the end leaves a gap of zeros
            std::memset(memory.Bytes.data() + oldSize, 0, std::size_t(memory.Position - oldSize));
    }
    std::memcpy(memory.Bytes.data() + memory.Position, source, std::size_t(size));
    memory.Position = end;
    return size;
}

toff_t SeekTiff(thandle_t handle, toff_t offset, int whence)
{
    TTiffMemory &memory = MemoryOf(handle);
    const qint64 base = whence == SEEK_CUR ? memory.Position : whence == SEEK_END ? memory.Bytes.size() : 0;
    const qint64 target = base + qint64(offset);  // offsets relative to CUR and END may be negative
    if (target < 0)
        return toff_t(-1);
    memory.Position = target;
    return toff_t(target);
}

int CloseTiff(thandle_t) { return 0; }

toff_t TiffSize(thandle_t handle) { return toff_t(MemoryOf(handle).Bytes.size()); }

// Reading maps the bytes directly instead of copying them through ReadTiffBytes.
int MapTiff(thandle_t handle, void **base, toff_t *size)
{
    TTiffMemory &memory = MemoryOf(handle);
    *base = const_cast<char *>(memory.Bytes.constData());
    *size = toff_t(memory.Bytes.size());
    return 1;
}

void UnmapTiff(thandle_t, void *, toff_t) {}

// The first error libtiff reports on one file. Warnings are dropped, except those with which
// libjpeg (inside JPEG-compressed TIFF) reports pixels it could not decode and filled in: the
// data ended or broke off, as the JPEG reader refuses them too.
class TTiffErrors {
public:
    QString Text(const char *fallback) const
    {
        return QString::fromUtf8(FFirst.empty() ? fallback : FFirst.c_str());
    }
    // True when libjpeg filled in pixels; the message is then the first error.
    bool PixelsMissing() const { return FPixelsMissing; }
    static int OnError(TIFF *, void *self, const char *, const char *format, va_list arguments)
    {
        static_cast<TTiffErrors *>(self)->Keep(format, arguments);
        return 1;  // handled: libtiff's process-wide handler stays quiet
    }
    static int OnWarning(TIFF *, void *self, const char *module, const char *format, va_list arguments)
    {
        // libjpeg's texts for JWRN_JPEG_EOF, JWRN_HIT_MARKER, JWRN_HUFF_BAD_CODE,
        // JWRN_ARITH_BAD_CODE and JWRN_MUST_RESYNC.
        static constexpr const char *kMissingPixels[] = {
            "Premature end of JPEG file", "Corrupt JPEG data: premature end of data segment",
            "Corrupt JPEG data: bad Huffman code", "Corrupt JPEG data: bad arithmetic code",
            "Corrupt JPEG data: found marker"};
        if (module == nullptr || std::strcmp(module, "JPEGLib") != 0)
            return 1;
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        for (const char *missing : kMissingPixels) {
            if (std::strncmp(text, missing, std::strlen(missing)) == 0) {
                auto *errors = static_cast<TTiffErrors *>(self);
                errors->FPixelsMissing = true;
                if (errors->FFirst.empty())
                    errors->FFirst = text;
            }
        }
        return 1;
    }

private:
    void Keep(const char *format, va_list arguments)
    {
        if (!FFirst.empty())
            return;
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        FFirst = text;
    }

    std::string FFirst;
    bool FPixelsMissing = false;
};

// Messages that libtiff sends before a file is open go to its process-wide handlers, which
// print to stderr by default.
void SilenceGlobalTiffHandlers()
{
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
}

using TTiffHandle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

TTiffHandle OpenTiff(TTiffMemory &memory, const char *mode, TTiffErrors &errors)
{
    SilenceGlobalTiffHandlers();
    std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                            TIFFOpenOptionsFree);
    if (!options)
        throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TTiffErrors::OnError, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TTiffErrors::OnWarning, &errors);
    // No single buffer inside libtiff may exceed what a whole picture may take; damaged
    // headers with absurd strip sizes are refused instead of allocated.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(Bitmap::kMaxBytes));
    TIFF *tif = TIFFClientOpenExt("memory", mode, &memory, ReadTiffBytes, WriteTiffBytes, SeekTiff,
                                  CloseTiff, TiffSize, MapTiff, UnmapTiff, options.get());
    if (!tif)
        ThrowPictureError(errors.Text("Die TIFF-Datei kann nicht geöffnet werden"));
    return TTiffHandle(tif, TIFFClose);
}

// The most decoded bytes one stored byte can give under the compressions whose limit is known,
// for decoded rows of `rowBytes`; 0 where no such limit exists (JPEG and others).
std::uint64_t LargestExpansion(std::uint16_t compression, std::uint64_t rowBytes)
{
    constexpr std::uint64_t kBitsPerByte = 8;
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;  // two bytes repeat one byte up to 128 times
    case COMPRESSION_LZW:
        return 3641;  // a code of at least 9 bits stands for at most 4096 bytes
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return kDeflateLargestExpansion;
    // Every row of the fax codes takes at least one bit (a row like the one above it: one
    // 1-bit code). libtiff fills the rows of a fax strip whose data ends early with white and
    // only warns, so without this bound a few bytes would open as a huge white page.
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        return kBitsPerByte * rowBytes;
    default:
        return 0;
    }
}

// Refuses a file whose strips or tiles do not fit in it, or whose stored bytes are too few for
// the picture its header claims, before the picture is allocated: a cut-off or damaged file of
// a few hundred bytes claiming 16000 x 16000 pixels would otherwise take a gigabyte of raster.
void CheckDataCanHoldPicture(TIFF *tif, std::uint32_t height, std::uint64_t fileBytes)
{
    const bool tiled = TIFFIsTiled(tif);
    const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    std::uint64_t stored = 0;
    for (std::uint32_t i = 0; i < pieces; ++i) {
        int failed = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &failed);
        const std::uint64_t count = TIFFGetStrileByteCountWithErr(tif, i, &failed);
        if (failed || offset > fileBytes || count > fileBytes - offset)
            ThrowPictureError(QStringLiteral("Die TIFF-Datei ist unvollständig"));
        stored += count;
    }
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const std::uint64_t expansion =
        LargestExpansion(compression, tiled ? TIFFTileRowSize64(tif) : TIFFScanlineSize64(tif));
    if (expansion == 0)
        return;
    // Decoded bytes of the whole picture: one plane of all rows, or one per sample; every tile
    // decodes to its full size, also at the right and bottom edges.
    const std::uint64_t needed = tiled ? TIFFTileSize64(tif) * pieces
                                       : TIFFVStripSize64(tif, height) * (planar == PLANARCONFIG_SEPARATE ? samples : 1);
    if (stored < needed / expansion)
        ThrowPictureError(QStringLiteral("Die TIFF-Datei ist unvollständig"));
}

constexpr int kInks = 4;  // C, M, Y, K

// How the samples of a picture that is decoded here are stored.
enum class TTiffSampleKind { Byte, Word, Float, Double };

struct TTiffSamples {
    TTiffSampleKind Kind = TTiffSampleKind::Byte;
    int SampleBytes = 1;
    int Samples = 1;        // per pixel, colours and extra samples
    int Colours = 1;        // 1 grey, 3 RGB, kInks CMYK
    bool WhiteIsZero = false;
    int AlphaSample = -1;   // index of the alpha sample, -1 without one
    TAlphaKind Alpha = TAlphaKind::Unassociated;
    bool Planes = false;    // each sample in a plane of its own
};

// The layout when the picture is one this reader decodes itself, nothing otherwise.
std::optional<TTiffSamples> DirectLayout(TIFF *tif)
{
    std::uint16_t photometric = 0, bits = 1, format = SAMPLEFORMAT_UINT, samples = 1, planar = PLANARCONFIG_CONTIG,
                  inkSet = INKSET_CMYK, compression = COMPRESSION_NONE;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return std::nullopt;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TTiffSamples layout;
    if (format == SAMPLEFORMAT_UINT && bits == 8)
        layout.Kind = TTiffSampleKind::Byte;
    else if (format == SAMPLEFORMAT_UINT && bits == 16)
        layout.Kind = TTiffSampleKind::Word;
    else if (format == SAMPLEFORMAT_IEEEFP && bits == 32)
        layout.Kind = TTiffSampleKind::Float;
    else if (format == SAMPLEFORMAT_IEEEFP && bits == 64)
        layout.Kind = TTiffSampleKind::Double;
    else
        return std::nullopt;
    layout.SampleBytes = bits / 8;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
        layout.WhiteIsZero = true;
        [[fallthrough]];
    case PHOTOMETRIC_MINISBLACK:
        layout.Colours = 1;
        break;
    case PHOTOMETRIC_RGB:
        layout.Colours = 3;
        break;
    case PHOTOMETRIC_SEPARATED:
        if (inkSet != INKSET_CMYK)
            return std::nullopt;
        layout.Colours = kInks;
        break;
    default:
        return std::nullopt;
    }
    // The old JPEG compression needs libtiff's own handling of its tables and colours.
    if (samples < layout.Colours || compression == COMPRESSION_OJPEG)
        return std::nullopt;
    layout.Samples = samples;
    layout.Planes = planar == PLANARCONFIG_SEPARATE;
    std::uint16_t extraCount = 0;
    const std::uint16_t *extraKinds = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
        samples > layout.Colours) {
        if (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA) {
            layout.AlphaSample = layout.Colours;
            layout.Alpha = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA ? TAlphaKind::Associated : TAlphaKind::Unassociated;
        }
    } else if (extraCount == 0 && photometric == PHOTOMETRIC_RGB && samples == 4) {
        // No ExtraSamples tag: the fourth sample of RGB is taken as associated alpha, as
        // libtiff does.
        layout.AlphaSample = layout.Colours;
        layout.Alpha = TAlphaKind::Associated;
    }
    return layout;
}

// One sample scaled to 8 bits: 16-bit values to the nearest of 256 steps, floating-point
// values 0 ... 1 likewise, with values outside (and NaN) limited to 0 ... 255.
template <typename T>
std::uint8_t EightBits(T value)
{
    if constexpr (std::is_same_v<T, std::uint16_t>) {
        constexpr unsigned kStep = 257;  // 65535 / 255; no value lies halfway between two steps
        return std::uint8_t((unsigned(value) + kStep / 2) / kStep);
    } else {
        if (!(value > 0))
            return 0;
        if (value >= 1)
            return 255;
        return std::uint8_t(Round(double(value) * 255));
    }
}

template <typename T>
void ScaleSamples(const std::uint8_t *in, std::size_t count, std::uint8_t *out)
{
    for (std::size_t i = 0; i < count; ++i, in += sizeof(T)) {
        T value;
        std::memcpy(&value, in, sizeof(T));  // decoded data need not be aligned for T
        out[i] = EightBits(value);
    }
}

// The inks of CMYK pictures go through the colour conversion (by the embedded profile, or the
// plain formula without one), which takes packed C, M, Y, K samples and gives packed B, G, R.
// 16-bit inks are handed over as they are, others scaled to 8 bits.
class TInkConverter {
public:
    TInkConverter(const TTiffSamples &layout, const QByteArray &profile, int width)
        : FWide(layout.Kind == TTiffSampleKind::Word),
          FConversion(FWide ? TSampleLayout::Cmyk16 : TSampleLayout::Cmyk8, profile),
          FInks(std::size_t(width) * kInks * (FWide ? sizeof(std::uint16_t) : 1)), FBgr(std::size_t(width) * 3)
    {
    }

    // `count` pixels of `step` samples each, as decoded (`raw`) and scaled to 8 bits (`scaled`),
    // to B, G, R written `outStep` bytes apart.
    void Convert(const std::uint8_t *raw, const std::uint8_t *scaled, int count, int step, std::uint8_t *out,
                 int outStep)
    {
        const std::size_t inkBytes = FWide ? kInks * sizeof(std::uint16_t) : kInks;
        const std::uint8_t *source = FWide ? raw : scaled;
        const std::size_t sourceStep = std::size_t(step) * (FWide ? sizeof(std::uint16_t) : 1);
        for (int x = 0; x < count; ++x)
            std::memcpy(FInks.data() + std::size_t(x) * inkBytes, source + std::size_t(x) * sourceStep, inkBytes);
        FConversion.ConvertRow(FInks.data(), FBgr.data(), count);
        for (int x = 0; x < count; ++x)
            std::memcpy(out + std::size_t(x) * std::size_t(outStep), FBgr.data() + 3 * std::size_t(x), 3);
    }

private:
    bool FWide;
    TSrgbConversion FConversion;
    std::vector<std::uint8_t> FInks;
    std::vector<std::uint8_t> FBgr;
};

// `count` pixels of contiguous samples to B, G, R, and alpha in the fourth byte when the
// picture has 32 bits. `scaled` has room for count × Samples bytes; `inks` converts CMYK.
void ConvertPixels(const std::uint8_t *in, int count, const TTiffSamples &layout, std::uint8_t *scaled,
                   TInkConverter *inks, std::uint8_t *out, int outStep)
{
    const std::size_t values = std::size_t(count) * std::size_t(layout.Samples);
    switch (layout.Kind) {
    case TTiffSampleKind::Byte:
        std::memcpy(scaled, in, values);
        break;
    case TTiffSampleKind::Word:
        ScaleSamples<std::uint16_t>(in, values, scaled);
        break;
    case TTiffSampleKind::Float:
        ScaleSamples<float>(in, values, scaled);
        break;
    case TTiffSampleKind::Double:
        ScaleSamples<double>(in, values, scaled);
        break;
    }
    const int step = layout.Samples;
    if (layout.Colours == kInks) {
        inks->Convert(in, scaled, count, step, out, outStep);
    } else if (layout.Colours == 3) {
        const std::uint8_t *s = scaled;
        std::uint8_t *o = out;
        for (int x = 0; x < count; ++x, s += step, o += outStep) {
            o[0] = s[2];
            o[1] = s[1];
            o[2] = s[0];
        }
    } else {
        constexpr std::uint8_t kWhite = 255;
        const std::uint8_t flip = layout.WhiteIsZero ? kWhite : 0;
        const std::uint8_t *s = scaled;
        std::uint8_t *o = out;
        for (int x = 0; x < count; ++x, s += step, o += outStep)
            o[0] = o[1] = o[2] = std::uint8_t(s[0] ^ flip);  // with white 0: 255 - value
    }
    if (layout.AlphaSample >= 0) {
        const std::uint8_t *s = scaled + layout.AlphaSample;
        std::uint8_t *o = out + 3;
        for (int x = 0; x < count; ++x, s += step, o += outStep)
            *o = *s;
    }
}

// The reason for a strip or tile that did not decode to its full size: libtiff's message when
// decoding failed, or a cut-off file when it gave fewer bytes without one.
using TPieceError = std::function<QString(bool failed)>;

// Decodes the strips or tiles of a picture with a direct layout into `picture`. Every strip
// and tile must decode to its full size: data that ends early is a cut-off file, not a
// picture with a grey or black rest.
class TDirectReader {
public:
    TDirectReader(TIFF *tif, const TTiffSamples &layout, Bitmap &picture, const QByteArray &profile,
                  TPieceError error)
        : FTif(tif), FLayout(layout), FPicture(picture), FError(std::move(error)),
          FPlaneCount(layout.Planes ? layout.Samples : 1), FPieceSamples(layout.Planes ? 1 : layout.Samples)
    {
        if (layout.Colours == kInks)
            FInks = std::make_unique<TInkConverter>(layout, profile, picture.Width());
        const std::size_t widest = std::size_t(picture.Width()) * std::size_t(layout.Samples);
        FScaled.resize(widest);
        if (layout.Planes)
            FInterleaved.resize(widest * std::size_t(layout.SampleBytes));
    }

    void ReadStrips()
    {
        std::uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(FTif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        const auto height = std::uint32_t(FPicture.Height());
        rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
        const std::size_t rowBytes = RowBytes(std::uint32_t(FPicture.Width()));
        if (std::uint64_t(TIFFScanlineSize64(FTif)) != rowBytes)
            ThrowPictureError(QStringLiteral("Nicht unterstützte TIFF-Art"));
        AllocatePieces(PieceBytes(rowBytes, rowsPerStrip));
        for (std::uint32_t top = 0; top < height; top += rowsPerStrip) {
            const std::uint32_t rows = std::min(rowsPerStrip, height - top);
            for (int plane = 0; plane < FPlaneCount; ++plane)
                CheckDecoded(TIFFReadEncodedStrip(FTif, TIFFComputeStrip(FTif, top, std::uint16_t(plane)),
                                                  FPieces[std::size_t(plane)].get(), tmsize_t(rowBytes * rows)),
                             rowBytes * rows);
            for (std::uint32_t r = 0; r < rows; ++r)
                ConvertRun(r * rowBytes, FPicture.Width(), FPicture.ScanLine(int(top + r)));
        }
    }

    void ReadTiles()
    {
        std::uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(FTif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(FTif, TIFFTAG_TILELENGTH, &tileHeight);
        const std::size_t rowBytes = RowBytes(tileWidth);
        const std::size_t tileBytes = PieceBytes(rowBytes, tileHeight);
        if (tileBytes == 0 || std::uint64_t(TIFFTileSize64(FTif)) != tileBytes)
            ThrowPictureError(QStringLiteral("Nicht unterstützte TIFF-Art"));
        AllocatePieces(tileBytes);
        const auto width = std::uint32_t(FPicture.Width()), height = std::uint32_t(FPicture.Height());
        const std::size_t bpp = std::size_t(FPicture.BytesPerPixel());
        for (std::uint32_t top = 0; top < height; top += tileHeight) {
            for (std::uint32_t left = 0; left < width; left += tileWidth) {
                for (int plane = 0; plane < FPlaneCount; ++plane)
                    CheckDecoded(TIFFReadEncodedTile(FTif, TIFFComputeTile(FTif, left, top, 0, std::uint16_t(plane)),
                                                     FPieces[std::size_t(plane)].get(), tmsize_t(tileBytes)),
                                 tileBytes);
                const int columns = int(std::min(tileWidth, width - left));  // the edge tiles stick out
                for (std::uint32_t r = 0; r < tileHeight && top + r < height; ++r)
                    ConvertRun(r * rowBytes, columns, FPicture.ScanLine(int(top + r)) + left * bpp);
            }
        }
    }

private:
    std::size_t RowBytes(std::uint32_t pixels) const
    {
        return std::size_t(pixels) * std::size_t(FPieceSamples) * std::size_t(FLayout.SampleBytes);
    }

    // The bytes of one decoded strip or tile, refused beyond what a whole picture may take (the
    // limit libtiff keeps for its own buffers): a damaged header can claim tiles of gigabytes.
    static std::size_t PieceBytes(std::size_t rowBytes, std::uint32_t rows)
    {
        if (rows > 0 && rowBytes > std::size_t(Bitmap::kMaxBytes) / rows)
            ThrowPictureError(QStringLiteral("Die Streifen oder Kacheln der TIFF-Datei sind zu groß"));
        return rowBytes * rows;
    }

    // Left uninitialised: libtiff fills each piece or reports that it cannot.
    void AllocatePieces(std::size_t bytes)
    {
        for (int plane = 0; plane < FPlaneCount; ++plane)
            FPieces.emplace_back(new std::uint8_t[bytes]);
    }

    void CheckDecoded(tmsize_t got, std::size_t wanted) const
    {
        if (got < 0 || std::size_t(got) != wanted)
            ThrowPictureError(FError(got < 0));
    }

    // `count` pixels starting `offset` bytes into the decoded pieces.
    void ConvertRun(std::size_t offset, int count, std::uint8_t *out)
    {
        const std::uint8_t *in = FPieces[0].get() + offset;
        if (FLayout.Planes) {  // one sample of each plane per pixel
            const auto sampleBytes = std::size_t(FLayout.SampleBytes);
            const std::size_t pixelBytes = sampleBytes * std::size_t(FLayout.Samples);
            for (int plane = 0; plane < FPlaneCount; ++plane) {
                const std::uint8_t *source = FPieces[std::size_t(plane)].get() + offset;
                std::uint8_t *target = FInterleaved.data() + std::size_t(plane) * sampleBytes;
                for (int x = 0; x < count; ++x, source += sampleBytes, target += pixelBytes)
                    std::memcpy(target, source, sampleBytes);
            }
            in = FInterleaved.data();
        }
        ConvertPixels(in, count, FLayout, FScaled.data(), FInks.get(), out, FPicture.BytesPerPixel());
    }

    TIFF *FTif;
    const TTiffSamples &FLayout;
    Bitmap &FPicture;
    TPieceError FError;
    const int FPlaneCount;    // pieces per strip or tile position
    const int FPieceSamples;  // samples per pixel within one piece
    std::vector<std::unique_ptr<std::uint8_t[]>> FPieces;
    std::vector<std::uint8_t> FScaled;
    std::vector<std::uint8_t> FInterleaved;
    std::unique_ptr<TInkConverter> FInks;
};

Bitmap ReadDirect(TIFF *tif, const TTiffSamples &layout, std::uint32_t width, std::uint32_t height,
                  const QByteArray &profile, const TTiffErrors &errors)
{
    Bitmap picture(int(width), int(height), layout.AlphaSample >= 0 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    TDirectReader reader(tif, layout, picture, profile, [&](bool failed) {
        return failed ? errors.Text("Die TIFF-Daten sind fehlerhaft") : QStringLiteral("Die TIFF-Datei ist unvollständig");
    });
    if (TIFFIsTiled(tif))
        reader.ReadTiles();
    else
        reader.ReadStrips();
    if (layout.AlphaSample >= 0)
        ComposeOntoWhite(picture, layout.Alpha);
    return picture;
}

// libtiff's RGBA interface, for the kinds not decoded here. The raster is the 32-bit picture's
// own memory (a 32-bit row has no padding); libtiff's pixels are R, G, B, A in memory, with
// alpha multiplied in.
Bitmap ReadThroughRgba(TIFF *tif, std::uint32_t width, std::uint32_t height, const TTiffErrors &errors)
{
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tif, reason))
        ThrowPictureError(QString::fromUtf8(reason));
    TIFFRGBAImage image{};
    constexpr int kStopOnError = 1;
    if (!TIFFRGBAImageBegin(&image, tif, kStopOnError, reason))
        ThrowPictureError(QString::fromUtf8(reason));
    const std::unique_ptr<TIFFRGBAImage, decltype(&TIFFRGBAImageEnd)> end(&image, TIFFRGBAImageEnd);
    image.req_orientation = image.orientation;  // the rows as stored, neither flipped nor turned
    Bitmap picture(int(width), int(height), PixelFormat::pf32bit);
    auto *raster = reinterpret_cast<std::uint32_t *>(picture.ScanLine(0));
    if (!TIFFRGBAImageGet(&image, raster, width, height))
        ThrowPictureError(errors.Text("Die TIFF-Daten sind fehlerhaft"));
    ComposeOntoWhite(picture, TAlphaKind::Associated, TChannelOrder::Rgba);
    return picture;
}

// The ICC profile of the file's first picture, or nothing.
QByteArray EmbeddedProfile(TIFF *tif)
{
    std::uint32_t length = 0;
    const void *profile = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_ICCPROFILE, &length, &profile) || !profile)
        return {};
    return QByteArray(static_cast<const char *>(profile), qsizetype(length));
}

// Grey pictures are decoded with B = G = R. Pictures that store white as 0
// come out inverted, so their samples are no longer what a grey profile describes; as colour
// pictures, a grey profile does not fit them and is ignored.
bool StoresGrey(TIFF *tif)
{
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    return photometric == PHOTOMETRIC_MINISBLACK;
}

}  // namespace

Bitmap DecodeTiff(const QByteArray &data)
{
    TTiffMemory memory{data};
    TTiffErrors errors;
    TTiffHandle tif = OpenTiff(memory, "r", errors);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
        ThrowPictureError(errors.Text("Die TIFF-Datei nennt keine Bildgröße"));
    CheckPictureSize(width, height);
    CheckDataCanHoldPicture(tif.get(), height, std::uint64_t(data.size()));
    const std::optional<TTiffSamples> layout = DirectLayout(tif.get());
    const QByteArray profile = EmbeddedProfile(tif.get());
    Bitmap picture = layout ? ReadDirect(tif.get(), *layout, width, height, profile, errors)
                            : ReadThroughRgba(tif.get(), width, height, errors);
    const bool inksConverted = layout && layout->Colours == kInks;  // through the profile already
    if (errors.PixelsMissing())
        ThrowPictureError(errors.Text("Die TIFF-Daten sind fehlerhaft"));
    if (!inksConverted)
        ConvertToSrgb(picture, profile, StoresGrey(tif.get()));
    return picture;
}

namespace {

QByteArray EncodeTiff(const Bitmap &picture, int dpi)
{
    CheckEncodable(picture);
    TTiffMemory memory;
    memory.Bytes.reserve(qsizetype(std::size_t(picture.Width()) * 3 * std::size_t(picture.Height()) + 4096));
    TTiffErrors errors;
    {
        TTiffHandle tif = OpenTiff(memory, "w", errors);
        TIFF *t = tif.get();
        dpi = ClampDpi(dpi);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.Width()));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(picture.Height()));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        // Rationals are passed as double through libtiff's variadic setter. Without a
        // resolution the tags say 1 pixel per (no) unit.
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, dpi > 0 ? RESUNIT_INCH : RESUNIT_NONE);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, double(dpi > 0 ? dpi : 1));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, double(dpi > 0 ? dpi : 1));
        const int bpp = picture.BytesPerPixel();
        std::vector<std::uint8_t> rgb(std::size_t(picture.Width()) * 3);
        for (int y = 0; y < picture.Height(); ++y) {
            const std::uint8_t *in = picture.ScanLine(y);
            for (std::size_t x = 0; x < rgb.size(); x += 3, in += bpp) {
                rgb[x] = in[2];
                rgb[x + 1] = in[1];
                rgb[x + 2] = in[0];
            }
            if (TIFFWriteScanline(t, rgb.data(), std::uint32_t(y), 0) < 0)
                ThrowPictureError(errors.Text("Die TIFF-Daten können nicht geschrieben werden"));
        }
        if (!TIFFFlush(t))  // writes the directory; TIFFClose would drop a failure silently
            ThrowPictureError(errors.Text("Die TIFF-Daten können nicht geschrieben werden"));
    }
    return std::move(memory.Bytes);
}

}  // namespace

Bitmap DecodeTiffFile(const QString &fileName) { return DecodeFileWith(fileName, DecodeTiff); }

void EncodeTiffFile(const Bitmap &picture, const QString &fileName, int dpi)
{
    EncodeFileWith(fileName, [&] { return EncodeTiff(picture, dpi); });
}

}  // namespace lmk
