// SPDX-License-Identifier: GPL-3.0-or-later
// HEIC/HEIF and AVIF through libheif: the file's primary picture, turned, mirrored and cut as the
// file's own transformations say (libheif applies them while decoding), in 8 bits per channel,
// transparent areas composed onto white according to the file's kind of alpha. The EXIF
// orientation of such a file is not applied: the container's transformations are what every
// viewer shows. libheif's own limits on sizes and item counts stay in force.
#include "imaging/AlphaCompose.h"
#include "imaging/ColorProfile.h"
#include "imaging/PictureFileIO.h"
#include "imaging/PictureFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <lcms2.h>
#include <libheif/heif.h>

namespace lmk {

namespace {

struct THeifContextFree {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct THeifHandleRelease {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct THeifImageRelease {
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct THeifOptionsFree {
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};
using THeifContext = std::unique_ptr<heif_context, THeifContextFree>;
using THeifHandle = std::unique_ptr<heif_image_handle, THeifHandleRelease>;
using THeifImage = std::unique_ptr<heif_image, THeifImageRelease>;
using THeifOptions = std::unique_ptr<heif_decoding_options, THeifOptionsFree>;

void CheckHeif(const heif_error &error)
{
    if (error.code != heif_error_Ok)
        ThrowPictureError(QStringLiteral("Die HEIF-Datei ist beschädigt oder nicht lesbar (%1)")
                              .arg(QString::fromUtf8(error.message ? error.message : "")));
}

template <typename T> T Allocated(T object)
{
    if (!object)
        throw std::bad_alloc();
    return object;
}

// Decoding threads for grid pictures (phones store their photos as grids of 512 × 512 tiles):
// one per core, so a tiled photo decodes on every core the machine has.
int DecodingThreads() { return int(std::max(1u, std::thread::hardware_concurrency())); }

constexpr char kAv1Decoder[] = "aom";

// Interleaved R, G, B (and alpha) rows of libheif as the program's picture: B, G, R, and a
// transparent picture composed onto white by its kind of alpha.
Bitmap PictureOfRows(const heif_image *image, int width, int height, bool hasAlpha, bool premultiplied)
{
    int stride = 0;
    const std::uint8_t *source = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    if (!source)
        ThrowPictureError(QStringLiteral("libheif lieferte keine Pixel"));
    if (hasAlpha) {
        constexpr std::size_t kRgbaBytes = 4;
        Bitmap picture(width, height, PixelFormat::pf32bit);
        for (int y = 0; y < height; ++y)
            std::memcpy(picture.ScanLine(y), source + std::ptrdiff_t(y) * stride, std::size_t(width) * kRgbaBytes);
        ComposeOntoWhite(picture, premultiplied ? TAlphaKind::Associated : TAlphaKind::Unassociated,
                         TChannelOrder::Rgba);
        return picture;
    }
    Bitmap picture(width, height, PixelFormat::pf24bit);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *in = source + std::ptrdiff_t(y) * stride;
        std::uint8_t *out = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return picture;
}

struct THeifNclxFree {
    void operator()(heif_color_profile_nclx *nclx) const { heif_nclx_color_profile_free(nclx); }
};
struct TToneCurveFree {
    void operator()(cmsToneCurve *curve) const { cmsFreeToneCurve(curve); }
};
struct TLcmsProfileClose {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using TToneCurve = std::unique_ptr<cmsToneCurve, TToneCurveFree>;

// The transfer curve of an nclx description as LittleCMS models it, or none for curves it
// cannot (HDR curves, logarithmic ones).
TToneCurve TransferCurve(heif_transfer_characteristics transfer)
{
    // Parametric curve 4: y = (a x + b)^g from x = d on, y = c x below.
    constexpr int kParametricWithLinearPart = 4;
    static constexpr cmsFloat64Number kSrgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    static constexpr cmsFloat64Number kVideoCurve[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
    constexpr double kGammaSystemM = 2.2, kGammaSystemBG = 2.8, kLinear = 1.0;
    switch (transfer) {
    case heif_transfer_characteristic_IEC_61966_2_1:
        return TToneCurve(cmsBuildParametricToneCurve(nullptr, kParametricWithLinearPart, kSrgbCurve));
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit:
        return TToneCurve(cmsBuildParametricToneCurve(nullptr, kParametricWithLinearPart, kVideoCurve));
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
        return TToneCurve(cmsBuildGamma(nullptr, kGammaSystemM));
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
        return TToneCurve(cmsBuildGamma(nullptr, kGammaSystemBG));
    case heif_transfer_characteristic_linear:
        return TToneCurve(cmsBuildGamma(nullptr, kLinear));
    default:
        return nullptr;
    }
}

// The ICC profile of an nclx colour description whose primaries are not sRGB's (Display P3 of
// phones, BT.2020 ...): built by LittleCMS from the primaries, the white point and the transfer
// curve. Empty for sRGB's primaries, unspecified ones and curves LittleCMS cannot model: those
// pictures are taken as sRGB, as every viewer takes them.
QByteArray NclxProfile(const heif_color_profile_nclx &nclx)
{
    if (nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
        nclx.color_primaries == heif_color_primaries_unspecified)
        return {};
    const TToneCurve curve = TransferCurve(nclx.transfer_characteristics);
    if (!curve)
        return {};
    const cmsCIExyY white{nclx.color_primary_white_x, nclx.color_primary_white_y, 1.0};
    const cmsCIExyYTRIPLE primaries{{nclx.color_primary_red_x, nclx.color_primary_red_y, 1.0},
                                    {nclx.color_primary_green_x, nclx.color_primary_green_y, 1.0},
                                    {nclx.color_primary_blue_x, nclx.color_primary_blue_y, 1.0}};
    cmsToneCurve *curves[3] = {curve.get(), curve.get(), curve.get()};
    const std::unique_ptr<void, TLcmsProfileClose> profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        return {};
    return bytes;
}

// The colour profile of the picture: its embedded ICC profile, else the one its nclx
// description stands for; empty for sRGB pictures and for profiles libheif cannot give.
QByteArray PictureProfile(const heif_image_handle *handle)
{
    const std::size_t iccBytes = heif_image_handle_get_raw_color_profile_size(handle);
    if (iccBytes > 0 && iccBytes <= std::size_t(std::numeric_limits<int>::max())) {
        QByteArray icc(qsizetype(iccBytes), Qt::Uninitialized);
        if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
            return icc;
    }
    heif_color_profile_nclx *description = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &description);
    // libheif may hand over a description together with an error (an unknown number in it):
    // it is ours to free either way.
    const std::unique_ptr<heif_color_profile_nclx, THeifNclxFree> nclx(description);
    if (error.code != heif_error_Ok || !nclx)
        return {};
    return NclxProfile(*nclx);
}

// Whether the picture is grey, which decides which profiles fit it (a grey profile only a grey
// picture, a colour profile only a colour one): libheif gives a grey picture's pixels with
// blue = green = red. A colour picture that holds nothing but greys counts as grey as well;
// its colour profile would change its greys by no more than the two curves differ.
bool AllGrey(const Bitmap &picture)
{
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *p = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3)
            if (p[0] != p[1] || p[1] != p[2])
                return false;
    }
    return true;
}

// The file's structure read by libheif, the bytes read in place: `data` must outlive it.
THeifContext ReadContext(const QByteArray &data)
{
    THeifContext context(Allocated(heif_context_alloc()));
    CheckHeif(heif_context_read_from_memory_without_copy(context.get(), data.constData(), std::size_t(data.size()),
                                                         nullptr));
    return context;
}

THeifHandle PrimaryPicture(const THeifContext &context)
{
    heif_image_handle *primary = nullptr;
    CheckHeif(heif_context_get_primary_image_handle(context.get(), &primary));
    return THeifHandle(primary);
}

// The first metadata block of `type` ("Exif" or "mime") with `contentType` (for "mime"), as
// stored; empty when there is none.
QByteArray MetadataBlock(const heif_image_handle *handle, const char *type, const char *contentType)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    std::vector<heif_item_id> ids(std::size_t(std::max(count, 0)));
    const int listed = heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    for (int i = 0; i < listed; ++i) {
        const heif_item_id id = ids[std::size_t(i)];
        if (contentType && std::strcmp(heif_image_handle_get_metadata_content_type(handle, id), contentType) != 0)
            continue;
        QByteArray block(qsizetype(heif_image_handle_get_metadata_size(handle, id)), Qt::Uninitialized);
        if (heif_image_handle_get_metadata(handle, id, block.data()).code == heif_error_Ok)
            return block;
    }
    return {};
}

// A HEIF EXIF block starts with the 32-bit big-endian distance from its end to the TIFF header.
QByteArray TiffStructureOfExifBlock(const QByteArray &block)
{
    constexpr qsizetype kOffsetBytes = 4;
    if (block.size() < kOffsetBytes)
        return {};
    const auto byte = [&block](int i) { return std::uint32_t(std::uint8_t(block[i])); };
    const std::uint32_t offset = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (offset >= std::uint64_t(block.size() - kOffsetBytes))
        return {};
    return block.mid(kOffsetBytes + qsizetype(offset));
}

}  // namespace

THeifMetadataBlocks ReadHeifMetadata(const QByteArray &data)
{
    try {
        const THeifContext context = ReadContext(data);
        const THeifHandle handle = PrimaryPicture(context);
        return {TiffStructureOfExifBlock(MetadataBlock(handle.get(), "Exif", nullptr)),
                MetadataBlock(handle.get(), "mime", "application/rdf+xml")};
    } catch (const std::exception &) {
        return {};  // a damaged file, or one too large to hold: no metadata
    }
}

Bitmap DecodeHeif(const QByteArray &data)
{
    const THeifContext context = ReadContext(data);
    heif_context_set_max_decoding_threads(context.get(), DecodingThreads());
    const THeifHandle handle = PrimaryPicture(context);
    // The size after the file's rotation and cut, known before a single pixel is decoded.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    CheckPictureSize(width, height);
    // A picture made of tiles (as phones store their photos) is decoded into a canvas of the size
    // the tiles' own description gives, which a damaged file can make far larger than the picture
    // it claims: no canvas, and no coded picture, may have a side longer than the picture's
    // longest side before its rotation and cut, plus the largest block in which the codecs code
    // a picture (HEVC pads its pictures to whole blocks of up to 64 pixels, AV1 to 128).
    constexpr int kLargestCodingBlock = 128;
    const int longestSide = std::max({width, height, heif_image_handle_get_ispe_width(handle.get()),
                                      heif_image_handle_get_ispe_height(handle.get())});
    heif_context_set_maximum_image_size_limit(context.get(), longestSide + kLargestCodingBlock);

    const bool hasAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    THeifOptions options(Allocated(heif_decoding_options_alloc()));
    options->convert_hdr_to_8bit = 1;  // 10- and 12-bit pictures come out in 8 bits as well
    // AV1 through libaom rather than dav1d: on damaged data, dav1d writes its complaints to the
    // standard error and loses a buffer when a picture item has no data, where libaom reports
    // the same errors quietly. HEVC files keep their one decoder: the choice applies only among
    // the decoders of the file's own format.
    options->decoder_id = kAv1Decoder;
    heif_image *decoded = nullptr;
    CheckHeif(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                options.get()));
    const THeifImage image(decoded);
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    CheckPictureSize(decodedWidth, decodedHeight);
    constexpr int kBitsPerChannel = 8;
    if (heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != kBitsPerChannel)
        ThrowPictureError(QStringLiteral("Nicht unterstützte HEIF-Pixelart"));
    Bitmap picture = PictureOfRows(image.get(), decodedWidth, decodedHeight, hasAlpha, premultiplied);
    const QByteArray profile = PictureProfile(handle.get());
    if (!profile.isEmpty())
        ConvertToSrgb(picture, profile, AllGrey(picture));
    return picture;
}

Bitmap DecodeHeifFile(const QString &fileName) { return DecodeFileWith(fileName, DecodeHeif); }

}  // namespace lmk
