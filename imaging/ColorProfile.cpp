// SPDX-License-Identifier: GPL-3.0-or-later
// Profiles are read and transforms built by LittleCMS. Most photo profiles (Adobe RGB, wide-
// gamut display profiles, ProPhoto) are matrix/TRC profiles; for 8-bit colour pictures with
// such a profile the conversion runs through tables computed from the profile's own curves and
// colorants (one look-up per channel to linear light, a 3 x 3 fixed-point matrix, one look-up
// back to the sRGB curve), several times faster than LittleCMS's general 8-bit path. Those
// tables are only used after they agreed with LittleCMS's own transform on a grid of colours;
// any other profile goes through LittleCMS's transform.
#include "imaging/ColorProfile.h"

#include "imaging/PixelWords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <lcms2.h>
#include <lcms2_plugin.h>  // the 3 x 3 matrix routines

namespace lmk {

namespace {

struct TProfileClose {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using TProfile = std::unique_ptr<void, TProfileClose>;

struct TTransformDelete {
    void operator()(void *transform) const { cmsDeleteTransform(transform); }
};
using TTransform = std::unique_ptr<void, TTransformDelete>;

constexpr int kChannels = 3;

// The embedded profile when LittleCMS reads it and it describes colours of `space` as a device
// or colour-space profile (device links, abstract and named-colour profiles convert nothing
// into a picture's colours).
TProfile OpenFittingProfile(const QByteArray &bytes, cmsColorSpaceSignature space)
{
    if (bytes.isEmpty())
        return nullptr;
    TProfile profile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
    if (!profile || cmsGetColorSpace(profile.get()) != space)
        return nullptr;
    switch (cmsGetDeviceClass(profile.get())) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigOutputClass:
    case cmsSigColorSpaceClass:
        return profile;
    default:
        return nullptr;
    }
}

cmsColorSpaceSignature ProfileSpaceOf(TSampleLayout layout)
{
    switch (layout) {
    case TSampleLayout::GreyAsBgr8:
        return cmsSigGrayData;
    case TSampleLayout::Cmyk8:
    case TSampleLayout::Cmyk8Inverted:
    case TSampleLayout::Cmyk16:
        return cmsSigCmykData;
    default:
        return cmsSigRgbData;
    }
}

cmsUInt32Number LcmsFormatOf(TSampleLayout layout)
{
    switch (layout) {
    case TSampleLayout::Bgr8:
        return TYPE_BGR_8;
    case TSampleLayout::GreyAsBgr8:
        return TYPE_GRAY_8;
    case TSampleLayout::Rgb16:
        return TYPE_RGB_16;
    case TSampleLayout::Cmyk8:
        return TYPE_CMYK_8;
    case TSampleLayout::Cmyk8Inverted:
        return TYPE_CMYK_8_REV;
    case TSampleLayout::Cmyk16:
        return TYPE_CMYK_16;
    }
    std::abort();
}

// A transform to sRGB B, G, R that may run on several threads at once (no cache of the last
// colour, which would be shared state). LittleCMS optimises a transform for speed as it makes
// it, which takes a few milliseconds; for converting a few hundred colours `optimise` is false.
TTransform SrgbTransform(void *profile, cmsUInt32Number inputFormat, bool optimise)
{
    const TProfile srgb(cmsCreate_sRGBProfile());
    if (!srgb)
        return nullptr;
    return TTransform(cmsCreateTransform(profile, inputFormat, srgb.get(), TYPE_BGR_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_NOCACHE | (optimise ? 0 : cmsFLAGS_NOOPTIMIZE)));
}

}  // namespace

class TSrgbConversion::TEngine {
public:
    virtual ~TEngine() = default;
    virtual void ConvertRow(const void *samples, std::uint8_t *bgr, int width) const = 0;
};

namespace {

class TLcmsEngine final : public TSrgbConversion::TEngine {
public:
    explicit TLcmsEngine(TTransform transform) : FTransform(std::move(transform)) {}
    void ConvertRow(const void *samples, std::uint8_t *bgr, int width) const override
    {
        cmsDoTransform(FTransform.get(), samples, bgr, cmsUInt32Number(width));
    }

private:
    TTransform FTransform;
};

// A grey profile has only 256 colours to convert; the readers hand grey over as B = G = R, so
// each pixel's green picks its sRGB colour.
class TGreyTableEngine final : public TSrgbConversion::TEngine {
public:
    explicit TGreyTableEngine(void *transform)
    {
        std::array<std::uint8_t, 256> grey{};
        for (std::size_t v = 0; v < grey.size(); ++v)
            grey[v] = std::uint8_t(v);
        cmsDoTransform(transform, grey.data(), FColours.data(), cmsUInt32Number(grey.size()));
    }
    void ConvertRow(const void *samples, std::uint8_t *bgr, int width) const override
    {
        const auto *in = static_cast<const std::uint8_t *>(samples);
        for (int x = 0; x < width; ++x, in += kChannels, bgr += kChannels) {
            const std::uint8_t *colour = FColours.data() + std::size_t(in[1]) * kChannels;
            bgr[0] = colour[0];
            bgr[1] = colour[1];
            bgr[2] = colour[2];
        }
    }

private:
    std::array<std::uint8_t, 256 * kChannels> FColours{};
};

// Linear light and matrix coefficients in fixed point with this many fraction bits: the
// steepest part of the sRGB curve (12.92 times linear light near black) then moves by a fifth of
// an 8-bit step per unit, and the largest sums (ProPhoto's coefficients reach about 2) stay far
// inside 32 bits.
constexpr int kLinearBits = 14;
constexpr int kLinearOne = 1 << kLinearBits;

class TMatrixShaperEngine final : public TSrgbConversion::TEngine {
public:
    // False when the profiles are not both matrix/TRC profiles or their matrix is singular.
    bool Build(void *input, void *srgb)
    {
        const cmsTagSignature curveTags[kChannels] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
        const cmsTagSignature colorantTags[kChannels] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                                         cmsSigBlueColorantTag};
        cmsMAT3 toPcs{};
        cmsMAT3 fromSrgb{};
        if (!ColorantMatrix(input, colorantTags, toPcs) || !ColorantMatrix(srgb, colorantTags, fromSrgb))
            return false;
        cmsMAT3 toSrgb{};
        if (!_cmsMAT3inverse(&fromSrgb, &toSrgb))
            return false;
        cmsMAT3 combined{};
        _cmsMAT3per(&combined, &toSrgb, &toPcs);
        // Each sum of three products (linear light and coefficient, both 14-bit fractions) must
        // stay inside 32 bits: coefficients of at most 7 in sum leave room below 8 = 2^31 / 2^28
        // for their rounding. Real working spaces stay near 2 (ProPhoto); profiles with
        // stranger primaries go through LittleCMS.
        constexpr double kLargestRowSum = 7.0;
        for (int i = 0; i < kChannels; ++i) {
            const cmsVEC3 &row = combined.v[i];
            if (!(std::abs(row.n[0]) + std::abs(row.n[1]) + std::abs(row.n[2]) < kLargestRowSum))
                return false;
            for (int j = 0; j < kChannels; ++j)
                FMatrix[std::size_t(i)][std::size_t(j)] = int(std::lround(row.n[j] * kLinearOne));
        }

