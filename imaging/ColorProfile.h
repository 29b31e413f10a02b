// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of a picture file made true: the samples a reader decodes are converted to sRGB
// B, G, R through the ICC colour profile embedded in the file (LittleCMS, perceptual intent).
// A picture without a profile is taken as sRGB and keeps its bytes; a profile that LittleCMS
// cannot read, or whose colour space does not fit the samples (a CMYK profile on an RGB
// picture, a grey one on a colour picture), is ignored the same way.
#pragma once

#include "imaging/Bitmap.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace lmk {

// How the samples a reader hands over are laid out.
enum class TSampleLayout {
    Bgr8,           // 8-bit B, G, R pixels of a colour picture
    GreyAsBgr8,     // 8-bit B, G, R pixels of a grey picture (B = G = R), as the readers widen grey
    Rgb16,          // 16-bit R, G, B samples in the machine's byte order
    Cmyk8,          // 8-bit ink amounts C, M, Y, K (0 = no ink)
    Cmyk8Inverted,  // 8-bit inverted inks (255 = no ink), as JPEGs with an Adobe marker store them
    Cmyk16,         // 16-bit ink amounts C, M, Y, K (0 = no ink) in the machine's byte order
};

// The conversion of one picture's samples to sRGB B, G, R, built once per picture and then
// applied row by row. Without a usable profile it is the program's plain conversion: nothing
// for 8-bit B, G, R, rounding to 8 bits for 16-bit RGB, and for CMYK the remaining light of
// each ink times the remaining light of black.
class TSrgbConversion {
public:
    // `profile` holds the embedded ICC profile's bytes, or nothing.
    TSrgbConversion(TSampleLayout layout, const QByteArray &profile);
    ~TSrgbConversion();
    TSrgbConversion(const TSrgbConversion &) = delete;
    TSrgbConversion &operator=(const TSrgbConversion &) = delete;

    TSampleLayout Layout() const { return FLayout; }
    // True when the profile was usable and the samples are converted through it.
    bool UsesProfile() const { return FEngine != nullptr; }
    // True when ConvertRow changes nothing (8-bit B, G, R without a usable profile).
    bool KeepsBytes() const;
    // Converts `width` pixels of samples at `samples` into B, G, R at `bgr`. For the two 8-bit
    // B, G, R layouts `samples` may be `bgr` itself (conversion in place). May be called from
    // several threads at once.
    void ConvertRow(const void *samples, std::uint8_t *bgr, int width) const;
    // Converts rows first ... last - 1 of a 24-bit picture in place (the 8-bit B, G, R layouts;
    // anything else throws std::invalid_argument).
    void ConvertRows(Bitmap &picture, int first, int last) const;

    class TEngine;

private:
    TSampleLayout FLayout;
    std::unique_ptr<const TEngine> FEngine;
};

// Converts a 24-bit picture in place (the 8-bit B, G, R layouts) while a reader is still
// decoding it: a second thread follows the rows the reader reports finished, and once all rows
// are decoded the reader's thread takes the remaining rows from the bottom up, so both cores
// share what is left. Without a second core, or for a small picture, the reader's thread
// converts the rows as they arrive, while they are still in its cache.
class TConversionAlongside {
public:
    TConversionAlongside(const TSrgbConversion &conversion, Bitmap &picture);
    // Stops the second thread; a reader that failed leaves its picture half converted.
    ~TConversionAlongside();
    TConversionAlongside(const TConversionAlongside &) = delete;
    TConversionAlongside &operator=(const TConversionAlongside &) = delete;

    // Rows 0 ... rows - 1 are decoded and no longer change.
    void RowsDecoded(int rows);
    // Every row is decoded; returns when every row is converted.
    void Finish();

private:
    struct TShared;
    // Claims the next rows from the top, up to the decoded ones; false when nothing is left.
    bool ClaimFromTop(int &first, int &last, bool wait);
    void ConvertClaimed(int first, int last);

    const TSrgbConversion &FConversion;
    Bitmap &FPicture;
    std::unique_ptr<TShared> FShared;
};

// A decoded 24-bit picture with its embedded profile converted to sRGB in place, using the
// machine's cores for large pictures; `grey` says the picture was decoded from grey samples.
// Without a usable profile the pixels stay as they are.
void ConvertToSrgb(Bitmap &picture, const QByteArray &profile, bool grey);

}  // namespace lmk
