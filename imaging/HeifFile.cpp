// SPDX-License-Identifier: GPL-3.0-or-later
// HEIC/HEIF and AVIF through libheif: the file's primary picture, turned, mirrored and cut as the
// file's own transformations say (libheif applies them while decoding), in 8 bits per channel,
// transparent areas composed onto white according to the file's kind of alpha. The EXIF
// orientation of such a file is not applied: the container's transformations are what every
// viewer shows. libheif's own limits on sizes and item counts stay in force.
#include "imaging/PictureFileIO.h"
#include "imaging/PictureFiles.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>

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

constexpr int kOpaque = 255;

constexpr char kAv1Decoder[] = "aom";

// Interleaved R, G, B (and alpha) rows of libheif to B, G, R rows, composed onto white:
// unassociated alpha weights the colour, premultiplied alpha already has and only adds the
// white that shows through.
void CopyRows(const heif_image *image, Bitmap &picture, bool hasAlpha, bool premultiplied)
{
    int stride = 0;
    const std::uint8_t *source = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    if (!source)
        ThrowPictureError(QStringLiteral("libheif lieferte keine Pixel"));
    const int width = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *in = source + std::ptrdiff_t(y) * stride;
        std::uint8_t *out = picture.ScanLine(y);
        if (!hasAlpha) {
            for (int x = 0; x < width; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        } else if (premultiplied) {
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                const int white = kOpaque - in[3];
                out[0] = std::uint8_t(std::min(kOpaque, in[2] + white));
                out[1] = std::uint8_t(std::min(kOpaque, in[1] + white));
                out[2] = std::uint8_t(std::min(kOpaque, in[0] + white));
            }
        } else {
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                const int alpha = in[3];
                const int white = kOpaque * (kOpaque - alpha) + kOpaque / 2;
                out[0] = std::uint8_t((in[2] * alpha + white) / kOpaque);
                out[1] = std::uint8_t((in[1] * alpha + white) / kOpaque);
                out[2] = std::uint8_t((in[0] * alpha + white) / kOpaque);
            }
        }
    }
}

}  // namespace

Bitmap DecodeHeif(const QByteArray &data)
{
    THeifContext context(Allocated(heif_context_alloc()));
    // libheif reads the bytes in place; `data` outlives the context.
    CheckHeif(heif_context_read_from_memory_without_copy(context.get(), data.constData(), std::size_t(data.size()),
                                                         nullptr));
    heif_context_set_max_decoding_threads(context.get(), DecodingThreads());
    heif_image_handle *primary = nullptr;
    CheckHeif(heif_context_get_primary_image_handle(context.get(), &primary));
    const THeifHandle handle(primary);
    // The size after the file's rotation and cut, known before a single pixel is decoded.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    CheckPictureSize(width, height);
    // A picture made of tiles (as phones store their photos) is decoded into a canvas of the size
    // the tiles' own description gives, which a damaged file can make far larger than the picture
    // it claims: no canvas may have a side longer than the picture's longest side before its
    // rotation and cut.
    const int longestSide = std::max({width, height, heif_image_handle_get_ispe_width(handle.get()),
                                      heif_image_handle_get_ispe_height(handle.get())});
    heif_context_set_maximum_image_size_limit(context.get(), longestSide + 1);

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
    Bitmap picture(decodedWidth, decodedHeight, PixelFormat::pf24bit);
    CopyRows(image.get(), picture, hasAlpha, premultiplied);
    return picture;
}

Bitmap DecodeHeifFile(const QString &fileName) { return DecodeFileWith(fileName, DecodeHeif); }

}  // namespace lmk