        for (int c = 0; c < kChannels; ++c) {
            const auto *curve = static_cast<const cmsToneCurve *>(cmsReadTag(input, curveTags[c]));
            if (!curve)
                return false;
            for (int v = 0; v < 256; ++v) {
                const float linear = cmsEvalToneCurveFloat(curve, float(v) / 255.0f);
                FToLinear[std::size_t(c)][std::size_t(v)] =
                    std::int32_t(std::lround(std::clamp(linear, 0.0f, 1.0f) * kLinearOne));
            }
        }
        // sRGB's three curves are the same; the green one is taken. Each linear value gets the
        // nearest 8-bit code: code k from where the curve passes k - 1/2 on.
        const auto *srgbCurve = static_cast<const cmsToneCurve *>(cmsReadTag(srgb, cmsSigGreenTRCTag));
        if (!srgbCurve)
            return false;
        std::size_t linear = 0;
        for (int code = 0; code < 255; ++code) {
            const float upTo = cmsEvalToneCurveFloat(srgbCurve, (float(code) + 0.5f) / 255.0f) * kLinearOne;
            for (; linear < FFromLinear.size() && float(linear) < upTo; ++linear)
                FFromLinear[linear] = std::uint8_t(code);
        }
        std::fill(FFromLinear.begin() + std::ptrdiff_t(linear), FFromLinear.end(), std::uint8_t(255));
        return true;
    }

