// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG through libjpeg-turbo. libjpeg reports an error by calling error_exit, which by default
// prints the message and ends the process; ours throws PictureFileError instead. The exception
// passes through libjpeg's own frames (the library is built with unwind tables), exactly where
// the longjmp of its documentation would go, and the state is only destroyed afterwards.
#include "imaging/ColorProfile.h"
#include "imaging/PictureFileIO.h"
#include "imaging/PictureFiles.h"

#include <algorithm>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>  // after jpeglib.h: which messages exist depends on its version and options

namespace lmk {

namespace {

// ICC profiles travel in APP2 markers.
constexpr int kIccMarker = JPEG_APP0 + 2;

[[noreturn]] void ThrowJpegError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    throw PictureFileError(text);
}

// The warnings that mean pixels are missing or garbled: the data ended, or met a marker, in the
// middle of the picture, or a code or restart marker is damaged. libjpeg would go on, fill the
// rest with grey and report success; a damaged file must not open as if it were whole, and
// decoding stops at the first such warning. The other warnings (bytes between markers, an odd
// ICC profile, JFIF version or scan order) leave the pixels intact and stay silent.
bool MeansDamagedPixels(int messageCode)
{
    switch (messageCode) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        return true;
    default:
        return false;
    }
}

void OnJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && MeansDamagedPixels(info->err->msg_code))
        ThrowJpegError(info);
}

void DiscardJpegOutput(j_common_ptr) {}

struct TJpegErrors : jpeg_error_mgr {
    TJpegErrors()
    {
        jpeg_std_error(this);
        error_exit = ThrowJpegError;
        emit_message = OnJpegMessage;
        output_message = DiscardJpegOutput;
    }
};

class TJpegDecompressor {
public:
    TJpegDecompressor()
    {
        FInfo.err = &FErrors;
        jpeg_create_decompress(&FInfo);
    }
    ~TJpegDecompressor() { jpeg_destroy_decompress(&FInfo); }
    TJpegDecompressor(const TJpegDecompressor &) = delete;
    TJpegDecompressor &operator=(const TJpegDecompressor &) = delete;
    jpeg_decompress_struct *operator->() { return &FInfo; }
    jpeg_decompress_struct *get() { return &FInfo; }

private:
    TJpegErrors FErrors;
    jpeg_decompress_struct FInfo{};
};

class TJpegCompressor {
public:
    TJpegCompressor()
    {
        FInfo.err = &FErrors;
        jpeg_create_compress(&FInfo);
    }
    ~TJpegCompressor() { jpeg_destroy_compress(&FInfo); }
    TJpegCompressor(const TJpegCompressor &) = delete;
    TJpegCompressor &operator=(const TJpegCompressor &) = delete;
    jpeg_compress_struct *operator->() { return &FInfo; }
    jpeg_compress_struct *get() { return &FInfo; }

private:
    TJpegErrors FErrors;
    jpeg_compress_struct FInfo{};
};

// Compressed data goes into a growing QByteArray, so nothing is left to free after an error.
class TByteArrayDestination : public jpeg_destination_mgr {
public:
    TByteArrayDestination()
    {
        init_destination = Start;
        empty_output_buffer = Grow;
        term_destination = Finish;
    }
    QByteArray Take() { return std::move(FBytes); }

private:
    static constexpr qsizetype kFirstSize = 1 << 16;
    static TByteArrayDestination *Of(j_compress_ptr info)
    {
        return static_cast<TByteArrayDestination *>(info->dest);
    }
    void PointAt(qsizetype used)
    {
        next_output_byte = reinterpret_cast<JOCTET *>(FBytes.data()) + used;
        free_in_buffer = std::size_t(FBytes.size() - used);
    }
    static void Start(j_compress_ptr info)
    {
        TByteArrayDestination *self = Of(info);
        self->FBytes.resize(kFirstSize);
        self->PointAt(0);
    }
    // Called with the whole buffer full.
    static boolean Grow(j_compress_ptr info)
    {
        TByteArrayDestination *self = Of(info);
        const qsizetype used = self->FBytes.size();
        self->FBytes.resize(2 * used);
        self->PointAt(used);
        return TRUE;
    }
    static void Finish(j_compress_ptr info)
    {
        TByteArrayDestination *self = Of(info);
        self->FBytes.resize(self->FBytes.size() - qsizetype(self->free_in_buffer));
    }

    QByteArray FBytes;
};

// Refuses data too short for the picture its frame header claims, before the picture and
// libjpeg's buffers are allocated: a few hundred bytes claiming 16000 x 16000 pixels would
// otherwise take most of a gigabyte before the data runs out. The first scan codes the DC value
// of every block of its components, with at least one bit per block in Huffman coding (a
// scan that starts with AC values, which the format does not allow, is not counted on).
// Arithmetic coding can take less than a bit per block; its files are caught only where their
// data ends.
void CheckDataCanHoldPicture(const jpeg_decompress_struct &info, qsizetype dataBytes)
{
    constexpr int kBitsPerByte = 8;
    if (info.arith_code || info.Ss != 0)
        return;
    std::int64_t blocks = 0;
    for (int i = 0; i < info.comps_in_scan; ++i)
        blocks += std::int64_t(info.cur_comp_info[i]->width_in_blocks) * info.cur_comp_info[i]->height_in_blocks;
    if (blocks > std::int64_t(dataBytes) * kBitsPerByte)
        ThrowPictureError(QStringLiteral("Die JPEG-Daten sind unvollständig"));
}

