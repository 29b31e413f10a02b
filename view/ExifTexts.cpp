// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ExifTexts.h"

#include "shell/LMK_Utils.h"

#include <QDate>
#include <QTime>

namespace lmk {

namespace {

// Shared by the unsigned and signed rational overloads, which differ only in the integer type of
// numerator and denominator.
template <class Int>
QString Fraction(const std::optional<TExifFraction<Int>> &value)
{
    // A zero denominator gives no number, so it is shown as empty, like a missing value.
    if (!value || value->Denominator == 0)
        return {};
    if (value->Denominator == 1)
        return QString::number(value->Numerator);
    return QString::number(value->Numerator) + '/' + QString::number(value->Denominator);
}

// Lets the 16-bit 35 mm focal length go through WholeText, which takes 32-bit values; a missing
// value stays missing.
std::optional<std::uint32_t> Widened(const std::optional<std::uint16_t> &value)
{
    return value ? std::optional<std::uint32_t>(*value) : std::nullopt;
}

}  // namespace

QString FractionText(const std::optional<TExifRational> &value) { return Fraction(value); }
QString FractionText(const std::optional<TExifSRational> &value) { return Fraction(value); }

QString WholeText(const std::optional<std::uint32_t> &value) { return value ? QString::number(*value) : QString(); }

QString DateTimeText(const std::optional<TExifDateTime> &value)
{
    if (!value)
        return {};
    const TFormatSettings &formats = FormatSettings();
    const QTime time(value->Hour, value->Minute, value->Second, value->Millisecond);
    const QString date = formats.Locale.toString(QDate(value->Year, value->Month, value->Day), formats.ShortDateFormat);
    // Compared with milliseconds included, so 00:00:00.500 still shows its time.
    if (time == QTime(0, 0))
        return date;
    return date + ' ' + formats.Locale.toString(time, formats.LongTimeFormat);
}

QString FlashText(TExifFlashMode mode)
{
    switch (mode) {
    case TExifFlashMode::ForcedOn: return QStringLiteral("Ein");
    case TExifFlashMode::ForcedOff: return QStringLiteral("Aus");
    case TExifFlashMode::Automatic: return QStringLiteral("Auto");
    case TExifFlashMode::NotStated: break;
    }
    return {};
}

QString ColorSpaceText(const std::optional<std::uint16_t> &value)
{
    // A missing value becomes 0, which no case names, so it is empty like any unknown code.
    switch (value.value_or(0)) {
    case 1: return QStringLiteral("sRGB");
    case 2: return QStringLiteral("Adobe RGB");
    case 65533: return QStringLiteral("Wide gamut RGB");
    case 65534: return QStringLiteral("ICC profile");
    case 65535: return QStringLiteral("Uncalibrated");
    default: return {};
    }
}

std::array<QString, kExifFieldCount> ExifFieldTexts(const TExifData &exif)
{
    const auto text = [](const std::string &stored) { return QString::fromStdString(stored); };
    // Built in the window's row order; the focal row puts the 35 mm value in brackets, so 50/1
    // with 75 reads "50 (75)", and a missing part leaves its separators standing.
    return {
        text(exif.CameraMake),
        text(exif.CameraModel),
        text(exif.LensMake) + ' ' + text(exif.LensModel),
        text(exif.Software),
        DateTimeText(exif.DateTime),
        FractionText(exif.ExposureTime),
        FractionText(exif.FNumber),
        FractionText(exif.FocalLength) + QStringLiteral(" (") + WholeText(Widened(exif.FocalLengthIn35mm)) + ')',
        FlashText(exif.FlashMode),
        FractionText(exif.ExposureBias),
        WholeText(exif.PixelWidth) + QStringLiteral(" x ") + WholeText(exif.PixelHeight),
        FractionText(exif.XResolution) + QStringLiteral(" / ") + FractionText(exif.YResolution),
        ColorSpaceText(exif.ColorSpace),
    };
}

}  // namespace lmk
