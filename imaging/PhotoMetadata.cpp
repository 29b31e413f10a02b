// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PhotoMetadata.h"

#include "imaging/PictureFileIO.h"
#include "imaging/PictureFiles.h"
#include "imaging/Unit_Graph.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <exiv2/exiv2.hpp>
#include <string>

namespace lmk {

struct TPhotoMetadata::TData {
    Exiv2::ExifData Exif;
    Exiv2::XmpData Xmp;
    Exiv2::IptcData Iptc;
    int Orientation = 1;
};

namespace {

constexpr int kUpright = 1;
constexpr int kLastOrientation = 8;
constexpr std::uint16_t kResolutionUnitInch = 2;
constexpr std::uint16_t kColorSpaceSrgb = 1;
// The long side of the EXIF preview picture written into a saved JPEG, and its quality: small
// enough for the 64 KB the EXIF block may take in a JPEG.
constexpr int kThumbnailSide = 160;
constexpr int kThumbnailQuality = 80;

// Tags of the main image directory that describe how the old picture's pixels were stored
// (strips, tiles, samples, compression, colour profile and colour primaries). They belong to
// that file alone: written into another one they would describe pixels it does not have. The
// IPTC and XMP blocks a TIFF keeps among its tags are carried as IPTC and XMP data instead.
constexpr std::array<std::uint16_t, 47> kStructureTags = {
    254,   255,   256,   257,   258,   259,   262,   263,   264,   265,   266,   273,
    277,   278,   279,   280,   281,   284,   290,   291,   292,   293,   317,   318,
    319,   320,   321,   322,   323,   324,   325,   330,   332,   338,   339,   340,
    341,   347,   513,   514,   529,   530,   531,   532,   700,   33723, 34675,
};
// Photoshop's image resources (tag 34377) hold an old preview picture of their own.
constexpr std::uint16_t kPhotoshopResources = 34377;
// Tags of the main image directory that every TIFF writer sets and that the program sets anew
// for the saved file: orientation, resolution and page number. A file whose EXIF data holds
// nothing else has no data of a camera to keep.
constexpr std::array<std::uint16_t, 5> kFileFactTags = {274, 282, 283, 296, 297};

bool IsStructureTag(const Exiv2::Exifdatum &datum)
{
    const std::string group = datum.groupName();
    // The directories of further pages and sub-images of a TIFF (Image2, SubImage1, ...) and of
    // the old preview (Thumbnail) describe pictures that are not saved.
    if (group != "Image")
        return group.rfind("Image", 0) == 0 || group.rfind("SubImage", 0) == 0 || group.rfind("SubThumb", 0) == 0
               || group == "Thumbnail";
    return datum.tag() == kPhotoshopResources
           || std::find(kStructureTags.begin(), kStructureTags.end(), datum.tag()) != kStructureTags.end();
}

// An item the photo's camera or owner gave it, worth keeping in a saved file.
bool IsPhotoItem(const Exiv2::Exifdatum &datum)
{
    return !IsStructureTag(datum)
           && !(datum.groupName() == "Image"
                && std::find(kFileFactTags.begin(), kFileFactTags.end(), datum.tag()) != kFileFactTags.end());
}

// The EXIF orientation as stored: 1 when the tag is missing or holds a value outside 1 ... 8.
int OrientationOf(const Exiv2::ExifData &exif)
{
    const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (found == exif.end() || found->typeId() != Exiv2::unsignedShort || found->count() != 1)
        return kUpright;
    const long value = found->toLong(0);
    return value >= kUpright && value <= kLastOrientation ? int(value) : kUpright;
}

std::string PathOf(const QString &fileName) { return QFile::encodeName(fileName).toStdString(); }

// Exiv2 reports damaged files through its log, which would print to standard error; a damaged
// block costs the user nothing but the block.
void PrepareExiv2()
{
    static const bool prepared = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF();  // EXIF and XMP of HEIF and AVIF photos
        return true;
    }();
    (void)prepared;
}

// The item `key` gets `value` (as text, read in the item's own type) where the data has one.
void SetIfPresent(Exiv2::ExifData &exif, const char *key, const std::string &value)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found != exif.end())
        found->setValue(value);
}

