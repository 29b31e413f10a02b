// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the EXIF window shows for the items of a photo's EXIF data.
#pragma once

#include "imaging/ExifData.h"

#include <QString>
#include <array>

namespace lmk {

// Empty when missing or the denominator is 0, the numerator alone when the denominator is 1,
// otherwise "numerator/denominator" as stored (28/10 stays 28/10).
QString FractionText(const std::optional<TExifRational> &value);
QString FractionText(const std::optional<TExifSRational> &value);
// Decimal, empty when missing.
QString WholeText(const std::optional<std::uint32_t> &value);
// The program's short date, a space and its long time; the time is left out at exactly
// midnight. Empty when missing.
QString DateTimeText(const std::optional<TExifDateTime> &value);
// "Ein", "Aus", "Auto" or empty.
QString FlashText(TExifFlashMode mode);
// "sRGB", "Adobe RGB", "Wide gamut RGB", "ICC profile", "Uncalibrated" or empty.
QString ColorSpaceText(const std::optional<std::uint16_t> &value);

// The window's thirteen fields, top to bottom: make, model, lens, software, date, exposure
// time, f-number, focal length, flash, exposure bias, size, resolution, colour space. The
// separators are always there, so a missing part leaves them alone ("Objektiv" of a photo
// without lens tags is a single space).
inline constexpr int kExifFieldCount = 13;
std::array<QString, kExifFieldCount> ExifFieldTexts(const TExifData &exif);

}  // namespace lmk