// libjpeg hands out RGB rows in our B, G, R order directly, so the rows are decoded in place;
// each finished batch of rows is handed to the colour conversion.
void ReadBgrRows(jpeg_decompress_struct *info, Bitmap &picture, TConversionAlongside &conversion)
{
    std::vector<JSAMPROW> rows(std::size_t(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)
        rows[std::size_t(y)] = picture.ScanLine(y);
    while (info->output_scanline < info->output_height) {
        const JDIMENSION first = info->output_scanline;
        if (jpeg_read_scanlines(info, rows.data() + first, info->output_height - first) == 0)
            ThrowPictureError(QStringLiteral("Die JPEG-Daten sind unvollständig"));
        conversion.RowsDecoded(int(info->output_scanline));
    }
}

// CMYK has no conversion inside libjpeg. The files written by the common layout programs carry
// an Adobe marker and store the four inks inverted (255 = no ink); files without it store ink
// amounts directly.
void ReadCmykRows(jpeg_decompress_struct *info, Bitmap &picture, const QByteArray &profile)
{
    const TSrgbConversion conversion(info->saw_Adobe_marker ? TSampleLayout::Cmyk8Inverted : TSampleLayout::Cmyk8,
                                     profile);
    std::vector<JSAMPLE> cmyk(std::size_t(picture.Width()) * 4);
    JSAMPROW row = cmyk.data();
    while (info->output_scanline < info->output_height) {
        const int y = int(info->output_scanline);
        if (jpeg_read_scanlines(info, &row, 1) == 0)
            ThrowPictureError(QStringLiteral("Die JPEG-Daten sind unvollständig"));
        conversion.ConvertRow(cmyk.data(), picture.ScanLine(y), picture.Width());
    }
}

// The ICC profile of the APP2 markers (split over several when it is large), or nothing when
// the file has none or its pieces do not fit together.
QByteArray EmbeddedProfile(jpeg_decompress_struct *info)
{
    JOCTET *bytes = nullptr;
    unsigned int length = 0;
    if (!jpeg_read_icc_profile(info, &bytes, &length))
        return {};
    const std::unique_ptr<JOCTET, decltype(&std::free)> owner(bytes, std::free);
    return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
}

}  // namespace

Bitmap DecodeJpeg(const QByteArray &data)
{
    TJpegDecompressor info;
    jpeg_mem_src(info.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    constexpr unsigned int kLongestMarker = 0xffff;
    jpeg_save_markers(info.get(), kIccMarker, kLongestMarker);
    jpeg_read_header(info.get(), TRUE);
    CheckPictureSize(info->image_width, info->image_height);
    CheckDataCanHoldPicture(*info.get(), data.size());
    // Speed over quality: the fast integer transform, plain replication of the colour
    // channels and no smoothing of progressive first passes.
    info->dct_method = JDCT_IFAST;
    info->do_fancy_upsampling = FALSE;
    info->do_block_smoothing = FALSE;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;  // grey, RGB and YCbCr all give B, G, R
    const QByteArray profile = EmbeddedProfile(info.get());
    jpeg_start_decompress(info.get());
    Bitmap picture(int(info->output_width), int(info->output_height), PixelFormat::pf24bit);
    if (cmyk) {
        ReadCmykRows(info.get(), picture, profile);
    } else {
        const TSrgbConversion conversion(
            info->jpeg_color_space == JCS_GRAYSCALE ? TSampleLayout::GreyAsBgr8 : TSampleLayout::Bgr8, profile);
        TConversionAlongside alongside(conversion, picture);
        ReadBgrRows(info.get(), picture, alongside);
        alongside.Finish();
    }
    jpeg_finish_decompress(info.get());
    return picture;
}

Bitmap DecodeJpegFile(const QString &fileName) { return DecodeFileWith(fileName, DecodeJpeg); }

QByteArray EncodeJpeg(const Bitmap &picture, int quality, int dpi)
{
    CheckEncodable(picture);
    constexpr int kJfifDotsPerInch = 1;
    constexpr int kJfifAspectOnly = 0;
    TByteArrayDestination destination;
    TJpegCompressor info;
    info->dest = &destination;
    info->image_width = JDIMENSION(picture.Width());
    info->image_height = JDIMENSION(picture.Height());
    info->input_components = picture.BytesPerPixel();
    info->in_color_space = picture.BytesPerPixel() == 3 ? JCS_EXT_BGR : JCS_EXT_BGRX;
    jpeg_set_defaults(info.get());
    jpeg_set_quality(info.get(), std::clamp(quality, 1, 100), TRUE);
    dpi = ClampDpi(dpi);
    info->write_JFIF_header = TRUE;
    info->density_unit = UINT8(dpi > 0 ? kJfifDotsPerInch : kJfifAspectOnly);
    info->X_density = UINT16(dpi > 0 ? dpi : 1);
    info->Y_density = info->X_density;
    jpeg_start_compress(info.get(), TRUE);
    std::vector<JSAMPROW> rows(std::size_t(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)  // libjpeg only reads the rows
        rows[std::size_t(y)] = const_cast<JSAMPROW>(picture.ScanLine(y));
    while (info->next_scanline < info->image_height) {
        const JDIMENSION next = info->next_scanline;
        jpeg_write_scanlines(info.get(), rows.data() + next, info->image_height - next);
    }
    jpeg_finish_compress(info.get());
    return destination.Take();
}

void EncodeJpegFile(const Bitmap &picture, const QString &fileName, int quality, int dpi)
{
    EncodeFileWith(fileName, [&] { return EncodeJpeg(picture, quality, dpi); });
}

}  // namespace lmk