void SetIfPresent(Exiv2::XmpData &xmp, const char *key, const std::string &value)
{
    const auto found = xmp.findKey(Exiv2::XmpKey(key));
    if (found != xmp.end())
        found->setValue(value);
}

// The EXIF data of the saved picture: the photo's own items without the old file's structure,
// over what the writer put into the new file, with the facts of the new file.
Exiv2::ExifData SavedExif(const Exiv2::ExifData &photo, const Exiv2::ExifData &written, const Bitmap &saved, int dpi)
{
    Exiv2::ExifData exif = written;
    for (const Exiv2::Exifdatum &datum : photo) {
        if (IsStructureTag(datum))
            continue;
        const auto found = exif.findKey(Exiv2::ExifKey(datum.key()));
        if (found == exif.end())
            exif.add(datum);
        else
            *found = datum;
    }
    exif["Exif.Image.Orientation"] = std::uint16_t(kUpright);
    exif["Exif.Photo.PixelXDimension"] = std::uint32_t(saved.Width());
    exif["Exif.Photo.PixelYDimension"] = std::uint32_t(saved.Height());
    if (dpi > 0) {
        exif["Exif.Image.XResolution"] = Exiv2::URational(dpi, 1);
        exif["Exif.Image.YResolution"] = Exiv2::URational(dpi, 1);
        exif["Exif.Image.ResolutionUnit"] = kResolutionUnitInch;
    } else {
        for (const char *key : {"Exif.Image.XResolution", "Exif.Image.YResolution", "Exif.Image.ResolutionUnit"}) {
            const auto found = exif.findKey(Exiv2::ExifKey(key));
            if (found != exif.end())
                exif.erase(found);
        }
    }
    SetIfPresent(exif, "Exif.Photo.ColorSpace", std::to_string(kColorSpaceSrgb));
    return exif;
}

Exiv2::XmpData SavedXmp(Exiv2::XmpData xmp, const Bitmap &saved, int dpi)
{
    const std::string width = std::to_string(saved.Width());
    const std::string height = std::to_string(saved.Height());
    SetIfPresent(xmp, "Xmp.tiff.Orientation", std::to_string(kUpright));
    SetIfPresent(xmp, "Xmp.tiff.ImageWidth", width);
    SetIfPresent(xmp, "Xmp.tiff.ImageLength", height);
    SetIfPresent(xmp, "Xmp.exif.PixelXDimension", width);
    SetIfPresent(xmp, "Xmp.exif.PixelYDimension", height);
    if (dpi > 0) {
        const std::string resolution = std::to_string(dpi) + "/1";
        SetIfPresent(xmp, "Xmp.tiff.XResolution", resolution);
        SetIfPresent(xmp, "Xmp.tiff.YResolution", resolution);
        SetIfPresent(xmp, "Xmp.tiff.ResolutionUnit", std::to_string(kResolutionUnitInch));
    }
    return xmp;
}

// A small JPEG of the saved picture for the EXIF preview.
QByteArray ThumbnailOf(const Bitmap &saved)
{
    Bitmap small;
    ScaledCopy(saved, small, kThumbnailSide, kThumbnailSide);
    return EncodeJpeg(small, kThumbnailQuality, 0);
}

// What Exiv2 reads from the file. Throws Exiv2::Error when it reads nothing.
void ReadData(const QString &fileName, Exiv2::ExifData &exif, Exiv2::XmpData &xmp, Exiv2::IptcData &iptc)
{
    const auto image = Exiv2::ImageFactory::open(PathOf(fileName));
    if (!image.get())
        throw Exiv2::Error(Exiv2::kerFileContainsUnknownImageType);
    image->readMetadata();
    exif = image->exifData();
    xmp = image->xmpData();
    iptc = image->iptcData();
}

