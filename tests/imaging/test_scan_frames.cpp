// SPDX-License-Identifier: GPL-3.0-or-later
// The assembly of a scanner's byte stream into a 24-bit picture: every frame kind and sample
// depth, data arriving in pieces of any length, and the streams that must be refused.
#include "imaging/ScanFrames.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;

namespace {

// Feeds `bytes` in pieces of `piece` bytes (the last one shorter), as sane_read hands them over.
void Feed(TScanAssembler &assembler, const std::vector<std::uint8_t> &bytes, std::size_t piece)
{
    // The last piece is what remains: 6 bytes in pieces of 5 are added as 5, then 1.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        assembler.Add({bytes.data() + at, std::min(piece, bytes.size() - at)});
}

std::vector<std::uint8_t> Bytes16(std::initializer_list<std::uint16_t> samples)
{
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    // The assembler has to read 16-bit samples in this same machine order.
    std::memcpy(bytes.data(), std::data(samples), bytes.size());  // the machine's byte order
    return bytes;
}

// The layout's numbers are kind, bits per sample, bytes per line, pixels per line and lines, as
// the cases below show.
struct FrameCase {
    const char *name;
    TScanFrameLayout layout;
    std::vector<std::uint8_t> bytes;
    std::vector<Bgr> pixels;  // row by row
};

}  // namespace

// Each case is fed in pieces of 1, 2 and 5 bytes and in one piece, so samples and rows split
// across pieces must come out alike.
TEST(ScanFrames, EveryKindAndDepthBecomesTheSame24BitPixelsInPiecesOfAnySize)
{
    // 16-bit samples are divided by 257 and rounded: 32896 is exactly 128, 257 gives 1, 128 gives
    // 0.498, which rounds to 0; one-bit colour takes three bits a pixel, so 0b10001100 is red,
    // then green and blue, then two padding bits.
    const std::vector<FrameCase> cases = {
        {"grey 8 bit, one padding byte a row", {TScanFrameKind::Gray, 8, 3, 2, 2}, {0, 128, 99, 255, 7, 99},
         {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}, {7, 7, 7}}},
        {"colour 8 bit: R, G, B become B, G, R", {TScanFrameKind::Rgb, 8, 6, 2, 1}, {10, 20, 30, 40, 50, 60},
         {{30, 20, 10}, {60, 50, 40}}},
        // Line art: a set bit is black; 10 pixels take two bytes, the last six bits are padding.
        {"line art 1 bit", {TScanFrameKind::Gray, 1, 2, 10, 1}, {0b10100000, 0b01000000},
         {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
          {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
        // One-bit colour: a set bit lights its channel.
        {"colour 1 bit", {TScanFrameKind::Rgb, 1, 1, 2, 1}, {0b10001100}, {{0, 0, 255}, {255, 255, 0}}},
        {"grey 16 bit reduced to 8 with rounding", {TScanFrameKind::Gray, 16, 6, 3, 1}, Bytes16({0, 32896, 65535}),
         {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}},
        {"colour 16 bit", {TScanFrameKind::Rgb, 16, 6, 1, 1}, Bytes16({65535, 257, 128}), {{0, 1, 255}}},
    };
    for (const FrameCase &c : cases) {
        for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(5), c.bytes.size()}) {
            TScanAssembler assembler;
            assembler.BeginFrame(c.layout);
            Feed(assembler, c.bytes, piece);
            assembler.EndFrame();
            ASSERT_TRUE(assembler.Complete()) << c.name;
            const Bitmap picture = assembler.TakePicture();
            ASSERT_EQ(picture.Format(), PixelFormat::pf24bit) << c.name;
            ASSERT_EQ(picture.Width(), c.layout.PixelsPerLine) << c.name;
            // The height comes from the lines of the layout; width times height must equal the
            // expected pixel count.
            ASSERT_EQ(picture.Width() * picture.Height(), int(c.pixels.size())) << c.name;
            for (int i = 0; i < int(c.pixels.size()); ++i)
                EXPECT_EQ(At(picture, i % picture.Width(), i / picture.Width()), c.pixels[i])
                    << c.name << ", piece " << piece << ", pixel " << i;
        }
    }
}

