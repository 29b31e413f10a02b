// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels as 32-bit words for the pixel loops of the imaging code (not part of its interface).
//
// A pixel is read and written as the word B | G << 8 | R << 16 | X << 24, whatever its size in
// memory (3 or 4 bytes), so that a change of pixel format and an operation on the pixels share
// one pass. With SSE2, four such words travel together in the lanes of a vector, with AVX2
// eight; the two vector types share one set of operation names, so each kernel is written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// On x86-64 the loops also have eight-pixel forms for processors with AVX2, compiled for it
// function by function (LMK_AVX2) and chosen while the program runs.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LMK_WIDE_VECTORS 1
#define LMK_AVX2 __attribute__((target("avx2")))
#endif

namespace lmk::pixelwords {

// Calls body(bytes) with the pixel size 3 or 4 as a compile-time constant
// (std::integral_constant), so that a pixel loop knows its step; the one place that turns pixel
// sizes into code paths.
template <class Body>
decltype(auto) WithPixelSize(int bytes, Body &&body)
{
    if (bytes == 3)
        return body(std::integral_constant<int, 3>{});
    return body(std::integral_constant<int, 4>{});
}

// The same for a source and a target pixel size: body(fromBytes, toBytes).
template <class Body>
decltype(auto) WithPixelSizes(int fromBytes, int toBytes, Body &&body)
{
    return WithPixelSize(fromBytes, [&](auto from) {
        return WithPixelSize(toBytes, [&](auto to) { return body(from, to); });
    });
}

inline std::uint32_t Load32(const std::uint8_t *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(std::uint8_t *p, std::uint32_t v) { std::memcpy(p, &v, 4); }

inline std::uint32_t Load24(const std::uint8_t *p) { return p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16; }

inline void Store24(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
}

// Maps pixels x ... w - 1 of one row from `s` (FromBytes per pixel) to `d` (ToBytes per pixel)
// through `map` (a word to a word; for a 4-byte target it gives the fourth byte too). `d` may
// be `s` itself, or lie before it when pixels are narrowed inside their own buffer.
//
// Three-byte pixels move as four-byte words except the last of the row (which may end the
// buffer): a word's fourth byte is the next pixel's blue, which is written back as read when
// the row is mapped in place, and overwritten by the next pixel otherwise.
//
// `map` is taken by value: a local copy cannot be aliased by the pixel stores, so what it refers
// to stays in registers.
template <int FromBytes, int ToBytes, class Map>
void MapRow(const std::uint8_t *s, std::uint8_t *d, int x, int w, Map map)
{
    s += std::ptrdiff_t(x) * FromBytes;
    d += std::ptrdiff_t(x) * ToBytes;
    for (; x + 1 < w; ++x, s += FromBytes, d += ToBytes) {
        const std::uint32_t v = Load32(s);
        const std::uint32_t m = map(v);
        Store32(d, ToBytes == 3 && FromBytes == 3 ? (m & 0xFFFFFFu) | (v & 0xFF000000u) : m);
    }
    if (x < w) {
        const std::uint32_t m = map(FromBytes == 4 ? Load32(s) : Load24(s));
        if constexpr (ToBytes == 4)
            Store32(d, m);
        else
            Store24(d, m);
    }
}

#if defined(__SSE2__)
// The vectors of the pixel loops: Vec128 (SSE2, four pixel words or sixteen bytes) and, on
// x86-64, Vec256 (AVX2, eight words or thirty-two bytes). Both offer the same operations under
// the same names, so that a kernel is written once as a template on the vector type. Bytes and
// 16-bit lanes pair up within each 128-bit half (Widen*/Narrow), so a kernel that widens and
// narrows again gets its bytes back in their order at either width.
//
// A kernel template must be LMK_LANES_INLINE: inlined into the eight-pixel loop, which is
// compiled for AVX2, its Vec256 operations are compiled for AVX2 as well. For the same reason a
// kernel holds no lambda: a lambda's body is a function of its own, compiled without AVX2, and
// would pass Vec256 values to the AVX2 operations under another calling convention.
#define LMK_LANES_INLINE [[gnu::always_inline]] inline

struct Vec128 {
    __m128i v;
    static constexpr int kBytes = 16;

    static Vec128 Load(const std::uint8_t *p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))}; }
    static void Store(std::uint8_t *p, Vec128 a) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), a.v); }
    static Vec128 Zero() { return {_mm_setzero_si128()}; }
    static Vec128 Fill32(std::uint32_t x) { return {_mm_set1_epi32(int(x))}; }
    static Vec128 Fill16(std::uint16_t x) { return {_mm_set1_epi16(short(x))}; }
    // The same four 16-bit values in each 64-bit quarter.
    static Vec128 Repeat16(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
    {
        return {_mm_setr_epi16(short(a), short(b), short(c), short(d), short(a), short(b), short(c), short(d))};
    }
    static Vec128 And(Vec128 a, Vec128 b) { return {_mm_and_si128(a.v, b.v)}; }
    static Vec128 Or(Vec128 a, Vec128 b) { return {_mm_or_si128(a.v, b.v)}; }
    static Vec128 Add32(Vec128 a, Vec128 b) { return {_mm_add_epi32(a.v, b.v)}; }
    template <int N> static Vec128 ShiftRight32(Vec128 a) { return {_mm_srli_epi32(a.v, N)}; }
    template <int N> static Vec128 ShiftLeft32(Vec128 a) { return {_mm_slli_epi32(a.v, N)}; }
    static Vec128 Add16(Vec128 a, Vec128 b) { return {_mm_add_epi16(a.v, b.v)}; }
    static Vec128 Sub16(Vec128 a, Vec128 b) { return {_mm_sub_epi16(a.v, b.v)}; }
    static Vec128 MulLow16(Vec128 a, Vec128 b) { return {_mm_mullo_epi16(a.v, b.v)}; }
    static Vec128 MulHighU16(Vec128 a, Vec128 b) { return {_mm_mulhi_epu16(a.v, b.v)}; }
    static Vec128 AverageU16(Vec128 a, Vec128 b) { return {_mm_avg_epu16(a.v, b.v)}; }
    template <int N> static Vec128 ShiftRight16(Vec128 a) { return {_mm_srli_epi16(a.v, N)}; }
    static Vec128 AddSaturatedU8(Vec128 a, Vec128 b) { return {_mm_adds_epu8(a.v, b.v)}; }
    static Vec128 SubSaturatedU8(Vec128 a, Vec128 b) { return {_mm_subs_epu8(a.v, b.v)}; }
    // The lower and upper eight bytes of each 128-bit half as 16-bit lanes.
    static Vec128 WidenLow(Vec128 a) { return {_mm_unpacklo_epi8(a.v, _mm_setzero_si128())}; }
    static Vec128 WidenHigh(Vec128 a) { return {_mm_unpackhi_epi8(a.v, _mm_setzero_si128())}; }
    // The inverse of the two, each signed 16-bit lane limited to 0 ... 255.
    static Vec128 Narrow(Vec128 low, Vec128 high) { return {_mm_packus_epi16(low.v, high.v)}; }
    // The 16-bit lanes of two vectors that hold consecutive values, as bytes in that order, each
    // limited to 0 ... 255.
    static Vec128 NarrowInOrder(Vec128 first, Vec128 second) { return Narrow(first, second); }
    // The lower and upper four 16-bit lanes of each 128-bit half of a and b, interleaved (a0 b0
    // a1 b1 ...); MulAddPairs16 then multiplies each such pair by a pair of 16-bit weights (the
    // lower weight for a) and adds the two products into a 32-bit lane.
    static Vec128 InterleaveLow16(Vec128 a, Vec128 b) { return {_mm_unpacklo_epi16(a.v, b.v)}; }
    static Vec128 InterleaveHigh16(Vec128 a, Vec128 b) { return {_mm_unpackhi_epi16(a.v, b.v)}; }
    static Vec128 MulAddPairs16(Vec128 a, Vec128 weights) { return {_mm_madd_epi16(a.v, weights.v)}; }
    template <int N> static Vec128 ShiftRightSigned32(Vec128 a) { return {_mm_srai_epi32(a.v, N)}; }
    // The inverse of the interleaving: the 32-bit lanes of the lower and upper halves as signed
    // 16-bit lanes in their order, limited to -32768 ... 32767.
    static Vec128 Narrow32(Vec128 low, Vec128 high) { return {_mm_packs_epi32(low.v, high.v)}; }

    // Four pixels in the word layout above (three-byte pixels get X = 0). Three-byte pixels are
    // unpacked from 12 bytes (the load reads 16) and packed back into exactly 12.
    template <int Bytes>
    static Vec128 LoadPixels(const std::uint8_t *p)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if constexpr (Bytes == 4)
            return {v};
        // 64-bit halves holding bytes 0 ... 7 and 6 ... 13: two pixels each, at bytes 0 and 3.
        const __m128i t = _mm_unpacklo_epi64(v, _mm_srli_si128(v, 6));
        const __m128i first = _mm_and_si128(t, _mm_set1_epi64x(0xFFFFFF));
        const __m128i second = _mm_and_si128(_mm_slli_epi64(t, 8), _mm_set1_epi64x(0xFFFFFF00000000));
        return {_mm_or_si128(first, second)};
    }

    template <int Bytes>
    static void StorePixels(std::uint8_t *p, Vec128 a)
    {
        if constexpr (Bytes == 4) {
            Store(p, a);
        } else {
            // Six bytes in each 64-bit half, then the upper half moved next to the lower one.
            const __m128i t = _mm_or_si128(_mm_and_si128(a.v, _mm_set1_epi64x(0xFFFFFF)),
                                           _mm_and_si128(_mm_srli_epi64(a.v, 8), _mm_set1_epi64x(0xFFFFFF000000)));
            const __m128i packed = _mm_or_si128(_mm_and_si128(t, _mm_set_epi64x(0, -1)),
                                                _mm_srli_si128(_mm_and_si128(t, _mm_set_epi64x(-1, 0)), 2));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p), packed);
            Store32(p + 8, std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8))));
        }
    }
};
#endif