    // Blocks of pixels in three passes: the look-ups to linear light, the matrix with the
    // limits of the table (eight pixels at a time where the processor has AVX2), the look-ups
    // back. Processors gather from tables far slower than they load single values, so only the
    // arithmetic runs in vectors.
    void ConvertRow(const void *samples, std::uint8_t *bgr, int width) const override
    {
        const auto *in = static_cast<const std::uint8_t *>(samples);
        TBlock block;  // every value the passes read is written first
        for (int x = 0; x < width; x += kBlockPixels) {
            const int count = std::min(kBlockPixels, width - x);
            const int groups = (count + kGroup - 1) / kGroup;
            ToLinear(in + std::ptrdiff_t(x) * kChannels, count, groups * kGroup, block);
#if defined(LMK_WIDE_VECTORS)
            if (pixelwords::WideVectors())
                MatrixByEight(block, groups);
            else
#endif
                Matrix(block, groups * kGroup);
            FromLinear(block, count, bgr + std::ptrdiff_t(x) * kChannels);
        }
    }

private:
    using TRow = std::array<std::int32_t, kChannels>;

    // The matrix pass works on whole groups of eight pixels (a vector's worth); a block holds
    // a few kilobytes, which stay in the cache between the passes.
    static constexpr int kGroup = 8;
    static constexpr int kBlockPixels = 32 * kGroup;
    struct TBlock {
        // Linear light of red, green, blue, then the sRGB table index of red, green, blue.
        alignas(32) std::array<std::array<std::int32_t, kBlockPixels>, kChannels> Linear;
        alignas(32) std::array<std::array<std::int32_t, kBlockPixels>, kChannels> Index;
    };

    // Pixels 0 ... count - 1 to linear light; up to `filled`, the last group is filled with black.
    void ToLinear(const std::uint8_t *in, int count, int filled, TBlock &block) const
    {
        const auto &[red, green, blue] = FToLinear;
        for (int i = 0; i < count; ++i, in += kChannels) {
            block.Linear[0][std::size_t(i)] = red[in[2]];
            block.Linear[1][std::size_t(i)] = green[in[1]];
            block.Linear[2][std::size_t(i)] = blue[in[0]];
        }
        for (auto &channel : block.Linear)
            std::fill(channel.begin() + count, channel.begin() + filled, 0);
    }

    void Matrix(TBlock &block, int count) const
    {
        constexpr std::int32_t kHalf = kLinearOne / 2;
        const auto &[r, g, b] = block.Linear;
        for (std::size_t c = 0; c < kChannels; ++c) {
            const TRow &row = FMatrix[c];
            for (std::size_t i = 0; i < std::size_t(count); ++i) {
                const std::int32_t linear = (row[0] * r[i] + row[1] * g[i] + row[2] * b[i] + kHalf) >> kLinearBits;
                block.Index[c][i] = std::clamp(linear, 0, kLinearOne);
            }
        }
    }

#if defined(LMK_WIDE_VECTORS)
    LMK_AVX2 static __m256i Eight(const std::array<std::int32_t, kBlockPixels> &values, std::size_t first)
    {
        return _mm256_load_si256(reinterpret_cast<const __m256i *>(values.data() + first));
    }

