// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Unit_Adjust.h"

#include "imaging/Unit_Graph.h"

namespace lmk {

namespace {

constexpr int kGammaOffset = 2500;  // gamma position 7500 is the neutral record value 10000

// Slider positions 0 ... 15000 become record values 2500 ... 17500, which fit the unsigned 16-bit
// field.
std::uint16_t GammaFor(int position) { return std::uint16_t(position + kGammaOffset); }

}  // namespace

TColorAdjustment AdjustmentFor(const TAdjustValues &values, TColorAdjustment adjustment)
{
    adjustment.Size = sizeof(TColorAdjustment);
    adjustment.IlluminantIndex = 0;
    adjustment.RedGreenTint = 0;
    // Brightness and contrast run from -100 to 100, so the 16-bit casts keep them as they stand.
    adjustment.Brightness = std::int16_t(values.Brightness);
    adjustment.Contrast = std::int16_t(values.Contrast);
    adjustment.RedGamma = GammaFor(values.RedGamma);
    adjustment.GreenGamma = GammaFor(values.GreenGamma);
    adjustment.BlueGamma = GammaFor(values.BlueGamma);
    return adjustment;
}

void AdjustPicture(Bitmap &picture, const TAdjustValues &values)
{
    picture.SetFormat(PixelFormat::pf24bit);
    {
        // The canvas lives only inside this block, so its drawing is over before Saturate works on
        // the picture's pixels.
        Canvas canvas(picture);
        // Starting from the record the canvas reports keeps every field that the positions do not
        // set.
        canvas.SetColorAdjustment(AdjustmentFor(values, canvas.ColorAdjustment()));
        canvas.Stretch = StretchMode::Halftone;
        const QRect whole(0, 0, picture.Width(), picture.Height());
        // Copying the whole picture onto itself at the same size changes no geometry; only the
        // halftone stretch with the adjustment record changes the colours.
        canvas.CopyRect(whole, canvas, whole);
    }
    // At 100 Saturate would leave the colours as they are, so the pass is skipped.
    if (values.Saturation != kNeutralSaturation)
        Saturate(picture, values.Saturation);
}

}  // namespace lmk