#if defined(LMK_WIDE_VECTORS)
// Whether the eight-pixel paths run: on processors with AVX2, unless a test has switched them
// off to check the four-pixel paths on the same machine.
extern bool gWideVectors;
inline bool WideVectors() { return gWideVectors; }

struct Vec256 {
    __m256i v;
    static constexpr int kBytes = 32;

    LMK_AVX2 static Vec256 Load(const std::uint8_t *p) { return {_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p))}; }
    LMK_AVX2 static void Store(std::uint8_t *p, Vec256 a) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), a.v); }
    LMK_AVX2 static Vec256 Zero() { return {_mm256_setzero_si256()}; }
    LMK_AVX2 static Vec256 Fill32(std::uint32_t x) { return {_mm256_set1_epi32(int(x))}; }
    LMK_AVX2 static Vec256 Fill16(std::uint16_t x) { return {_mm256_set1_epi16(short(x))}; }
    LMK_AVX2 static Vec256 Repeat16(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
    {
        return {_mm256_setr_epi16(short(a), short(b), short(c), short(d), short(a), short(b), short(c), short(d),  //
                                  short(a), short(b), short(c), short(d), short(a), short(b), short(c), short(d))};
    }
    LMK_AVX2 static Vec256 And(Vec256 a, Vec256 b) { return {_mm256_and_si256(a.v, b.v)}; }
    LMK_AVX2 static Vec256 Or(Vec256 a, Vec256 b) { return {_mm256_or_si256(a.v, b.v)}; }
    LMK_AVX2 static Vec256 Add32(Vec256 a, Vec256 b) { return {_mm256_add_epi32(a.v, b.v)}; }
    template <int N> LMK_AVX2 static Vec256 ShiftRight32(Vec256 a) { return {_mm256_srli_epi32(a.v, N)}; }
    template <int N> LMK_AVX2 static Vec256 ShiftLeft32(Vec256 a) { return {_mm256_slli_epi32(a.v, N)}; }
    LMK_AVX2 static Vec256 Add16(Vec256 a, Vec256 b) { return {_mm256_add_epi16(a.v, b.v)}; }
    LMK_AVX2 static Vec256 Sub16(Vec256 a, Vec256 b) { return {_mm256_sub_epi16(a.v, b.v)}; }
    LMK_AVX2 static Vec256 MulLow16(Vec256 a, Vec256 b) { return {_mm256_mullo_epi16(a.v, b.v)}; }
    LMK_AVX2 static Vec256 MulHighU16(Vec256 a, Vec256 b) { return {_mm256_mulhi_epu16(a.v, b.v)}; }
    LMK_AVX2 static Vec256 AverageU16(Vec256 a, Vec256 b) { return {_mm256_avg_epu16(a.v, b.v)}; }
    template <int N> LMK_AVX2 static Vec256 ShiftRight16(Vec256 a) { return {_mm256_srli_epi16(a.v, N)}; }
    LMK_AVX2 static Vec256 AddSaturatedU8(Vec256 a, Vec256 b) { return {_mm256_adds_epu8(a.v, b.v)}; }
    LMK_AVX2 static Vec256 SubSaturatedU8(Vec256 a, Vec256 b) { return {_mm256_subs_epu8(a.v, b.v)}; }
    LMK_AVX2 static Vec256 WidenLow(Vec256 a) { return {_mm256_unpacklo_epi8(a.v, _mm256_setzero_si256())}; }
    LMK_AVX2 static Vec256 WidenHigh(Vec256 a) { return {_mm256_unpackhi_epi8(a.v, _mm256_setzero_si256())}; }
    LMK_AVX2 static Vec256 Narrow(Vec256 low, Vec256 high) { return {_mm256_packus_epi16(low.v, high.v)}; }
    // Narrow works within each 128-bit half; the halves' 64-bit quarters are put back in order.
    LMK_AVX2 static Vec256 NarrowInOrder(Vec256 first, Vec256 second)
    {
        return {_mm256_permute4x64_epi64(_mm256_packus_epi16(first.v, second.v), 0xD8)};
    }
    LMK_AVX2 static Vec256 InterleaveLow16(Vec256 a, Vec256 b) { return {_mm256_unpacklo_epi16(a.v, b.v)}; }
    LMK_AVX2 static Vec256 InterleaveHigh16(Vec256 a, Vec256 b) { return {_mm256_unpackhi_epi16(a.v, b.v)}; }
    LMK_AVX2 static Vec256 MulAddPairs16(Vec256 a, Vec256 weights) { return {_mm256_madd_epi16(a.v, weights.v)}; }
    template <int N> LMK_AVX2 static Vec256 ShiftRightSigned32(Vec256 a) { return {_mm256_srai_epi32(a.v, N)}; }
    LMK_AVX2 static Vec256 Narrow32(Vec256 low, Vec256 high) { return {_mm256_packs_epi32(low.v, high.v)}; }

    // Eight pixels; three-byte pixels are spread from 24 bytes (the loads read 28) and packed
    // back into exactly 24.
    template <int Bytes>
    LMK_AVX2 static Vec256 LoadPixels(const std::uint8_t *p)
    {
        if constexpr (Bytes == 4) {
            return Load(p);
        } else {
            const __m256i halves = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 12)), 1);
            const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                                    0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
            return {_mm256_shuffle_epi8(halves, spread)};  // an index with its top bit set gives 0
        }
    }

    template <int Bytes>
    LMK_AVX2 static void StorePixels(std::uint8_t *p, Vec256 a)
    {
        if constexpr (Bytes == 4) {
            Store(p, a);
        } else {
            const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                                  0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
            // Twelve bytes at the start of each half, then the halves' 32-bit words 0-2 and 4-6 joined.
            const __m256i joined = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(a.v, pack),
                                                               _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm256_castsi256_si128(joined));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 16), _mm256_extracti128_si256(joined, 1));
        }
    }
};
#endif