    LMK_AVX2 void MatrixByEight(TBlock &block, int groups) const
    {
        const __m256i half = _mm256_set1_epi32(kLinearOne / 2);
        const __m256i one = _mm256_set1_epi32(kLinearOne);
        const __m256i zero = _mm256_setzero_si256();
        for (std::size_t c = 0; c < kChannels; ++c) {
            const __m256i m0 = _mm256_set1_epi32(FMatrix[c][0]);
            const __m256i m1 = _mm256_set1_epi32(FMatrix[c][1]);
            const __m256i m2 = _mm256_set1_epi32(FMatrix[c][2]);
            for (std::size_t i = 0; i < std::size_t(groups) * kGroup; i += kGroup) {
                const __m256i sum = _mm256_add_epi32(
                    _mm256_add_epi32(_mm256_mullo_epi32(m0, Eight(block.Linear[0], i)),
                                     _mm256_mullo_epi32(m1, Eight(block.Linear[1], i))),
                    _mm256_add_epi32(_mm256_mullo_epi32(m2, Eight(block.Linear[2], i)), half));
                const __m256i index = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(sum, kLinearBits), zero), one);
                _mm256_store_si256(reinterpret_cast<__m256i *>(block.Index[c].data() + i), index);
            }
        }
    }
#endif

    void FromLinear(const TBlock &block, int count, std::uint8_t *out) const
    {
        const auto &[red, green, blue] = block.Index;
        for (std::size_t i = 0; i < std::size_t(count); ++i, out += kChannels) {
            out[0] = FFromLinear[std::size_t(blue[i])];
            out[1] = FFromLinear[std::size_t(green[i])];
            out[2] = FFromLinear[std::size_t(red[i])];
        }
    }

    static bool ColorantMatrix(void *profile, const cmsTagSignature (&tags)[kChannels], cmsMAT3 &matrix)
    {
        for (int c = 0; c < kChannels; ++c) {
            const auto *xyz = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, tags[c]));
            if (!xyz)
                return false;
            matrix.v[0].n[c] = xyz->X;
            matrix.v[1].n[c] = xyz->Y;
            matrix.v[2].n[c] = xyz->Z;
        }
        return true;
    }

    std::array<std::array<std::int32_t, 256>, kChannels> FToLinear{};
    std::array<TRow, kChannels> FMatrix{};
    std::array<std::uint8_t, kLinearOne + 1> FFromLinear{};
};

// True when `engine` gives LittleCMS's own colours, each channel within one step, on a grid of
// colours that reaches every corner of the cube.
bool AgreesWithTransform(const TSrgbConversion::TEngine &engine, void *transform)
{
    constexpr int kGridStep = 17;  // 0, 17, ..., 255: 16 levels per channel
    std::vector<std::uint8_t> grid;
    for (int b = 0; b <= 255; b += kGridStep)
        for (int g = 0; g <= 255; g += kGridStep)
            for (int r = 0; r <= 255; r += kGridStep)
                grid.insert(grid.end(), {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)});
    const int count = int(grid.size() / kChannels);
    std::vector<std::uint8_t> ours(grid.size());
    std::vector<std::uint8_t> theirs(grid.size());
    engine.ConvertRow(grid.data(), ours.data(), count);
    cmsDoTransform(transform, grid.data(), theirs.data(), cmsUInt32Number(count));
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (std::abs(int(ours[i]) - int(theirs[i])) > 1)
            return false;
    return true;
}

std::unique_ptr<const TSrgbConversion::TEngine> EngineFor(TSampleLayout layout, const QByteArray &bytes)
{
    const TProfile profile = OpenFittingProfile(bytes, ProfileSpaceOf(layout));
    if (!profile)
        return nullptr;
    const cmsUInt32Number format = LcmsFormatOf(layout);
    if (layout == TSampleLayout::Bgr8 && cmsIsMatrixShaper(profile.get())) {
        // Checked on a few thousand colours of LittleCMS's exact transform.
        const TTransform exact = SrgbTransform(profile.get(), format, false);
        const TProfile srgb(cmsCreate_sRGBProfile());
        auto tables = std::make_unique<TMatrixShaperEngine>();
        if (exact && srgb && tables->Build(profile.get(), srgb.get()) && AgreesWithTransform(*tables, exact.get()))
            return tables;
    }
    TTransform transform = SrgbTransform(profile.get(), format, true);
    if (!transform)
        return nullptr;
    // The grey table takes LittleCMS's colours as its own 8-bit transform gives them.
    if (layout == TSampleLayout::GreyAsBgr8)
        return std::make_unique<TGreyTableEngine>(transform.get());
    return std::make_unique<TLcmsEngine>(std::move(transform));
}