// HEIF files keep their EXIF and XMP data as items of their own, which libheif finds more
// reliably than Exiv2 0.27 (it misses the EXIF items that libheif's own encoder writes).
void ReadHeifData(const QString &fileName, Exiv2::ExifData &exif, Exiv2::XmpData &xmp)
{
    const THeifMetadataBlocks blocks = ReadHeifMetadata(ReadPictureFile(fileName));
    if (!blocks.Exif.isEmpty())
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(blocks.Exif.constData()),
                                  std::uint32_t(blocks.Exif.size()));
    if (!blocks.Xmp.isEmpty())
        Exiv2::XmpParser::decode(xmp, blocks.Xmp.toStdString());
}

}  // namespace

TPhotoMetadata TPhotoMetadata::ReadFromFile(const QString &fileName)
{
    PrepareExiv2();
    TPhotoMetadata metadata;
    try {
        auto data = std::make_shared<TData>();
        if (IsHeifFileName(fileName))
            ReadHeifData(fileName, data->Exif, data->Xmp);
        else
            ReadData(fileName, data->Exif, data->Xmp, data->Iptc);
        data->Orientation = OrientationOf(data->Exif);
        // A plain TIFF's own tags are no EXIF data of a photo.
        if (std::none_of(data->Exif.begin(), data->Exif.end(), IsPhotoItem))
            data->Exif.clear();
        if (data->Exif.empty() && data->Xmp.empty() && data->Iptc.empty() && data->Orientation == kUpright)
            return metadata;
        metadata.FData = std::move(data);
    } catch (const std::exception &) {
        // Exiv2::Error for an unknown or damaged file, std::bad_alloc or std::length_error for
        // absurd counts: all of them mean "no metadata".
        metadata.FData.reset();
    }
    return metadata;
}

bool TPhotoMetadata::HasExif() const { return FData && !FData->Exif.empty(); }

bool TPhotoMetadata::Empty() const { return !FData || (FData->Exif.empty() && FData->Xmp.empty() && FData->Iptc.empty()); }

int TPhotoMetadata::Orientation() const { return FData ? FData->Orientation : kUpright; }

void TPhotoMetadata::SetUpright()
{
    if (!FData)
        return;
    auto upright = std::make_shared<TData>(*FData);
    SetIfPresent(upright->Exif, "Exif.Image.Orientation", std::to_string(kUpright));
    SetIfPresent(upright->Xmp, "Xmp.tiff.Orientation", std::to_string(kUpright));
    upright->Orientation = kUpright;
    FData = std::move(upright);
}

std::unique_ptr<TExifData> TPhotoMetadata::ExifItems() const
{
    return HasExif() ? TExifData::FromExiv2(FData->Exif) : nullptr;
}

void TPhotoMetadata::WriteInto(const QString &fileName, const Bitmap &saved, int dpi) const
{
    if (Empty())
        return;
    PrepareExiv2();
    try {
        const auto image = Exiv2::ImageFactory::open(PathOf(fileName));
        if (!image.get())
            throw PictureFileError("unbekanntes Dateiformat");
        // What the writer put there itself (a TIFF's own tags) is kept.
        image->readMetadata();
        if (!FData->Exif.empty()) {
            Exiv2::ExifData exif = SavedExif(FData->Exif, image->exifData(), saved, dpi);
            Exiv2::ExifThumb thumbnail(exif);
            thumbnail.erase();
            // In a TIFF a preview would be a second page; only a JPEG gets a new one.
            if (image->imageType() == Exiv2::ImageType::jpeg) {
                const QByteArray jpeg = ThumbnailOf(saved);
                thumbnail.setJpegThumbnail(reinterpret_cast<const Exiv2::byte *>(jpeg.constData()), long(jpeg.size()));
            }
            image->setExifData(exif);
        }
        image->setXmpData(SavedXmp(FData->Xmp, saved, dpi));
        image->setIptcData(FData->Iptc);
        image->writeMetadata();
    } catch (const PictureFileError &) {
        throw;
    } catch (const std::exception &error) {
        throw PictureFileError(
            QStringLiteral("Die Metadaten konnten nicht geschrieben werden: %1").arg(QString::fromLocal8Bit(error.what())).toStdString());
    }
}

}  // namespace lmk
