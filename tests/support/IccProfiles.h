// SPDX-License-Identifier: GPL-3.0-or-later
// ICC profiles made by the tests themselves with LittleCMS (the common working spaces from their
// published primaries, white points and curves, a grey gamma profile and a small CMYK printer
// profile), and LittleCMS's own conversion of samples to sRGB to hold our results against.
#pragma once

#include <QByteArray>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace lmktest {

struct TLcmsProfileClose {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using TLcmsProfile = std::unique_ptr<void, TLcmsProfileClose>;

inline QByteArray ProfileBytes(void *profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    return bytes;
}

inline QByteArray RgbProfile(cmsCIExyY white, cmsCIExyYTRIPLE primaries, cmsToneCurve *curve)
{
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const TLcmsProfile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return ProfileBytes(profile.get());
}

constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};
constexpr cmsCIExyY kD50 = {0.3457, 0.3585, 1.0};

// Adobe RGB (1998): gamma 563/256.
inline QByteArray AdobeRgbProfile()
{
    return RgbProfile(kD65, {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}},
                      cmsBuildGamma(nullptr, 563.0 / 256.0));
}

// Display P3: the DCI-P3 primaries with D65 white and the sRGB curve.
inline QByteArray DisplayP3Profile()
{
    const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return RgbProfile(kD65, {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}},
                      cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

// ProPhoto RGB: D50 white, gamma 1.8.
inline QByteArray ProPhotoProfile()
{
    return RgbProfile(kD50, {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}},
                      cmsBuildGamma(nullptr, 1.8));
}

inline QByteArray GreyGammaProfile(double gamma)
{
    cmsToneCurve *curve = cmsBuildGamma(nullptr, gamma);
    const TLcmsProfile profile(cmsCreateGrayProfile(&kD50, curve));
    cmsFreeToneCurve(curve);
    return ProfileBytes(profile.get());
}

// A profile of `inputs` device channels to Lab through a table of 9 points per channel, as
// printers and scanners have them: `light(device, rgb)` gives the linear sRGB light (0 ... 1) of
// device values 0 ... 1.
template <int Inputs, class Light>
QByteArray TableProfile(cmsProfileClassSignature deviceClass, cmsColorSpaceSignature space, Light light)
{
    constexpr int kGridPoints = 9;
    const TLcmsProfile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 4.3);
    cmsSetDeviceClass(profile.get(), deviceClass);
    cmsSetColorSpace(profile.get(), space);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    const TLcmsProfile lab(cmsCreateLab4Profile(nullptr));
    // Linear sRGB light: the sRGB primaries with straight curves.
    cmsToneCurve *straight = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve *curves[3] = {straight, straight, straight};
    const cmsCIExyYTRIPLE srgbPrimaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    const TLcmsProfile lightProfile(cmsCreateRGBProfile(&kD65, &srgbPrimaries, curves));
    cmsFreeToneCurve(straight);
    struct TCargo {
        cmsHTRANSFORM ToLab;
        Light *Device;
    } cargo{cmsCreateTransform(lightProfile.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0),
            &light};
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, Inputs, 3);
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, kGridPoints, Inputs, 3, nullptr);
    const auto sample = [](const cmsUInt16Number in[], cmsUInt16Number out[], void *data) -> cmsInt32Number {
        auto *c = static_cast<TCargo *>(data);
        double device[Inputs];
        for (int i = 0; i < Inputs; ++i)
            device[i] = in[i] / 65535.0;
        double rgb[3];
        (*c->Device)(device, rgb);
        cmsCIELab labColour;
        cmsDoTransform(c->ToLab, rgb, &labColour, 1);
        cmsFloat2LabEncoded(out, &labColour);
        return TRUE;
    };
    cmsStageSampleCLut16bit(table, sample, &cargo, 0);
    // The lutAtoB form wants curves around the table; identity curves serve.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, Inputs, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile.get(), cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(cargo.ToLab);
    return ProfileBytes(profile.get());
}

// A printer profile: the inks as ideal filters on a slightly warm paper, so that its colours
// differ clearly from the plain formula.
inline QByteArray CmykPrinterProfile()
{
    return TableProfile<4>(cmsSigOutputClass, cmsSigCmykData, [](const double *ink, double *rgb) {
        constexpr double kPaper[3] = {0.98, 0.96, 0.90};
        for (int c = 0; c < 3; ++c)
            rgb[c] = kPaper[c] * (1.0 - 0.9 * ink[c]) * (1.0 - ink[3]);
    });
}

// A scanner's own profile, a table rather than a matrix: gamma 2 with red and blue crossing a
// little into each other.
inline QByteArray ScannerTableProfile()
{
    return TableProfile<3>(cmsSigInputClass, cmsSigRgbData, [](const double *device, double *rgb) {
        const double r = device[0] * device[0], g = device[1] * device[1], b = device[2] * device[2];
        rgb[0] = 0.9 * r + 0.1 * b;
        rgb[1] = g;
        rgb[2] = 0.15 * r + 0.85 * b;
    });
}

// LittleCMS's own conversion (perceptual, its default optimisations) of `count` pixels in
// `inputFormat` to sRGB B, G, R.
inline std::vector<std::uint8_t> LcmsSrgb(const QByteArray &profileBytes, cmsUInt32Number inputFormat,
                                          const void *samples, int count)
{
    const TLcmsProfile profile(cmsOpenProfileFromMem(profileBytes.constData(), cmsUInt32Number(profileBytes.size())));
    const TLcmsProfile srgb(cmsCreate_sRGBProfile());
    cmsHTRANSFORM transform =
        cmsCreateTransform(profile.get(), inputFormat, srgb.get(), TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    std::vector<std::uint8_t> bgr(std::size_t(count) * 3);
    if (transform) {
        cmsDoTransform(transform, samples, bgr.data(), cmsUInt32Number(count));
        cmsDeleteTransform(transform);
    }
    return bgr;
}

}  // namespace lmktest