// The program's conversions without a profile.
void PlainRow(TSampleLayout layout, const void *samples, std::uint8_t *bgr, int width)
{
    constexpr std::uint32_t kMax8 = 255;
    constexpr std::uint64_t kMax16 = 65535;
    constexpr int kInks = 4;
    switch (layout) {
    case TSampleLayout::Bgr8:
    case TSampleLayout::GreyAsBgr8:
        if (samples != bgr)
            std::copy_n(static_cast<const std::uint8_t *>(samples), std::size_t(width) * kChannels, bgr);
        return;
    case TSampleLayout::Rgb16: {
        const auto *in = static_cast<const std::uint16_t *>(samples);
        for (int x = 0; x < width; ++x, in += kChannels, bgr += kChannels)
            for (int c = 0; c < kChannels; ++c)
                bgr[c] = std::uint8_t((in[kChannels - 1 - c] * kMax8 + kMax16 / 2) / kMax16);
        return;
    }
    // Remaining light of each ink times the remaining light of black.
    case TSampleLayout::Cmyk8:
    case TSampleLayout::Cmyk8Inverted: {
        const bool inverted = layout == TSampleLayout::Cmyk8Inverted;
        const auto *in = static_cast<const std::uint8_t *>(samples);
        for (int x = 0; x < width; ++x, in += kInks, bgr += kChannels) {
            const std::uint32_t c = inverted ? in[0] : kMax8 - in[0];
            const std::uint32_t m = inverted ? in[1] : kMax8 - in[1];
            const std::uint32_t y = inverted ? in[2] : kMax8 - in[2];
            const std::uint32_t k = inverted ? in[3] : kMax8 - in[3];
            bgr[0] = std::uint8_t((y * k + kMax8 / 2) / kMax8);
            bgr[1] = std::uint8_t((m * k + kMax8 / 2) / kMax8);
            bgr[2] = std::uint8_t((c * k + kMax8 / 2) / kMax8);
        }
        return;
    }
    case TSampleLayout::Cmyk16: {
        // Two 16-bit amounts multiplied, brought to 8 bits: divided by 65535 * 257.
        constexpr std::uint64_t kScale = kMax16 * (kMax16 / kMax8);
        const auto *in = static_cast<const std::uint16_t *>(samples);
        for (int x = 0; x < width; ++x, in += kInks, bgr += kChannels) {
            const std::uint64_t k = kMax16 - in[3];
            bgr[0] = std::uint8_t(((kMax16 - in[2]) * k + kScale / 2) / kScale);
            bgr[1] = std::uint8_t(((kMax16 - in[1]) * k + kScale / 2) / kScale);
            bgr[2] = std::uint8_t(((kMax16 - in[0]) * k + kScale / 2) / kScale);
        }
        return;
    }
    }
}

// Whole pictures are converted in place: 8-bit B, G, R samples in a 24-bit picture.
void CheckConvertibleInPlace(TSampleLayout layout, const Bitmap &picture)
{
    if (picture.Format() != PixelFormat::pf24bit || (layout != TSampleLayout::Bgr8 && layout != TSampleLayout::GreyAsBgr8))
        throw std::invalid_argument("only 24-bit pictures of 8-bit B, G, R samples are converted in place");
}

// Below this many pixels a second thread costs more than it saves.
constexpr std::int64_t kPixelsWorthAThread = 1 << 18;

}  // namespace

TSrgbConversion::TSrgbConversion(TSampleLayout layout, const QByteArray &profile)
    : FLayout(layout), FEngine(EngineFor(layout, profile))
{
}

TSrgbConversion::~TSrgbConversion() = default;

bool TSrgbConversion::KeepsBytes() const
{
    return !FEngine && (FLayout == TSampleLayout::Bgr8 || FLayout == TSampleLayout::GreyAsBgr8);
}

void TSrgbConversion::ConvertRow(const void *samples, std::uint8_t *bgr, int width) const
{
    if (FEngine)
        FEngine->ConvertRow(samples, bgr, width);
    else
        PlainRow(FLayout, samples, bgr, width);
}

