// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ExifData.h"

#include "imaging/Numeric.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <limits>

namespace lmk {

namespace {

// The diagonal of a 36 × 24 mm film frame, the square root of 1872.
const double kFilmDiagonalMm = std::sqrt(36.0 * 36.0 + 24.0 * 24.0);
constexpr int kMillisecondDigits = 3;

// A tag that is present but holds no values counts as missing, so callers never read an empty
// value.
const Exiv2::Exifdatum *Find(const Exiv2::ExifData &exif, const char *key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    return found == exif.end() || found->count() == 0 ? nullptr : &*found;
}

// The backward search stops at the first non-blank character, so an all-blank text gives an empty
// string rather than crossing over; "  Canon " becomes "Canon".
std::string Trimmed(const std::string &text)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), blank).base();
    return std::string(first, last);
}

// Only the ASCII type is accepted; a text tag stored in any other type gives an empty string.
std::string Text(const Exiv2::ExifData &exif, const char *key)
{
    const Exiv2::Exifdatum *datum = Find(exif, key);
    if (!datum || datum->typeId() != Exiv2::asciiString)
        return {};
    return Trimmed(datum->toString());
}

// Only the first fraction of a tag with several is kept. The cast guards against a value object
// whose class does not match the type id.
template <class Fraction, class ExivValue>
std::optional<Fraction> FractionOf(const Exiv2::ExifData &exif, const char *key, Exiv2::TypeId type)
{
    const Exiv2::Exifdatum *datum = Find(exif, key);
    if (!datum || datum->typeId() != type)
        return std::nullopt;
    const auto *value = dynamic_cast<const ExivValue *>(&datum->value());
    if (!value || value->value_.empty())
        return std::nullopt;
    return Fraction{value->value_.front().first, value->value_.front().second};
}

std::optional<TExifRational> Rational(const Exiv2::ExifData &exif, const char *key)
{
    return FractionOf<TExifRational, Exiv2::URationalValue>(exif, key, Exiv2::unsignedRational);
}

std::optional<TExifSRational> SRational(const Exiv2::ExifData &exif, const char *key)
{
    return FractionOf<TExifSRational, Exiv2::RationalValue>(exif, key, Exiv2::signedRational);
}

// A whole number stored as SHORT, or also as LONG where the standard allows both.
std::optional<std::uint32_t> Whole(const Exiv2::ExifData &exif, const char *key, bool longAllowed)
{
    // Only the first value is read; a SHORT always fits, and a LONG is taken as 32 bits unsigned.
    const Exiv2::Exifdatum *datum = Find(exif, key);
    if (!datum || !(datum->typeId() == Exiv2::unsignedShort || (longAllowed && datum->typeId() == Exiv2::unsignedLong)))
        return std::nullopt;
    return std::uint32_t(datum->toLong(0));
}

std::optional<std::uint16_t> Short(const Exiv2::ExifData &exif, const char *key)
{
    const std::optional<std::uint32_t> value = Whole(exif, key, false);
    return value ? std::optional<std::uint16_t>(std::uint16_t(*value)) : std::nullopt;
}

