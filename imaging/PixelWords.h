// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels as 32-bit words for the pixel loops of the imaging code (not part of its interface).
//
// A pixel is read and written as the word B | G << 8 | R << 16 | X << 24, whatever its size in
// memory (3 or 4 bytes), so that a change of pixel format and an operation on the pixels share
// one pass. With SSE2, four such words travel together in the lanes of a vector, with AVX2
// eight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
// Four pixels in the 32-bit lanes of a vector, in the word layout above (three-byte pixels get
// X = 0). Three-byte pixels are unpacked from 12 bytes (the load reads 16) and packed back into
// exactly 12.
template <int Bytes>
inline __m128i LoadFour(const std::uint8_t *p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    if constexpr (Bytes == 4)
        return v;
    // 64-bit halves holding bytes 0 ... 7 and 6 ... 13: two pixels each, at bytes 0 and 3.
    const __m128i t = _mm_unpacklo_epi64(v, _mm_srli_si128(v, 6));
    const __m128i first = _mm_and_si128(t, _mm_set1_epi64x(0xFFFFFF));
    const __m128i second = _mm_and_si128(_mm_slli_epi64(t, 8), _mm_set1_epi64x(0xFFFFFF00000000));
    return _mm_or_si128(first, second);
}

template <int Bytes>
inline void StoreFour(std::uint8_t *p, __m128i v)
{
    if constexpr (Bytes == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
    } else {
        // Six bytes in each 64-bit half, then the upper half moved next to the lower one.
        const __m128i t = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi64x(0xFFFFFF)),
                                       _mm_and_si128(_mm_srli_epi64(v, 8), _mm_set1_epi64x(0xFFFFFF000000)));
        const __m128i packed = _mm_or_si128(_mm_and_si128(t, _mm_set_epi64x(0, -1)),
                                            _mm_srli_si128(_mm_and_si128(t, _mm_set_epi64x(-1, 0)), 2));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p), packed);
        Store32(p + 8, std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8))));
    }
}
#endif

// Maps pixels x ... w - 1 of one row as MapRow does, with `kernel` mapping four pixels at a time
// (a vector to a vector, the same pixels as `map` gives) wherever a 16-byte load stays inside
// the row. Without SSE2, `kernel` is not used.
template <int FromBytes, int ToBytes, class Kernel, class Map>
void MapRowByFour(const std::uint8_t *s, std::uint8_t *d, int x, int w, Kernel kernel, Map map)
{
#if defined(__SSE2__)
    const int lastGroup = w - (FromBytes == 3 ? 6 : 4);  // a 16-byte load from here ends within the row
    for (; x <= lastGroup; x += 4)
        StoreFour<ToBytes>(d + std::ptrdiff_t(x) * ToBytes, kernel(LoadFour<FromBytes>(s + std::ptrdiff_t(x) * FromBytes)));
#else
    (void)kernel;
#endif
    MapRow<FromBytes, ToBytes>(s, d, x, w, map);
}

#if defined(LMK_WIDE_VECTORS)
// Whether the eight-pixel paths run: on processors with AVX2, unless a test has switched them
// off to check the four-pixel paths on the same machine.
extern bool gWideVectors;
inline bool WideVectors() { return gWideVectors; }

// Eight pixels in the 32-bit lanes of a 256-bit vector, in the word layout above; three-byte
// pixels are spread from 24 bytes (the loads read 28) and packed back into exactly 24.
template <int Bytes>
LMK_AVX2 inline __m256i LoadEight(const std::uint8_t *p)
{
    if constexpr (Bytes == 4) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    } else {
        const __m256i halves =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 12)), 1);
        const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                                0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
        return _mm256_shuffle_epi8(halves, spread);  // an index with its top bit set gives 0
    }
}

template <int Bytes>
LMK_AVX2 inline void StoreEight(std::uint8_t *p, __m256i v)
{
    if constexpr (Bytes == 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
    } else {
        const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                              0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        // Twelve bytes at the start of each half, then the halves' 32-bit words 0-2 and 4-6 joined.
        const __m256i joined = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, pack),
                                                           _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm256_castsi256_si128(joined));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 16), _mm256_extracti128_si256(joined, 1));
    }
}

// MapRowByFour with `kernel` also mapping eight pixels at a time (a 256-bit vector to a 256-bit
// vector) wherever the loads stay inside the row.
template <int FromBytes, int ToBytes, class Kernel, class Map>
LMK_AVX2 void MapRowByEight(const std::uint8_t *s, std::uint8_t *d, int w, Kernel kernel, Map map)
{
    const int lastGroup = w - (FromBytes == 3 ? 10 : 8);  // the loads from here end within the row
    int x = 0;
    for (; x <= lastGroup; x += 8)
        StoreEight<ToBytes>(d + std::ptrdiff_t(x) * ToBytes, kernel(LoadEight<FromBytes>(s + std::ptrdiff_t(x) * FromBytes)));
    MapRowByFour<FromBytes, ToBytes>(s, d, x, w, kernel, map);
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
    MapRowByFour<FromBytes, ToBytes>(s, d, 0, w, kernel, map);
}

}  // namespace lmk::pixelwords