void TSrgbConversion::ConvertRows(Bitmap &picture, int first, int last) const
{
    if (KeepsBytes())
        return;
    CheckConvertibleInPlace(FLayout, picture);
    for (int y = first; y < last; ++y)
        ConvertRow(picture.ScanLine(y), picture.ScanLine(y), picture.Width());
}

// The rows one thread converts at a time: a few hundred kilobytes of a large photo, so that they
// stay in the cache while they are converted, and few enough that the two threads end together.
constexpr int kRowsPerClaim = 16;

struct TConversionAlongside::TShared {
    std::mutex Lock;
    std::condition_variable RowsArrived;
    int Decoded = 0;
    int Top = 0;      // the rows Top ... Bottom - 1 are not claimed yet
    int Bottom = 0;
    bool Stop = false;
    std::thread Helper;
};

TConversionAlongside::TConversionAlongside(const TSrgbConversion &conversion, Bitmap &picture)
    : FConversion(conversion), FPicture(picture), FShared(std::make_unique<TShared>())
{
    if (!conversion.KeepsBytes())
        CheckConvertibleInPlace(conversion.Layout(), picture);  // before a second thread could throw
    FShared->Bottom = picture.Height();
    const bool worthAThread = std::int64_t(picture.Width()) * picture.Height() >= kPixelsWorthAThread;
    if (worthAThread && std::thread::hardware_concurrency() > 1 && !conversion.KeepsBytes())
        FShared->Helper = std::thread([this] {
            int first = 0;
            int last = 0;
            while (ClaimFromTop(first, last, true))
                ConvertClaimed(first, last);
        });
}

TConversionAlongside::~TConversionAlongside()
{
    if (!FShared->Helper.joinable())
        return;
    {
        const std::lock_guard<std::mutex> guard(FShared->Lock);
        FShared->Stop = true;
    }
    FShared->RowsArrived.notify_one();
    FShared->Helper.join();
}

bool TConversionAlongside::ClaimFromTop(int &first, int &last, bool wait)
{
    TShared &shared = *FShared;
    std::unique_lock<std::mutex> lock(shared.Lock);
    if (wait)
        shared.RowsArrived.wait(lock, [&] {
            return shared.Stop || shared.Top >= shared.Bottom || shared.Top < shared.Decoded;
        });
    first = shared.Top;
    last = std::min({shared.Decoded, shared.Bottom, first + kRowsPerClaim});
    if (shared.Stop || first >= last)
        return false;
    shared.Top = last;
    return true;
}

void TConversionAlongside::ConvertClaimed(int first, int last) { FConversion.ConvertRows(FPicture, first, last); }

void TConversionAlongside::RowsDecoded(int rows)
{
    {
        const std::lock_guard<std::mutex> guard(FShared->Lock);
        FShared->Decoded = std::max(FShared->Decoded, std::min(rows, FPicture.Height()));
    }
    if (FShared->Helper.joinable()) {
        FShared->RowsArrived.notify_one();
        return;
    }
    int first = 0;
    int last = 0;
    while (ClaimFromTop(first, last, false))
        ConvertClaimed(first, last);
}

void TConversionAlongside::Finish()
{
    RowsDecoded(FPicture.Height());
    TShared &shared = *FShared;
    for (;;) {
        int first = 0;
        int last = 0;
        {
            const std::lock_guard<std::mutex> guard(shared.Lock);
            last = shared.Bottom;
            first = std::max(shared.Top, last - kRowsPerClaim);
            if (first >= last)
                break;
            shared.Bottom = first;
        }
        ConvertClaimed(first, last);
    }
    if (shared.Helper.joinable()) {
        shared.RowsArrived.notify_one();
        shared.Helper.join();
    }
}

void ConvertToSrgb(Bitmap &picture, const QByteArray &profile, bool grey)
{
    if (profile.isEmpty() || picture.Empty())
        return;
    const TSrgbConversion conversion(grey ? TSampleLayout::GreyAsBgr8 : TSampleLayout::Bgr8, profile);
    if (conversion.KeepsBytes())
        return;
    TConversionAlongside alongside(conversion, picture);
    alongside.Finish();
}

}  // namespace lmk