#if defined(__SSE2__)
// Maps pixels x ... w - 1 of one row as MapRow does, with `kernel` mapping the pixels of a
// vector V at a time (V to V, the same pixels as `map` gives) wherever the loads stay inside
// the row, and then, with narrower vectors, what remains.
template <class V, int FromBytes, int ToBytes, class Kernel, class Map>
LMK_LANES_INLINE void MapRowByVector(const std::uint8_t *s, std::uint8_t *d, int x, int w, Kernel kernel, Map map)
{
    constexpr int kPixels = V::kBytes / 4;
    const int lastGroup = w - kPixels - (FromBytes == 3 ? 2 : 0);  // the loads from here end within the row
    for (; x <= lastGroup; x += kPixels)
        V::template StorePixels<ToBytes>(d + std::ptrdiff_t(x) * ToBytes,
                                         kernel(V::template LoadPixels<FromBytes>(s + std::ptrdiff_t(x) * FromBytes)));
    if constexpr (kPixels > 4)
        MapRowByVector<Vec128, FromBytes, ToBytes>(s, d, x, w, kernel, map);
    else
        MapRow<FromBytes, ToBytes>(s, d, x, w, map);
}
#endif

#if defined(LMK_WIDE_VECTORS)
// The row loop compiled for AVX2: eight pixels at a time, then four, then one.
template <int FromBytes, int ToBytes, class Kernel, class Map>
LMK_AVX2 void MapRowByEight(const std::uint8_t *s, std::uint8_t *d, int w, Kernel kernel, Map map)
{
    MapRowByVector<Vec256, FromBytes, ToBytes>(s, d, 0, w, kernel, map);
}
#endif

// One row of w pixels through `kernel` (four or, where the processor allows, eight pixels at a
// time) and `map` (the rest); `d` may be `s` or lie before it, as for MapRow.
template <int FromBytes, int ToBytes, class Kernel, class Map>
void MapRowByVectors(const std::uint8_t *s, std::uint8_t *d, int w, Kernel kernel, Map map)
{
#if defined(LMK_WIDE_VECTORS)
    if (WideVectors())
        return MapRowByEight<FromBytes, ToBytes>(s, d, w, kernel, map);
#endif
#if defined(__SSE2__)
    MapRowByVector<Vec128, FromBytes, ToBytes>(s, d, 0, w, kernel, map);
#else
    (void)kernel;
    MapRow<FromBytes, ToBytes>(s, d, 0, w, map);
#endif
}

// The row conversions of a change of pixel format, w pixels each: pixels keep blue, green and
// red. Narrowing (four bytes to three) may write into the row it reads or before it; widened
// pixels get 255 as their fourth byte.
void NarrowRow(const std::uint8_t *s, std::uint8_t *d, int w);
void WidenRow(const std::uint8_t *s, std::uint8_t *d, int w);

}  // namespace lmk::pixelwords
