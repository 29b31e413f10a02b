// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/TextOverlay.h"
#include "tests/support/Pixels.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::At;
using lmktest::Bgr;

namespace {

// The expected sizes are measured with this family; the fixture skips when Qt substitutes another.
const QString kFont = QStringLiteral("DejaVu Sans");
// The picture colour; its green of 120 is what TextRows tells from dark ink.
constexpr Bgr kPicture{60, 120, 180};
const QColor kSilver(0xC0, 0xC0, 0xC0);

Bitmap Plain(int w, int h)
{
    Bitmap p(w, h, PixelFormat::pf32bit);
    p.Fill(std::uint8_t(kPicture.r), std::uint8_t(kPicture.g), std::uint8_t(kPicture.b));
    return p;
}

TTextStyle DejaVu()
{
    TTextStyle style;
    style.FontName = kFont;
    return style;
}

// The same font the overlay uses, with the pixel size from PointsToPixels, so QFontMetrics here
// measures what the layout measures.
QFont QtFontOf(const TTextStyle &style)
{
    QFont font(style.FontName);
    font.setPixelSize(PointsToPixels(style.SizePoints));
    return font;
}

class TextOverlay : public testing::Test {
protected:
    void SetUp() override
    {
        // QFontInfo reports the family Qt really found; any other name means a substitute.
        if (QFontInfo(QFont(kFont)).family() != kFont)
            GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    }
};

// Rows of column `x` that hold text: clearly darker than both the picture and the band.
std::vector<int> TextRows(const Bitmap &p, int x0, int x1)
{
    std::vector<int> rows;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (At(p, x, y).g < 60) {
                rows.push_back(y);
                // Each row is recorded once, in rising order.
                break;
            }
    return rows;
}

TEST(TextUnits, PointsArePixelsAtNinetySixDotsPerInch)
{
    // Points times 96 / 72, rounded to nearest: 50 gives 66.67, so 67; 10 gives 13.33, so 13.
    for (const auto &[points, pixels] : {std::pair{50, 67}, {10, 13}, {200, 267}, {72, 96}, {9, 12}})
        EXPECT_EQ(PointsToPixels(points), pixels) << points << " points";
}

TEST(TextUnits, TrimmingKeepsInnerLineBreaks)
{
    // Whitespace and control characters at both ends go, inner line breaks stay; text of only
    // whitespace becomes empty.
    EXPECT_EQ(TrimmedText(QStringLiteral(" \t\r\n Hallo\r\nWelt \n\x01")), QStringLiteral("Hallo\r\nWelt"));
    EXPECT_EQ(TrimmedText(QStringLiteral("   \r\n  \n")), QString());
    EXPECT_EQ(TrimmedText(QStringLiteral("Ä")), QStringLiteral("Ä"));
}

struct BandCase {
    const char *name;
    TTextPosition position;
    int distance;
    int transparency;
};

// Derives from TextOverlay so the font check in SetUp also skips these cases.
class TextBand : public TextOverlay, public testing::WithParamInterface<BandCase> {};

// The band covers the full width, h + 30 rows at the distance from its edge; its bytes are
// (T * picture + (255 - T) * colour) div 255. The text lies 15 rows inside the band.
TEST_P(TextBand, CoversItsRowsWithTheBlend)
{
    const BandCase &c = GetParam();
    TTextStyle style = DejaVu();
    style.Position = c.position;
    style.Distance = c.distance;
    style.Transparency = c.transparency;
    const QString text = QStringLiteral("Grüße aus Wien");
    const int W = 1000, H = 800;
    const TTextLayout layout = LayoutText(text, style, W, H);
    const int h = layout.BlockHeight;
    // A short text takes one line, so the block is one font height.
    EXPECT_EQ(h, QFontMetrics(QtFontOf(style)).height());  // one line

    // Bottom, distance 50, H = 800: the band starts at 800 - h - 80 and ends 29 + h rows lower.
    const int first = c.position == TTextPosition::Top ? c.distance : H - h - c.distance - 30;
    const int last = first + h + 29;
    EXPECT_EQ(layout.Band, QRect(0, first, W, h + 30));
    // The text rectangle starts 15 pixels in from the left and from the band's top and is 45
    // pixels narrower than the picture; the shadow's is the same, 2 pixels right and down.
    EXPECT_EQ(layout.Text, QRect(15, first + 15, W - 45, h));
    EXPECT_EQ(layout.Shadow, QRect(17, first + 17, W - 45, h));

    Bitmap picture = Plain(W, H);
    RenderText(picture, text, style);
    // Integer blend: transparency 100 on green 120 gives (12000 + 155 × 192) / 255 = 163;
    // transparency 0 gives plain silver 192.
    const auto blend = [&](int p, int colour) { return (c.transparency * p + (255 - c.transparency) * colour) / 255; };
    const Bgr band{blend(kPicture.b, 0xC0), blend(kPicture.g, 0xC0), blend(kPicture.r, 0xC0)};
    // Columns 0, 7 and W - 1 lie left of or beside the text rectangle, so they hold only band or
    // picture.
    for (int y = 0; y < H; ++y)
        for (const int x : {0, 7, W - 1})
            ASSERT_EQ(At(picture, x, y), y >= first && y <= last ? band : kPicture) << "row " << y;
    const std::vector<int> rows = TextRows(picture, 15, W - 30);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), first + 15);
    EXPECT_LE(rows.back(), last - 15);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextBand,
    testing::Values(BandCase{"BottomDefaults", TTextPosition::Bottom, 0, 100},
                    BandCase{"TopDistance20", TTextPosition::Top, 20, 100},
                    BandCase{"BottomDistance50Solid", TTextPosition::Bottom, 50, 0},
                    BandCase{"TopMostTransparent", TTextPosition::Top, 0, 200}),
    [](const testing::TestParamInfo<BandCase> &info) { return std::string(info.param.name); });