// Separate red, green and blue frames, here sent green, blue, red, fill their channel each; 30,
// 20, 10 is blue, green, red in Bgr order.
TEST(ScanFrames, ThreePassColourInAnyOrderAndAPictureOfUnknownHeight)
{
    TScanAssembler assembler;
    const std::pair<TScanFrameKind, std::uint8_t> frames[] = {
        {TScanFrameKind::Green, 20}, {TScanFrameKind::Blue, 30}, {TScanFrameKind::Red, 10}};
    for (const auto &[kind, value] : frames) {
        // Checked before each frame, so the picture is incomplete after one and after two passes.
        EXPECT_FALSE(assembler.Complete());
        assembler.BeginFrame({kind, 8, 2, 2, 2});
        assembler.Add(std::vector<std::uint8_t>(4, value));
        assembler.EndFrame();
    }
    ASSERT_TRUE(assembler.Complete());
    Bitmap picture = assembler.TakePicture();
    EXPECT_EQ(At(picture, 1, 1), (Bgr{30, 20, 10}));

    // A hand scanner announces -1 lines: the picture ends where the data ends.
    TScanAssembler hand;
    hand.BeginFrame({TScanFrameKind::Gray, 8, 3, 3, -1});
    // With unknown height no byte count can be expected in advance, so it reports 0.
    EXPECT_EQ(hand.FrameBytesExpected(), 0);
    // 21 bytes are 7 rows of 3; in pieces of 4 rows split across pieces, and pixel (2, 6) is byte
    // 6 × 3 + 2 = 20.
    std::vector<std::uint8_t> rows(3 * 7);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::uint8_t(i);
    Feed(hand, rows, 4);
    hand.EndFrame();
    picture = hand.TakePicture();
    EXPECT_EQ(picture.Height(), 7);
    EXPECT_EQ(At(picture, 2, 6), (Bgr{20, 20, 20}));
}

// Any of BeginFrame, Add or EndFrame may throw; the case only needs ScanDataError with the reason
// in its text, and the assembler must stay incomplete.
TEST(ScanFrames, StreamsThatDisagreeWithTheirLayoutAreRefusedWithAGermanReason)
{
    struct Case {
        const char *name;
        std::vector<TScanFrameLayout> frames;
        std::vector<std::size_t> bytes;  // bytes sent per frame
        const char *reason;
    };
    // 3 lines of 4 bytes are 12 bytes: 11 and 10 end too soon, 13 is too many; a 4-bit depth, 5
    // bytes for 2 RGB pixels and 0 lines are refused as unreadable.
    const Case cases[] = {
        {"too little data", {{TScanFrameKind::Gray, 8, 4, 4, 3}}, {11}, "vorzeitig beendet"},
        {"a cut-off last row", {{TScanFrameKind::Gray, 8, 4, 4, 3}}, {10}, "vorzeitig beendet"},
        {"too much data", {{TScanFrameKind::Gray, 8, 4, 4, 3}}, {13}, "mehr Bilddaten"},
        {"a depth of 4 bits", {{TScanFrameKind::Gray, 4, 2, 4, 3}}, {6}, "nicht gelesen"},
        {"rows shorter than their pixels", {{TScanFrameKind::Rgb, 8, 5, 2, 1}}, {5}, "nicht gelesen"},
        {"no rows", {{TScanFrameKind::Gray, 8, 4, 4, 0}}, {0}, "nicht gelesen"},
        {"an empty picture of unknown height", {{TScanFrameKind::Gray, 8, 4, 4, -1}}, {0}, "vorzeitig"},
        {"a second red frame",
         {{TScanFrameKind::Red, 8, 2, 2, 1}, {TScanFrameKind::Red, 8, 2, 2, 1}}, {2, 2}, "passen nicht"},
        {"a green frame of another width",
         {{TScanFrameKind::Red, 8, 2, 2, 1}, {TScanFrameKind::Green, 8, 3, 3, 1}}, {2, 3}, "passen nicht"},
        {"a grey frame after a red one",
         {{TScanFrameKind::Red, 8, 2, 2, 1}, {TScanFrameKind::Gray, 8, 2, 2, 1}}, {2, 2}, "passen nicht"},
    };
    for (const Case &c : cases) {
        TScanAssembler assembler;
        try {
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                assembler.BeginFrame(c.frames[i]);
                assembler.Add(std::vector<std::uint8_t>(c.bytes[i], 0));
                assembler.EndFrame();
            }
            // Reached only if every frame went through without an exception.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const ScanDataError &error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.name << ": " << error.what();
        }
        EXPECT_FALSE(assembler.Complete()) << c.name;
    }
    TScanAssembler huge;
    // 300000 bytes a line times 100000 lines is 3e10 bytes; the layout alone is refused before any
    // data is added.
    EXPECT_THROW(huge.BeginFrame({TScanFrameKind::Rgb, 8, 3 * 100000, 100000, 100000}), PictureTooLarge);
}