// The number written by `count` decimal digits at `at`, or -1.
int Digits(const std::string &text, std::size_t at, std::size_t count)
{
    // The bounds check comes first, so a short text gives -1 instead of reading past its end; at 5
    // with count 2, "07" reads as 7.
    if (text.size() < at + count)
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years divisible by 4 are leap years, except centuries, which are leap years only when
    // divisible by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Month must be 1 ... 12; DateTimeOf checks the month before calling, so the table index stays
    // in range.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// "YYYY:MM:DD HH:MM:SS" with the sub-seconds as decimal digits of a second ("5" is half a
// second); a date the calendar does not know (cameras write "0000:00:00 00:00:00" when their
// clock was never set) is missing.
std::optional<TExifDateTime> DateTimeOf(const std::string &text, const std::string &subSeconds)
{
    constexpr std::size_t kLength = 19;
    // The separators must sit at their fixed positions; anything after the 19th character is
    // ignored, and an empty text is missing.
    if (text.size() < kLength || text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':'
        || text[16] != ':')
        return std::nullopt;
    TExifDateTime t{Digits(text, 0, 4), Digits(text, 5, 2),  Digits(text, 8, 2),
                    Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
    // Digits gives -1 for a field that is not all digits, which these range checks reject along
    // with impossible values; the month test comes before DaysInMonth.
    if (t.Year < 1 || t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > DaysInMonth(t.Year, t.Month) || t.Hour < 0
        || t.Hour > 23 || t.Minute < 0 || t.Minute > 59 || t.Second < 0 || t.Second > 59)
        return std::nullopt;
    // The scale runs 100, 10, 1 and then 0, which ends the loop: "5" gives 500 ms, "123456" gives
    // 123 ms, and the first non-digit stops the reading.
    for (std::size_t i = 0, scale = 100; i < subSeconds.size() && scale > 0; ++i, scale /= 10) {
        if (!std::isdigit(static_cast<unsigned char>(subSeconds[i])))
            break;
        t.Millisecond += int(scale) * (subSeconds[i] - '0');
    }
    return t;
}

// Millimetres per focal-plane resolution unit.
std::optional<double> UnitMm(int unit)
{
    // Any unit code outside 2 ... 5 makes the 35-mm derivation give up.
    switch (unit) {
    case 2: return 25.4;
    case 3: return 10.0;
    case 4: return 1.0;
    case 5: return 0.001;
    default: return std::nullopt;
    }
}

std::unique_ptr<TExifData> ItemsOf(const Exiv2::ExifData &exif)
{
    // Empty EXIF data gives no object at all, not an object with every item missing.
    if (exif.empty())
        return nullptr;
    auto data = std::make_unique<TExifData>();
    data->TagCount = long(exif.count());
    data->CameraMake = Text(exif, "Exif.Image.Make");
    data->CameraModel = Text(exif, "Exif.Image.Model");
    data->Software = Text(exif, "Exif.Image.Software");
    data->DateTime = DateTimeOf(Text(exif, "Exif.Image.DateTime"), Text(exif, "Exif.Photo.SubSecTime"));
    data->Orientation = Short(exif, "Exif.Image.Orientation");
    data->XResolution = Rational(exif, "Exif.Image.XResolution");
    data->YResolution = Rational(exif, "Exif.Image.YResolution");
    data->LensMake = Text(exif, "Exif.Photo.LensMake");
    data->LensModel = Text(exif, "Exif.Photo.LensModel");
    data->ExposureTime = Rational(exif, "Exif.Photo.ExposureTime");
    data->FNumber = Rational(exif, "Exif.Photo.FNumber");
    data->FocalLength = Rational(exif, "Exif.Photo.FocalLength");
    if (const std::optional<std::uint32_t> flash = Whole(exif, "Exif.Photo.Flash", false))
        data->FlashMode = TExifFlashMode((*flash >> 3) & 3);
    data->ExposureBias = SRational(exif, "Exif.Photo.ExposureBiasValue");
    data->PixelWidth = Whole(exif, "Exif.Photo.PixelXDimension", true);
    data->PixelHeight = Whole(exif, "Exif.Photo.PixelYDimension", true);
    data->ColorSpace = Short(exif, "Exif.Photo.ColorSpace");

    data->FocalLengthIn35mm = Short(exif, "Exif.Photo.FocalLengthIn35mmFilm");
    // Many cameras leave the 35-mm tag out but state the sensor's focal-plane resolution; the
    // equivalent then follows from the sensor's diagonal, so the window can still show it. The
    // unit defaults to inches, as the standard says.
    const auto planeX = Rational(exif, "Exif.Photo.FocalPlaneXResolution");
    const auto planeY = Rational(exif, "Exif.Photo.FocalPlaneYResolution");
    // The focal length is derived only when the tag itself is absent and every input it needs is
    // present.
    if (!data->FocalLengthIn35mm && data->FocalLength && data->PixelWidth && data->PixelHeight && planeX && planeY)
        data->FocalLengthIn35mm =
            Derived35mmFocalLength(*data->FocalLength, *data->PixelWidth, *data->PixelHeight, *planeX, *planeY,
                                   int(Short(exif, "Exif.Photo.FocalPlaneResolutionUnit").value_or(2)));

    Exiv2::ExifThumbC thumbnail(exif);
    // Only a JPEG preview is kept; any other kind of second-directory picture leaves Thumbnail
    // empty.
    if (thumbnail.mimeType() == std::string("image/jpeg")) {
        const Exiv2::DataBuf bytes = thumbnail.copy();
        if (bytes.size_ > 0)
            data->Thumbnail.assign(bytes.pData_, bytes.pData_ + bytes.size_);
    }
    return data;
}

template <class Open>
std::unique_ptr<TExifData> Read(const Open &open)
{
    // Damaged files are expected here and cost the user nothing; they are not worth a line on
    // standard error.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    try {
        Exiv2::Image::AutoPtr image = open();
        // The open call may give no image for an unrecognised format; this is treated like missing
        // EXIF data.
        if (!image.get())
            return nullptr;
        image->readMetadata();
        return ItemsOf(image->exifData());
    } catch (const std::exception &) {
        // Exiv2 reports an unreadable structure with Exiv2::Error and an absurd count with
        // std::bad_alloc or std::length_error; all of them mean "no EXIF data".
        return nullptr;
    }
}

}  // namespace

