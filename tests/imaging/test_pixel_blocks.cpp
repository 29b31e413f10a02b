// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/Bitmap.h"
#include "imaging/PixelBlocks.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace lmk;

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// Every test starts with no buffer kept from the tests before it.
class PixelBlocks : public testing::Test {
protected:
    void SetUp() override { pixelblocks::ReleaseUnused(std::chrono::seconds(0)); }
};

struct TBlock {
    std::uint8_t *Pixels;
    std::size_t Capacity;
};

TBlock Take(std::size_t bytes)
{
    TBlock block{};
    block.Pixels = pixelblocks::Take(bytes, block.Capacity);
    return block;
}

void Give(const TBlock &block) { pixelblocks::Give(block.Pixels, block.Capacity); }

}  // namespace

// The buffer of a freed picture serves the next picture of about its size, also the same
// picture in 24 instead of 32 bits; a much smaller picture gets a buffer of its own.
TEST_F(PixelBlocks, AFreedBufferServesTheNextPictureOfAboutItsSize)
{
    struct Case {
        std::size_t Next;
        bool SameBuffer;
    };
    const Case cases[] = {{40 * kMiB, true}, {30 * kMiB, true}, {20 * kMiB, false}, {41 * kMiB, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Next / kMiB);
        pixelblocks::ReleaseUnused(std::chrono::seconds(0));
        const TBlock first = Take(40 * kMiB);
        Give(first);
        const TBlock next = Take(c.Next);
        EXPECT_EQ(next.Pixels == first.Pixels, c.SameBuffer);
        EXPECT_GE(next.Capacity, c.Next);
        Give(next);
    }

    // Through the picture type: a photo freed, the next photo of its size takes its pixels.
    const std::uint8_t *pixels = nullptr;
    {
        Bitmap photo(3000, 2000, PixelFormat::pf32bit);
        pixels = photo.ScanLine(0);
    }
    Bitmap next(3000, 2000, PixelFormat::pf24bit);
    EXPECT_EQ(next.ScanLine(0), pixels);
}

// Whatever pictures come and go, the live and the kept buffers together never hold more than
// the most that was live at any moment before: keeping buffers never makes the program larger.
TEST_F(PixelBlocks, KeptBuffersNeverRaiseTheMostMemoryHeld)
{
    const std::size_t sizes[] = {3 * kMiB, 8 * kMiB, 24 * kMiB, 32 * kMiB, 48 * kMiB};
    std::mt19937 random(7);
    const std::size_t before = pixelblocks::LiveBytes();
    // Two big pictures held at once (more than the tests before this one held) set the most.
    std::vector<TBlock> live = {Take(48 * kMiB), Take(48 * kMiB)};
    std::size_t mostLive = pixelblocks::LiveBytes();
    for (int step = 0; step < 400; ++step) {
        if (!live.empty() && (live.size() > 6 || random() % 2 == 0)) {
            const std::size_t index = random() % live.size();
            Give(live[index]);
            live.erase(live.begin() + std::ptrdiff_t(index));
        } else {
            live.push_back(Take(sizes[random() % std::size(sizes)]));
            // What the program would hold at this moment without any kept buffer.
            mostLive = std::max(mostLive, pixelblocks::LiveBytes());
        }
        ASSERT_LE(pixelblocks::LiveBytes() + pixelblocks::KeptBytes(), mostLive) << "step " << step;
    }
    for (const TBlock &block : live)
        Give(block);
    EXPECT_EQ(pixelblocks::LiveBytes(), before);
}

// Kept buffers that lie unused for the given time go back; younger ones stay.
TEST_F(PixelBlocks, UnusedBuffersGoBackAfterTheirTime)
{
    Give(Take(16 * kMiB));
    EXPECT_EQ(pixelblocks::KeptBytes(), 16 * kMiB);
    pixelblocks::ReleaseUnused(std::chrono::hours(1));
    EXPECT_EQ(pixelblocks::KeptBytes(), 16 * kMiB);
    pixelblocks::ReleaseUnused(std::chrono::seconds(0));
    EXPECT_EQ(pixelblocks::KeptBytes(), 0u);
}

// With a limit of no buffers (as the fuzz runs set it) a freed buffer goes back at once, and
// lowering the limit gives back what is kept beyond it.
TEST_F(PixelBlocks, ALimitOfNoBuffersFreesAtOnce)
{
    Give(Take(16 * kMiB));
    ASSERT_EQ(pixelblocks::KeptBytes(), 16 * kMiB);
    pixelblocks::KeepAtMost(0);
    EXPECT_EQ(pixelblocks::KeptBytes(), 0u);
    Give(Take(16 * kMiB));
    EXPECT_EQ(pixelblocks::KeptBytes(), 0u);
    pixelblocks::KeepAtMost(8);
    Give(Take(16 * kMiB));
    EXPECT_EQ(pixelblocks::KeptBytes(), 16 * kMiB);
}

// A picture emptied by a move gets a buffer of its own when it is given a size again.
TEST(Bitmap, AMovedFromPictureTakesANewBufferForItsNextSize)
{
    Bitmap photo(2000, 1500, PixelFormat::pf32bit);
    Bitmap taken = std::move(photo);
    photo.SetSize(2000, 1500);
    ASSERT_NE(photo.ScanLine(0), taken.ScanLine(0));
    photo.ScanLine(1499)[2000 * 4 - 1] = 7;
    EXPECT_EQ(photo.ScanLine(1499)[2000 * 4 - 1], 7);
}

#if defined(__SANITIZE_ADDRESS__)
#define LMK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LMK_ADDRESS_SANITIZER 1
#endif
#endif

// A kept buffer is marked unusable for AddressSanitizer: reading a freed picture's pixels is
// still reported, although the memory is not given back.
TEST(PixelBlocksDeathTest, AFreedPicturesPixelsStayUnreadableUnderTheSanitizer)
{
#if defined(LMK_ADDRESS_SANITIZER)
    const std::uint8_t *pixels = nullptr;
    {
        Bitmap photo(2000, 1500, PixelFormat::pf32bit);
        pixels = photo.ScanLine(0);
    }
    EXPECT_DEATH((void)*static_cast<const volatile std::uint8_t *>(pixels + 100), "use-after-poison");
#else
    GTEST_SKIP() << "only a build with AddressSanitizer sees the mark";
#endif
}