// Three words that fit two to a line 30 pixels from the right edge but only one to a line in
// the rectangle the text is drawn in (45 pixels narrower than the picture): measured there, the
// block is three lines high and the third line is drawn too.
TEST_F(TextOverlay, AWrappedTextKeepsAllItsLines)
{
    TTextStyle style = DejaVu();
    style.Background = false;
    const QString text = QStringLiteral("Wanderung Bergsee Alpenglühen");
    const QFontMetrics metrics(QtFontOf(style));
    // W = twoWords + 40 makes W - 45 = twoWords - 5, too narrow for two words, while W - 30 =
    // twoWords + 10 holds them; the assertion above keeps three words from fitting either way.
    const int twoWords = metrics.horizontalAdvance(QStringLiteral("Wanderung Bergsee"));
    ASSERT_GT(metrics.horizontalAdvance(QStringLiteral("Wanderung Bergsee Alpenglühen")), twoWords + 50);
    const int W = twoWords + 40;  // W - 45 < two words <= W - 30
    const int H = 600;
    const TTextLayout layout = LayoutText(text, style, W, H);
    EXPECT_EQ(layout.BlockHeight, metrics.boundingRect(QRect(0, 0, W - 45, 1), Qt::TextWordWrap, text).height());
    // Three lines: two line spacings plus one line height, with 2 pixels to spare.
    EXPECT_GE(layout.BlockHeight, 2 * metrics.lineSpacing() + metrics.height() - 2);

    Bitmap picture = Plain(W, H);
    RenderText(picture, text, style);
    const std::vector<int> rows = TextRows(picture, 0, W);
    for (int line = 0; line < 3; ++line) {
        // Each line's top follows from the text rectangle and the line spacing; some ink must fall
        // inside every line's height.
        const int top = layout.Text.y() + line * metrics.lineSpacing();
        const bool inked = std::any_of(rows.begin(), rows.end(),
                                       [&](int y) { return y >= top && y < top + metrics.height(); });
        EXPECT_TRUE(inked) << "line " << line + 1 << " is missing";
    }
    // The ink ends at least 15 rows above the bottom, so the block height left room for the third
    // line.
    EXPECT_LE(rows.back(), H - 15);
}

// Lines are centred in the text rectangle, that is on x = (W - 15) / 2, and the shadow is the
// same text 2 pixels to the right and 2 down.
TEST_F(TextOverlay, CentresTheLinesAndOffsetsTheShadow)
{
    TTextStyle style = DejaVu();
    style.Background = false;
    style.Shadow = true;
    style.ShadowColor = QColor(255, 0, 0);
    style.Color = QColor(0, 0, 255);
    const int W = 1000, H = 400;
    Bitmap picture = Plain(W, H);
    RenderText(picture, QStringLiteral("I"), style);
    // W, -1 and H stand for no matching pixel found yet.
    int blueLeft = W, blueRight = -1, blueTop = H, redLeft = W, redTop = H;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Bgr c = At(picture, x, y);
            // Bgr lists blue first: {255, 0, 0} is the text's pure blue, {0, 0, 255} the shadow's
            // pure red; blended edge pixels match neither.
            if (c == Bgr{255, 0, 0}) {
                blueLeft = std::min(blueLeft, x);
                blueRight = std::max(blueRight, x);
                blueTop = std::min(blueTop, y);
            }
            if (c == Bgr{0, 0, 255}) {
                redLeft = std::min(redLeft, x);
                redTop = std::min(redTop, y);
            }
        }
    ASSERT_LT(blueRight, W);
    EXPECT_NEAR((blueLeft + blueRight + 1) / 2.0, (W - 15) / 2.0, 3.0);
    EXPECT_EQ(redLeft, blueLeft + 2);
    EXPECT_EQ(redTop, blueTop + 2);
}

TEST_F(TextOverlay, WithoutBackgroundOnlyTheTextChanges)
{
    TTextStyle style = DejaVu();
    style.Background = false;
    Bitmap picture = Plain(600, 300);
    RenderText(picture, QStringLiteral("Ohne Band"), style);
    for (int y = 0; y < 300; ++y)
        ASSERT_EQ(At(picture, 3, y), kPicture);
    EXPECT_FALSE(TextRows(picture, 15, 570).empty());
}

TEST_F(TextOverlay, ThePreviewShowsTheCaptionScaledToItsBox)
{
    // 2400 × 1600 scaled to fit 240 × 289 keeps its shape: factor 0.1 gives 240 × 160.
    const Bitmap picture = Plain(2400, 1600);
    const Bitmap preview = TextPreview(picture, QStringLiteral("Vorschau"), DejaVu(), 240, 289);
    ASSERT_EQ(preview.Width(), 240);
    ASSERT_EQ(preview.Height(), 160);
    EXPECT_EQ(At(preview, 1, 0), kPicture);
    // The bottom row differs from the picture because the caption's band lies at the bottom by
    // default.
    EXPECT_NE(At(preview, 1, 159), kPicture);  // the band at the bottom
}

}  // namespace