std::optional<std::uint16_t> Derived35mmFocalLength(TExifRational focalLength, std::uint32_t pixelWidth,
                                                    std::uint32_t pixelHeight, TExifRational focalPlaneX,
                                                    TExifRational focalPlaneY, int unit)
{
    // Zero denominators and zero resolutions are rejected up front, so none of the divisions below
    // divides by zero.
    const std::optional<double> unitMm = UnitMm(unit);
    if (!unitMm || focalLength.Denominator == 0 || focalPlaneX.Numerator == 0 || focalPlaneX.Denominator == 0
        || focalPlaneY.Numerator == 0 || focalPlaneY.Denominator == 0 || pixelWidth == 0 || pixelHeight == 0)
        return std::nullopt;
    const double focalMm = FDiv(focalLength.Numerator, focalLength.Denominator);
    // The sensor size is pixels times millimetres per pixel: 6000 pixels at 250 pixels per mm
    // (unit 4) gives 24 mm, and 4000 pixels gives 16 mm.
    const double sensorWidthMm = pixelWidth * *unitMm * FDiv(focalPlaneX.Denominator, focalPlaneX.Numerator);
    const double sensorHeightMm = pixelHeight * *unitMm * FDiv(focalPlaneY.Denominator, focalPlaneY.Numerator);
    // For that 24 × 16 mm sensor the diagonals' ratio is 43.27 / 28.84 = 1.5, so 50 mm becomes 75
    // mm.
    const double equivalent = focalMm * FDiv(kFilmDiagonalMm, std::hypot(sensorWidthMm, sensorHeightMm));
    // The negated test also rejects NaN; below 0.5 or at 65535 or above the result is missing.
    if (!(equivalent >= 0.5 && equivalent < std::numeric_limits<std::uint16_t>::max()))
        return std::nullopt;
    return std::uint16_t(Round(equivalent));
}

std::unique_ptr<TExifData> TExifData::ReadFromFile(const std::string &path)
{
    // The opening is passed as a function so that Read catches what the open call itself throws.
    return Read([&] { return Exiv2::ImageFactory::open(path); });
}

std::unique_ptr<TExifData> TExifData::FromExiv2(const Exiv2::ExifData &exif)
{
    try {
        return ItemsOf(exif);
    } catch (const std::exception &) {
        // ItemsOf can throw from Exiv2 calls; any such exception gives no EXIF data.
        return nullptr;  // as for a block that cannot be read
    }
}

std::unique_ptr<TExifData> TExifData::ReadFromBytes(const std::uint8_t *data, std::size_t size)
{
    return Read([&] { return Exiv2::ImageFactory::open(data, long(size)); });
}

}  // namespace lmk
