// SPDX-License-Identifier: GPL-3.0-or-later
// The EXIF data of an opened photo file: the items the EXIF window shows and the camera's small
// preview picture, taken out of the file once when it is opened. Plain C++ types only: the
// reader needs no more than Exiv2, so a process that only reads EXIF data starts as fast as
// Exiv2's own tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Exiv2 {
class ExifData;
}

namespace lmk {

// A fraction exactly as the file stores it, not reduced (an f-number of 28/10 stays 28/10).
template <class Int>
struct TExifFraction {
    Int Numerator = 0;
    Int Denominator = 0;
    bool operator==(const TExifFraction &) const = default;
};
using TExifRational = TExifFraction<std::uint32_t>;
using TExifSRational = TExifFraction<std::int32_t>;

// A date and clock time as the camera wrote it, without a time zone; always a real calendar day.
struct TExifDateTime {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    bool operator==(const TExifDateTime &) const = default;
};

// Bits 3 and 4 of the flash tag: how the camera was told to use its flash.
enum class TExifFlashMode { NotStated = 0, ForcedOn = 1, ForcedOff = 2, Automatic = 3 };

// Each item is missing (empty text, no value) when the file lacks its tag or stores it in a type
// the standard does not give it; nothing is guessed except the 35-mm focal length (below).
struct TExifData {
    // The file's EXIF data, or nullptr when it has none or its EXIF block cannot be read at all.
    // A damaged block gives what can be read of it; a damaged or missing preview gives no
    // preview. Never throws.
    // `path` is in the file system's encoding (QFile::encodeName).
    static std::unique_ptr<TExifData> ReadFromFile(const std::string &path);
    // The same for a whole JPEG file held in memory.
    static std::unique_ptr<TExifData> ReadFromBytes(const std::uint8_t *data, std::size_t size);
    // The items of EXIF data Exiv2 has already read (nullptr when empty); never throws.
    static std::unique_ptr<TExifData> FromExiv2(const Exiv2::ExifData &exif);

    // Texts as stored (EXIF texts are ASCII), without surrounding blanks.
    // main image directory
    std::string CameraMake;     // 271
    std::string CameraModel;    // 272
    std::string Software;       // 305
    std::optional<TExifDateTime> DateTime;  // 306 with the sub-seconds of 37520
    std::optional<std::uint16_t> Orientation;  // 274; 1 once the program has turned the picture upright
    std::optional<TExifRational> XResolution;  // 282
    std::optional<TExifRational> YResolution;  // 283
    // Exif sub-directory
    std::string LensMake;                             // 42035
    std::string LensModel;                            // 42036
    std::optional<TExifRational> ExposureTime;        // 33434
    std::optional<TExifRational> FNumber;             // 33437
    std::optional<TExifRational> FocalLength;         // 37386
    std::optional<std::uint16_t> FocalLengthIn35mm;   // 41989, else derived (see ExifData.cpp)
    TExifFlashMode FlashMode = TExifFlashMode::NotStated;  // 37385
    std::optional<TExifSRational> ExposureBias;       // 37380
    std::optional<std::uint32_t> PixelWidth;          // 40962
    std::optional<std::uint32_t> PixelHeight;         // 40963
    std::optional<std::uint16_t> ColorSpace;          // 40961
    // The JPEG preview picture of the second image directory, as stored; empty when there is
    // none. Whether it decodes is the viewer's business.
    std::vector<std::uint8_t> Thumbnail;
    // Number of EXIF entries the file holds.
    long TagCount = 0;
};

// The 35-mm equivalent of `focalLength` for a sensor of `pixelWidth` × `pixelHeight` pixels with
// the focal-plane resolution x, y in `unit` (the EXIF code: 2 inch, 3 cm, 4 mm, 5 µm): the focal
// length scaled by the ratio of the 36 × 24 mm frame's diagonal to the sensor's. Missing when an
// input is missing, zero or unknown, or the result does not fit the tag's 16 bits.
std::optional<std::uint16_t> Derived35mmFocalLength(TExifRational focalLength, std::uint32_t pixelWidth,
                                                    std::uint32_t pixelHeight, TExifRational focalPlaneX,
                                                    TExifRational focalPlaneY, int unit);

}  // namespace lmk
