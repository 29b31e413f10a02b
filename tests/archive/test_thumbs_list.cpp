// SPDX-License-Identifier: GPL-3.0-or-later
// The thumbnail list: layout, keys, mouse selection, events, painting and the wheel-scroll mode,
// on a real shown control.
#include "archive/TThumbsList.h"
#include "archive/ThumbsAccessible.h"
#include "controls/FocusFrame.h"
#include "tests/support/TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace lmk;

namespace {

// The colours a grabbed tile is expected to show once converted to Format_RGB32: the fill inside
// the tile, the lighter edge along its top and left sides, and kDark along the right and bottom
// edges and over the outermost pixels of the picture.
const QRgb kNormalFill = qRgb(0x33, 0x33, 0x33), kNormalLight = qRgb(0x5D, 0x5D, 0x5D);
const QRgb kSelectedFill = qRgb(0x18, 0x3E, 0x4B), kSelectedLight = qRgb(0x45, 0x7A, 0x92);
const QRgb kHoverFill = qRgb(0x45, 0x45, 0x45), kHoverLight = qRgb(0x75, 0x75, 0x75);
const QRgb kDark = qRgb(0x19, 0x19, 0x19);

// Builds a solid w x h 32-bit bitmap. It is handed over as a unique_ptr, so AddThumbItem or
// SetBild receive it by move and the caller keeps no pointer to it.
std::unique_ptr<Bitmap> Picture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    auto picture = std::make_unique<Bitmap>(w, h, PixelFormat::pf32bit);
    picture->Fill(r, g, b);
    return picture;
}

// A list with the archive panel's settings (tiles of 120 x 120), shown at the given size.
struct TListFixture {
    TThumbsList List;
    // OnItemSelected records Index of the tile it receives. A null tile matches no entry in
    // Index's search, which is how a cleared current tile turns into -1.
    std::vector<int> Selected;      // OnItemSelected, -1 for none
    std::vector<int> Clicked;       // ItemClick
    std::vector<int> DoubleClicked; // ItemDblClick
    // Only the selection and click handlers write here, so tests can check that the selection is
    // reported before the click.
    QStringList Events;       // everything in order

    // Every optional line and glyph is switched off, so each tile is the bare 120 x 120 square
    // that ThumbTileSize(100, false, false) gives.
    TListFixture(int width, int count, int height = 300)
    {
        List.ShowIcons = List.ShowStars = List.ShowNames = List.ShowDates = List.ShowCategorys = false;
        List.setFrameShape(QFrame::NoFrame);
        List.resize(width, height);
        List.show();
        // Key clicks and the hasFocus checks in the tests rely on the window being active, so the
        // constructor waits for that before any tile is added.
        List.activateWindow();  // keys and focus as in an active window
        (void)QTest::qWaitForWindowActive(&List);
        // std::uint8_t(20 * i) wraps modulo 256 from i = 13 on. This only varies the colour of the
        // pictures in the thousand-tile list.
        for (int i = 0; i < count; ++i)
            List.AddThumbItem({}, {}, QStringLiteral("/bilder/bild%1.jpg").arg(i), {}, {}, 0, 0,
                              Picture(105, 78, std::uint8_t(20 * i), 100, 200), false);
        // The handlers are attached only after the tiles are added and laid out, so nothing done
        // during setup reaches the record vectors.
        List.ArrangeThumbs();
        List.OnItemSelected = [this](TThumbItem *t) {
            Selected.push_back(Index(t));
            Events << QStringLiteral("selected %1").arg(Index(t));
        };
        List.ItemClick = [this](TThumbItem *t) {
            Clicked.push_back(Index(t));
            Events << QStringLiteral("click %1").arg(Index(t));
        };
        // Double clicks go only into their own vector and not into Events, so the expected event
        // sequences in the tests hold only selections and clicks.
        List.ItemDblClick = [this](TThumbItem *t) { DoubleClicked.push_back(Index(t)); };
    }
    // A linear search by pointer identity, so each call costs one pass over the list. It returns
    // -1 for a null tile and for a tile that is no longer in the list.
    int Index(const TThumbItem *tile) const
    {
        for (int i = 0; i < List.GetThumbsCount(); ++i)
            if (List.GetThumbItem(i) == tile)
                return i;
        return -1;
    }
    // Dereferences the pointer without a check, so i must be below GetThumbsCount().
    TThumbItem &Tile(int i) { return *List.GetThumbItem(i); }
    // Reads each tile's own Selected() flag in list order. This differs from the Selected vector,
    // which records only the events that fired.
    std::vector<int> SelectedTiles() const
    {
        std::vector<int> result;
        for (int i = 0; i < List.GetThumbsCount(); ++i)
            if (List.GetThumbItem(i)->Selected())
                result.push_back(i);
        return result;
    }
};

// --- layout ---

struct LayoutCase {
    const char *name;
    int width;
    int count;
    // cols and rows hold the values expected from ColsCount and RowsCount, and the cases below
    // show these are not plain column and row totals. One column gives ColsCount 0. Every case
    // also fits RowsCount = count / (cols + 1); for wide_panel that is 5 / 2 = 2, although the
    // tiles take three rows.
    int cols, rows;
    std::vector<QPoint> positions;
};

class ThumbsLayoutTest : public testing::TestWithParam<LayoutCase> {};

// Checks the live widget and the pure LayOutThumbs function against the same table. A change to
// one of them that the other does not share fails here.
TEST_P(ThumbsLayoutTest, TilesStandWhereTheRowRuleSays)
{
    const LayoutCase &c = GetParam();
    TListFixture f(c.width, c.count);
    EXPECT_EQ(f.List.ColsCount(), c.cols);
    EXPECT_EQ(f.List.RowsCount(), c.rows);
    for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(f.Tile(i).pos(), c.positions[std::size_t(i)]) << "tile " << i;
        EXPECT_EQ(f.Tile(i).size(), QSize(120, 120));
        EXPECT_TRUE(f.Tile(i).isVisible());
    }
    // The same numbers from the pure layout.
    const TThumbsLayout pure = LayOutThumbs(c.count, QSize(120, 120), c.width, 20);
    EXPECT_EQ(pure.Positions, c.positions);
    EXPECT_EQ(pure.ColsCount, c.cols);
    EXPECT_EQ(pure.RowsCount, c.rows);
}

// The cases fit a pitch of 124 (a 120 tile plus a 4-pixel gap, the first tile at 4) with 20 pixels
// of the width not used. At 272, the remaining 252 fits tiles at 4 and 128 only, giving two
// columns. At 500, 480 fits tiles at 4, 128 and 252, since a fourth would end at 496.
INSTANTIATE_TEST_SUITE_P(
    Widths, ThumbsLayoutTest,
    testing::Values(LayoutCase{"narrow_panel", 145, 3, 0, 3, {{4, 4}, {4, 128}, {4, 252}}},
                    LayoutCase{"wide_panel", 272, 5, 1, 2, {{4, 4}, {128, 4}, {4, 128}, {128, 128}, {4, 252}}},
                    LayoutCase{"room_for_four", 600, 3, 3, 0, {{4, 4}, {128, 4}, {252, 4}}},
                    LayoutCase{"room_for_exactly_three", 500, 3, 2, 1, {{4, 4}, {128, 4}, {252, 4}}},
                    LayoutCase{"empty", 272, 0, 0, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Each side of the picture adds 10, so 100 becomes 120. A name or a date line adds 15 to the
// height, and both together add 25. With a picture of 150 this gives 170 x (170 + 25).
TEST(ThumbTileSize, NameAndDateLinesAddToTheHeight)
{
    EXPECT_EQ(ThumbTileSize(100, false, false), QSize(120, 120));
    EXPECT_EQ(ThumbTileSize(100, true, false), QSize(120, 135));
    EXPECT_EQ(ThumbTileSize(100, false, true), QSize(120, 135));
    EXPECT_EQ(ThumbTileSize(100, true, true), QSize(120, 145));
    EXPECT_EQ(ThumbTileSize(150, true, true), QSize(170, 195));
}

// The fixture's two tiles are already laid out when update mode begins. The third tile, added with
// true as its last argument, stays hidden while ArrangeThumbs is held back.
TEST(ThumbsList, NewTilesAreHiddenUntilTheNextLayoutAndUpdateModeDefersIt)
{
    TListFixture f(272, 2);
    std::vector<int> arranged;
    f.List.AfterArrange = [&](TThumbsList &list) { arranged.push_back(list.GetThumbsCount()); };
    f.List.BeginUpdate();
    TThumbItem *added = f.List.AddThumbItem({}, {}, "/x/neu.jpg", {}, {}, 0, 0, Picture(50, 50, 1, 2, 3), true);
    f.List.ArrangeThumbs();  // update mode: nothing happens
    EXPECT_FALSE(added->isVisible());
    // ColsCount reads 0 here, although the earlier layout at width 272 had given 1.
    EXPECT_EQ(f.List.ColsCount(), 0);
    f.List.EndUpdate();
    f.List.ArrangeThumbs();
    EXPECT_TRUE(added->isVisible());
    EXPECT_EQ(added->pos(), QPoint(4, 128));
    // A single entry shows that exactly one layout ran AfterArrange, and that it saw all three
    // tiles: neither the held-back ArrangeThumbs nor EndUpdate added one.
    EXPECT_EQ(arranged, std::vector<int>{3});

    // A size change lays the tiles out again.
    f.List.resize(145, 300);
    // The resize alone re-runs the layout, with no ArrangeThumbs call. At width 145 only one
    // column fits, so the third tile moves to 4 + 2 * 124.
    EXPECT_EQ(added->pos(), QPoint(4, 252));
    EXPECT_EQ(f.List.ColsCount(), 0);
}

// --- keys ---

struct KeyCase {
    const char *name;
    int width;
    int count;
    int start;
    Qt::Key key;
    int expected;
};

class ThumbsKeyTest : public testing::TestWithParam<KeyCase> {};

// Compares the widget's key handling with ThumbMoveForKey, where an empty result means the current
// tile stays. A move must report exactly the new tile once and leave it as the only selected one.
TEST_P(ThumbsKeyTest, MovesTheCurrentTile)
{
    const KeyCase &c = GetParam();
    TListFixture f(c.width, c.count);
    f.List.SetThumbIndex(c.start);
    // The SetThumbIndex call above may itself report a selection, so the record is emptied before
    // only the key press is checked.
    f.Selected.clear();
    QTest::keyClick(&f.List, c.key);
    EXPECT_EQ(f.List.ThumbIndex(), c.expected);
    if (c.expected != c.start) {
        EXPECT_EQ(f.Selected, std::vector<int>{c.expected});
        EXPECT_EQ(f.SelectedTiles(), std::vector<int>{c.expected});
    } else {
        EXPECT_TRUE(f.Selected.empty());
    }
    EXPECT_TRUE(f.Clicked.empty()) << "keys never click";
    // The pure rule agrees.
    const auto move = ThumbMoveForKey(c.key, c.start, c.count, f.List.ColsCount());
    EXPECT_EQ(move ? move->Target : c.start, c.expected);
}

// Down and Up step by ColsCount + 1, and a step that would leave the list does nothing. For
// example, wide_down_from_last_row goes from 3 to 5, which is past the last index 4. With no
// current tile, Right, Down and End pick a tile (0, ColsCount, the last), while Left, Up and Home
// do nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, ThumbsKeyTest,
    testing::Values(KeyCase{"narrow_down", 145, 3, 0, Qt::Key_Down, 1}, KeyCase{"narrow_up", 145, 3, 1, Qt::Key_Up, 0},
                    KeyCase{"wide_down", 272, 5, 0, Qt::Key_Down, 2},
                    KeyCase{"wide_down_from_last_row", 272, 5, 3, Qt::Key_Down, 3},
                    KeyCase{"wide_up", 272, 5, 3, Qt::Key_Up, 1},
                    KeyCase{"one_row_down_does_nothing", 600, 3, 0, Qt::Key_Down, 0},
                    KeyCase{"one_row_up_does_nothing", 600, 3, 2, Qt::Key_Up, 2},
                    KeyCase{"none_right_takes_first", 272, 5, -1, Qt::Key_Right, 0},
                    KeyCase{"none_left_nothing", 272, 5, -1, Qt::Key_Left, -1},
                    KeyCase{"none_home_nothing", 272, 5, -1, Qt::Key_Home, -1},
                    KeyCase{"none_up_nothing", 272, 5, -1, Qt::Key_Up, -1},
                    KeyCase{"none_down_takes_cols_count", 272, 5, -1, Qt::Key_Down, 1},
                    KeyCase{"none_end_takes_last", 272, 5, -1, Qt::Key_End, 4},
                    KeyCase{"home", 272, 5, 3, Qt::Key_Home, 0}, KeyCase{"end", 272, 5, 1, Qt::Key_End, 4},
                    KeyCase{"left_at_first", 272, 5, 0, Qt::Key_Left, 0},
                    KeyCase{"right_at_last", 272, 5, 4, Qt::Key_Right, 4},
                    KeyCase{"right", 145, 3, 1, Qt::Key_Right, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ThumbsList, KeysScrollTheMovedTileIntoViewWithFourPixelsToSpare)
{
    TListFixture f(145, 10);  // tiles at 4 + 124 k, the last one ends at 1240
    QScrollBar &bar = *f.List.verticalScrollBar();
    // In one column tile k spans 4 + 124k to 124 + 124k, so the tenth ends at 1240. The content
    // adds a 4-pixel margin (1244), and the scroll range ends one 300-pixel page earlier.
    EXPECT_EQ(bar.maximum(), 1244 - 300);
    QTest::keyClick(&f.List, Qt::Key_End);
    EXPECT_EQ(bar.value(), 1240 + 4 - 300);
    // Tile 8 spans 996 to 1116, which lies inside the view 944 to 1244.
    QTest::keyClick(&f.List, Qt::Key_Up);  // still fully visible: no scrolling
    EXPECT_EQ(bar.value(), 944);
    QTest::keyClick(&f.List, Qt::Key_Home);
    EXPECT_EQ(bar.value(), 0);
    // PageDown and PageUp move the bar by one whole view height of 300. The three further
    // PageDowns clamp at the maximum of 944.
    QTest::keyClick(&f.List, Qt::Key_PageDown);
    EXPECT_EQ(bar.value(), 300);
    QTest::keyClick(&f.List, Qt::Key_PageDown);
    QTest::keyClick(&f.List, Qt::Key_PageDown);
    QTest::keyClick(&f.List, Qt::Key_PageDown);
    EXPECT_EQ(bar.value(), bar.maximum());
    QTest::keyClick(&f.List, Qt::Key_PageUp);
    EXPECT_EQ(bar.value(), 944 - 300);

    // Making a tile current scrolls by the least amount, without margin.
    bar.setValue(0);
    f.List.SetThumbIndex(5);  // 624 ... 744
    // Tile 5 ends at 744, so the view is aligned to its bottom edge with no 4-pixel margin, unlike
    // the keys above.
    EXPECT_EQ(bar.value(), 744 - 300);
    f.List.SetThumbIndex(1);  // 128 ... 248, above the view
    EXPECT_EQ(bar.value(), 128);
}

TEST(ThumbsList, ReturnDeleteAndKeypadDigitsActOnTheCurrentTile)
{
    TListFixture f(272, 3);
    QStringList events;
    f.List.OnPressReturn = [&](TThumbItem *t) { events << QStringLiteral("return %1").arg(f.Index(t)); };
    f.List.OnPressDelete = [&](TThumbItem *t) { events << QStringLiteral("delete %1").arg(f.Index(t)); };
    f.List.OnPressStars = [&](TThumbItem *t, int stars) { events << QStringLiteral("stars %1 %2").arg(f.Index(t)).arg(stars); };

    // Return, Delete and keypad digits need a current tile. Without one, none of the three
    // handlers is called.
    QTest::keyClick(&f.List, Qt::Key_Return);  // no current tile: nothing
    QTest::keyClick(&f.List, Qt::Key_Delete);
    QTest::keyClick(&f.List, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_TRUE(events.empty());

    f.List.SetThumbIndex(2);
    QTest::keyClick(&f.List, Qt::Key_Return);
    QTest::keyClick(&f.List, Qt::Key_Delete);
    QTest::keyClick(&f.List, Qt::Key_4, Qt::KeypadModifier);
    QTest::keyClick(&f.List, Qt::Key_5);  // the main keyboard's digits do nothing
    // Keypad 7 reaches no handler either, so the stars set by keypad 4 remain.
    QTest::keyClick(&f.List, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(events, QStringList({"return 2", "delete 2", "stars 2 4"}));
    EXPECT_EQ(f.Tile(2).ItemData.Stars(), 4);
}

// --- mouse ---

TEST(ThumbsList, ClickMakesTheTileCurrentAndReportsIt)
{
    // The click at (60, 60) is in tile coordinates, inside the 120 x 120 tile.
    TListFixture f(272, 4);
    QTest::mouseClick(&f.Tile(2), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(f.List.ThumbIndex(), 2);
    EXPECT_EQ(f.Events, QStringList({"selected 2", "click 2"}));
    // Clicking a tile moves the keyboard focus to the list, not to the tile.
    EXPECT_TRUE(f.List.hasFocus());

    // Clicking the current tile again reports only the click.
    f.Events.clear();
    QTest::mouseClick(&f.Tile(2), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(f.Events, QStringList({"click 2"}));

    // A release outside the tile is no click.
    f.Events.clear();
    QTest::mousePress(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseRelease(&f.Tile(1), Qt::LeftButton, {}, QPoint(200, 60));
    // A press alone neither selects nor clicks, since tile 1 was not current and still no
    // selection is reported. Both selection and click therefore depend on the release being inside
    // the tile.
    EXPECT_TRUE(f.Events.empty());
}

TEST(ThumbsList, CtrlClickAddsToTheSelectionWithoutEvents)
{
    TListFixture f(272, 4);
    QTest::mouseClick(&f.Tile(0), Qt::LeftButton, {}, QPoint(60, 60));
    f.Events.clear();
    QTest::mouseClick(&f.Tile(3), Qt::LeftButton, Qt::ControlModifier, QPoint(60, 60));
    EXPECT_EQ(f.SelectedTiles(), (std::vector<int>{0, 3}));
    EXPECT_EQ(f.List.ThumbIndex(), 0);
    EXPECT_TRUE(f.Events.empty());
    // GetSelectedThumbItem returns null once more than one tile is selected, while ThumbIndex
    // keeps the tile of the last plain click.
    EXPECT_EQ(f.List.GetSelectedThumbItem(), nullptr);
    EXPECT_EQ(f.List.GetThumbsSelectedCount(), 2);
    QStringList names;
    f.List.GetThumbsSelectedFilesList(names);
    EXPECT_EQ(names, QStringList({"/bilder/bild0.jpg", "/bilder/bild3.jpg"}));

    // A Ctrl+click never takes a tile out of the selection; a plain click selects one alone.
    QTest::mouseClick(&f.Tile(3), Qt::LeftButton, Qt::ControlModifier, QPoint(60, 60));
    EXPECT_EQ(f.SelectedTiles(), (std::vector<int>{0, 3}));
    QTest::mouseClick(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(f.SelectedTiles(), std::vector<int>{1});
    EXPECT_EQ(f.List.GetSelectedThumbItem(), &f.Tile(1));
}

// Unlike a left press, a right press selects and reports the tile at once, before the context-menu
// event opens the menu.
TEST(ThumbsList, RightPressSelectsAndReportsTheTileBeforeItsMenuOpens)
{
    TListFixture f(272, 3);
    QMenu menu;
    menu.addAction(QStringLiteral("&Bild öffnen"));
    f.List.ItemPopupMenu = &menu;
    // Setting ItemPopupMenu does not reach tiles that already exist, so they are given the menu
    // one by one.
    for (int i = 0; i < 3; ++i)  // tiles made before the menu was set get it with the next ones
        f.Tile(i).PopupMenu = &menu;
    bool menuOpenAtClick = true;
    f.List.ItemClick = [&](TThumbItem *t) {
        f.Clicked.push_back(f.Index(t));
        // Records whether the menu was already showing when the click was reported.
        menuOpenAtClick = menu.isVisible();
    };
    f.List.SetThumbIndex(0);
    QTest::mousePress(&f.Tile(2), Qt::RightButton, {}, QPoint(60, 60));
    QContextMenuEvent contextMenu(QContextMenuEvent::Mouse, QPoint(60, 60), f.Tile(2).mapToGlobal(QPoint(60, 60)));
    QApplication::sendEvent(&f.Tile(2), &contextMenu);
    EXPECT_EQ(f.Clicked, std::vector<int>{2});
    EXPECT_FALSE(menuOpenAtClick);
    EXPECT_EQ(f.SelectedTiles(), std::vector<int>{2});
    EXPECT_TRUE(menu.isVisible());
    // Closes the popup so that no menu stays open after the test.
    menu.close();
}

TEST(ThumbsList, DoubleClickReportsOnceAfterItsClick)
{
    TListFixture f(272, 3);
    // What the window system delivers: press, release, double-click press, release.
    QTest::mouseClick(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    // The double-click press reports ItemDblClick, and the release after it adds no second click,
    // so Clicked stays at one entry.
    QTest::mouseDClick(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseRelease(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(f.Clicked, std::vector<int>{1});
    EXPECT_EQ(f.DoubleClicked, std::vector<int>{1});
    EXPECT_EQ(f.List.ThumbIndex(), 1);
    EXPECT_TRUE(f.Tile(1).IsDblClick());

    // The next press arms no drag, but its release is an ordinary click again.
    QTest::mousePress(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    // IsDblClick is still set at this press, which is why no drag is armed. The release that
    // follows clears the flag and counts as an ordinary click.
    EXPECT_FALSE(f.Tile(1).DragArmed());
    QTest::mouseRelease(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(f.Clicked, (std::vector<int>{1, 1}));
    EXPECT_FALSE(f.Tile(1).IsDblClick());
    QTest::mouseClick(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(f.Clicked, (std::vector<int>{1, 1, 1}));
}

// Each way of changing the current tile (mouse, arrow key, SetThumbIndex) asks OnBeforeSelected
// first. A refusal suppresses the selection event and the click as well.
TEST(ThumbsList, RefusedChangeLeavesEverything)
{
    TListFixture f(272, 3);
    f.List.SetThumbIndex(0);
    f.Selected.clear();
    std::vector<int> asked;
    f.List.OnBeforeSelected = [&](TThumbItem *t, bool &allow) {
        asked.push_back(f.Index(t));
        allow = false;
    };
    QTest::mouseClick(&f.Tile(2), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::keyClick(&f.List, Qt::Key_Right);
    f.List.SetThumbIndex(1);
    // Mouse, key and call in that order: the Right key from tile 0 asks for tile 1.
    EXPECT_EQ(asked, (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(f.List.ThumbIndex(), 0);
    EXPECT_EQ(f.SelectedTiles(), std::vector<int>{0});
    EXPECT_TRUE(f.Selected.empty());
    EXPECT_TRUE(f.Clicked.empty());
}

TEST(ThumbsList, LeftPressArmsADragThatFivePixelsOfTravelDisarm)
{
    TListFixture f(272, 1);
    TThumbItem &tile = f.Tile(0);
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(tile.DragArmed());
    // The drag stays armed while the travel on each axis is within -5 to +4 of the press point.
    // The first move (+4, -5) stays inside that range.
    QTest::mouseMove(&tile, QPoint(54, 45));  // still inside -5 ... +4
    EXPECT_TRUE(tile.DragArmed());
    // A travel of +5 across disarms the drag. Even so, the release inside the tile below is still
    // a click.
    QTest::mouseMove(&tile, QPoint(55, 50));
    EXPECT_FALSE(tile.DragArmed());  // no identifier: no drag starts
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(55, 50));
    EXPECT_EQ(f.Clicked, std::vector<int>{0});
}

// --- removing ---

TEST(ThumbsList, DeleteSelectedRemovesEverySelectedTile)
{
    TListFixture f(272, 5);
    QTest::mouseClick(&f.Tile(1), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseClick(&f.Tile(3), Qt::LeftButton, Qt::ControlModifier, QPoint(60, 60));
    f.Selected.clear();
    // Removes tiles 1 and 3. It resets the current index without calling OnItemSelected, and lays
    // the remaining three out again, so the third is placed at the start of the second row.
    f.List.DeleteSelectedThumbItems();
    QStringList names;
    f.List.GetFilesList(names);
    EXPECT_EQ(names, QStringList({"/bilder/bild0.jpg", "/bilder/bild2.jpg", "/bilder/bild4.jpg"}));
    EXPECT_EQ(f.List.ThumbIndex(), -1);
    EXPECT_TRUE(f.SelectedTiles().empty());
    EXPECT_TRUE(f.Selected.empty()) << "no event";
    EXPECT_EQ(f.Tile(2).pos(), QPoint(4, 128));  // laid out again

    f.List.SetThumbIndex(0);
    f.List.DeleteThumbItem(0);
    EXPECT_EQ(f.List.GetThumbsCount(), 2);
    EXPECT_EQ(f.List.ThumbIndex(), -1);
    // An index past the end removes nothing, but the current index is still reset.
    f.List.DeleteThumbItem(7);  // out of range: only the index is reset
    EXPECT_EQ(f.List.GetThumbsCount(), 2);
}

TEST(ThumbsList, ClearReportsNoCurrentTileOnlyWhenItRemovedSome)
{
    TListFixture f(272, 3);
    f.List.SetThumbIndex(1);
    f.Selected.clear();
    // Clearing a non-empty list reports a null tile once, which Index turns into -1, and empties
    // the scroll range.
    f.List.ClearThumbs();
    EXPECT_EQ(f.List.GetThumbsCount(), 0);
    EXPECT_EQ(f.List.ThumbIndex(), -1);
    EXPECT_EQ(f.Selected, std::vector<int>{-1});
    EXPECT_EQ(f.List.verticalScrollBar()->maximum(), 0);
    // A second clear on the empty list adds no further report.
    f.List.ClearThumbs();
    EXPECT_EQ(f.Selected, std::vector<int>{-1});
}

// --- finding and sorting ---

TEST(ThumbsList, FileNamesMatchWithAsciiLettersInAnyCase)
{
    struct Case {
        QString stored, searched;
        bool found;
    };
    // Only ASCII letters are folded, so Ä and ä do not match, and a trailing space counts as a
    // difference. The stored name sits at index 1 so that a match is not found merely by being
    // first.
    const Case cases[] = {
        {"C:\\BILDER\\FOTO.JPG", "C:\\Bilder\\foto.jpg", true},
        {"/home/a/Foto.jpg", "/home/a/foto.JPG", true},
        {"ÄRGER.jpg", "ärger.jpg", false},
        {"/a/b.jpg", "/a/b.jpg ", false},
        {"/a/b.jpg", "/a/c.jpg", false},
    };
    for (const Case &c : cases) {
        TThumbsList list;
        list.AddThumbItem({}, {}, "/first.jpg", {}, {}, 0, 0, nullptr, false);
        list.AddThumbItem({}, {}, c.stored, {}, {}, 0, 0, nullptr, false);
        EXPECT_EQ(list.GetThumbItemFromFilename(c.searched) != nullptr, c.found) << c.stored << " / " << c.searched;
        EXPECT_EQ(list.FindFilename(c.searched), c.found ? 1 : -1);
    }
}

// tstNAME compares file names by character code, so B (0x42) sorts before a (0x61). tstASC
// compares the date strings in the same way, so "20" sorts before "2019" because it is a prefix,
// giving a, B, ab, b. tstDESC reverses that order.
TEST(ThumbsList, SortsOrdinallyByNameOrDate)
{
    TThumbsList list;
    const QStringList names{"b.jpg", "B.jpg", "ab.jpg", "a.jpg"};
    const QStringList dates{"2021", "2019", "2020", "20"};
    for (int i = 0; i < names.size(); ++i)
        list.AddThumbItem({}, {}, names[i], dates[i], {}, 0, 0, nullptr, false);
    QStringList result;
    list.ThumbsSortTyp = TThumbsSortTyp::tstNAME;
    list.ArrangeThumbs();
    list.GetFilesList(result);
    EXPECT_EQ(result, QStringList({"B.jpg", "a.jpg", "ab.jpg", "b.jpg"}));
    list.ThumbsSortTyp = TThumbsSortTyp::tstASC;
    list.ArrangeThumbs();
    list.GetFilesList(result);
    EXPECT_EQ(result, QStringList({"a.jpg", "B.jpg", "ab.jpg", "b.jpg"}));
    list.ThumbsSortTyp = TThumbsSortTyp::tstDESC;
    list.ArrangeThumbs();
    list.GetFilesList(result);
    EXPECT_EQ(result, QStringList({"b.jpg", "ab.jpg", "B.jpg", "a.jpg"}));
}

TEST(ThumbsList, CurrentTileFieldsAndIdentifiers)
{
    TThumbsList list;
    // With no current tile, the filename accessor returns an empty string.
    EXPECT_EQ(list.GetFilename(), QString());
    list.AddThumbItem("id1", "k1", "/a.jpg", "01.02.2003", "urlaub", 3, 2, nullptr, false);
    list.AddThumbItem({}, {}, "/b.jpg", {}, {}, 0, 0, nullptr, false);
    list.SetThumbIndex(0);
    EXPECT_EQ(list.GetDateiID(), "id1");
    EXPECT_EQ(list.GetGruppeID(), "k1");
    EXPECT_EQ(list.GetFilename(), "/a.jpg");
    EXPECT_EQ(list.GetTags(), "urlaub");
    EXPECT_EQ(list.GetThumbItemFromID("id1"), list.GetThumbItem(0));
    // Looking up an identifier is case-sensitive, unlike looking up a file name.
    EXPECT_EQ(list.GetThumbItemFromID("ID1"), nullptr);
    EXPECT_TRUE(list.HasThumbsSelectedID());
    EXPECT_TRUE(list.HasThumbsSelectedKategorieID());
    list.SetThumbIndex(1);
    EXPECT_FALSE(list.HasThumbsSelectedID());
    QStringList ids{"old"};
    // The output list is emptied first, and the current tile has no identifier, so nothing is
    // added.
    list.GetThumbsSelectedIDList(ids);
    EXPECT_TRUE(ids.isEmpty());
}

// --- item data ---

TEST(ItemData, NotifiesOnTheWatchedFieldsAndClearKeepsTheName)
{
    lmktest::TempFolder folder;
    folder.Write("foto.jpg", "not really a picture");
    TSmallIconList icons;
    TItemData data(&icons);
    int changes = 0;
    // Only setters notify. The four calls are SetFilename, SetStars, SetKategorie and SetBild,
    // while plain assignments to DateiID, Tags and Datum call nothing.
    data.OnChange = [&](TItemData &) { ++changes; };
    data.SetFilename(folder.Path("fehlt.jpg"));
    // A file that does not exist gets no icon.
    EXPECT_EQ(data.IconIndex(), -1);
    data.DateiID = "x";
    data.Tags = "y";
    data.Datum = "z";
    data.SetStars(4);
    data.SetKategorie(2);
    data.SetBild(Picture(3, 3, 1, 1, 1));
    EXPECT_EQ(changes, 4);
    // ClearData notifies once and resets identifier, tags, stars, category and picture, but keeps
    // the file name and Datum.
    data.ClearData();
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(data.DateiID, QString());
    EXPECT_EQ(data.Tags, QString());
    EXPECT_EQ(data.Stars(), 0);
    EXPECT_EQ(data.Kategorie(), 0);
    EXPECT_EQ(data.Bild(), nullptr);
    EXPECT_EQ(data.Filename(), folder.Path("fehlt.jpg"));
    EXPECT_EQ(data.Datum, "z");

    // The desktop's icon theme, where a desktop session would find it.
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
    data.SetFilename(folder.Path("foto.jpg"));
    ASSERT_GE(data.IconIndex(), 0) << "the icon theme has no icon for JPEG files";
    EXPECT_FALSE(icons.Icon(data.IconIndex()).isNull());
    // Both data objects share the same icon list, so the second lookup for the same file type must
    // find the stored entry instead of adding another.
    TItemData other(&icons);
    other.SetFilename(folder.Path("foto.jpg"));
    EXPECT_EQ(other.IconIndex(), data.IconIndex()) << "one icon per file type";
}

TEST(ThumbItem, HintIsTheFileNameAndTheDate)
{
    TThumbsList list;
    TThumbItem *tile = list.AddThumbItem({}, {}, "/urlaub/strand.jpg", "12.08.2020", {}, 0, 0, nullptr, false);
    // The tooltip is the file name without its folder, followed by a newline and the date. It
    // changes as soon as the date or the name changes.
    EXPECT_EQ(tile->toolTip(), "strand.jpg\n12.08.2020");
    tile->ItemData.Datum.clear();
    tile->ItemData.SetFilename("/urlaub/meer.png");
    EXPECT_EQ(tile->toolTip(), "meer.png");
    EXPECT_EQ(tile->cursor().shape(), Qt::PointingHandCursor);
}

// --- painting ---

TEST(ThumbItem, PaintsFillBorderPictureAndFrame)
{
    TListFixture f(272, 1);
    TThumbItem &tile = f.Tile(0);
    // 105 x 78 in a 120-pixel square: 105 / 2 = 52 and 78 / 2 = 39, so the picture covers x 8 to
    // 112 and y 21 to 98.
    tile.ItemData.SetBild(Picture(105, 78, 200, 10, 20));
    QImage image = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(120, 120));
    EXPECT_EQ(image.pixel(1, 1), kNormalFill);
    EXPECT_EQ(image.pixel(0, 0), kNormalLight);
    EXPECT_EQ(image.pixel(0, 119), kNormalLight);
    EXPECT_EQ(image.pixel(60, 0), kNormalLight);
    EXPECT_EQ(image.pixel(119, 0), kDark);
    EXPECT_EQ(image.pixel(119, 119), kDark);
    EXPECT_EQ(image.pixel(60, 119), kDark);
    // The picture is centred in the 120-pixel square: x = 60 - 52, y = 60 - 39.
    EXPECT_EQ(image.pixel(8, 21), kDark);          // frame over its outermost pixels
    EXPECT_EQ(image.pixel(112, 98), kDark);
    EXPECT_EQ(image.pixel(9, 22), qRgb(200, 10, 20));
    EXPECT_EQ(image.pixel(111, 97), qRgb(200, 10, 20));
    EXPECT_EQ(image.pixel(7, 21), kNormalFill);
    EXPECT_EQ(image.pixel(113, 99), kNormalFill);

    // Selection and hover both change the fill and the light edge. Hover is set by an enter event
    // sent straight to the tile, with no real mouse movement.
    tile.SetSelected(true);
    image = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(1, 1), kSelectedFill);
    EXPECT_EQ(image.pixel(0, 50), kSelectedLight);

    tile.SetSelected(false);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&tile, &enter);
    image = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(tile.MouseOver());
    EXPECT_EQ(image.pixel(1, 1), kHoverFill);
    EXPECT_EQ(image.pixel(50, 0), kHoverLight);
}

TEST(ThumbItem, ThumbnailsTwoPixelsAcrossAreNotDrawn)
{
    // A picture only two pixels wide or high must leave every inner pixel, from 1 to 118 on each
    // axis, at the plain fill.
    for (const QSize size : {QSize(2, 50), QSize(50, 2)}) {
        TListFixture f(272, 1);
        // With the list focused, tile 0 would carry the focus frame, and the frame's pixels would
        // fail the fill check.
        f.List.clearFocus();  // no focus frame over the fill
        f.Tile(0).ItemData.SetBild(Picture(size.width(), size.height(), 255, 0, 0));
        const QImage image = f.Tile(0).grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 1; y < 119; ++y)
            for (int x = 1; x < 119; ++x)
                ASSERT_EQ(image.pixel(x, y), kNormalFill) << size.width() << " x " << size.height();
    }
}

TEST(ThumbItem, StarsAndCategoryGlyphsStandAtTheirPlaces)
{
    TThumbsList list;
    list.ShowNames = list.ShowIcons = false;
    list.ShowStars = list.ShowCategorys = true;
    list.show();
    // The group identifier "gruppe" is required for the category glyph to be drawn, as the end of
    // this test shows.
    TThumbItem *tile = list.AddThumbItem({}, "gruppe", "/a.jpg", {}, {}, 3, 4, nullptr, true);
    const QImage image = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage stars = ThumbGlyph("STARS_3").convertToFormat(QImage::Format_RGB32);
    const QImage tag = ThumbGlyph("CATES_4").convertToFormat(QImage::Format_RGB32);
    int starPixels = 0;
    for (int y = 0; y < stars.height(); ++y)
        for (int x = 0; x < stars.width(); ++x) {
            // The star glyph's key colour is the one at (0, 0). Pixels in that colour are not
            // painted, so the tile's fill shows through. The stars are placed at (5, 5).
            const QRgb expected = stars.pixel(x, y) == stars.pixel(0, 0) ? kNormalFill : stars.pixel(x, y);
            ASSERT_EQ(image.pixel(5 + x, 5 + y), expected) << x << ", " << y;
            starPixels += expected != kNormalFill;
        }
    // At least 20 painted pixels per star, for three stars.
    EXPECT_GT(starPixels, 3 * 20);
    // The tag glyph's key colour is taken at (1, height - 1), and the glyph is placed at (5, 92).
    const QRgb tagKey = tag.pixel(1, tag.height() - 1);
    for (int y = 0; y < tag.height(); ++y)
        for (int x = 0; x < tag.width(); ++x)
            ASSERT_EQ(image.pixel(5 + x, 92 + y), tag.pixel(x, y) == tagKey ? kNormalFill : tag.pixel(x, y));

    // Without a group identifier the category is not drawn.
    tile->ItemData.KategorieID.clear();
    const QImage plain = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(plain.pixel(5 + 4, 92 + 5), kNormalFill);
}

TEST(ThumbGlyph, SizesAndKinds)
{
    // Star glyphs grow by 11 pixels per star from a width of 10, and all are 10 pixels high.
    const int starWidths[] = {10, 21, 32, 43, 54};
    for (int n = 1; n <= 5; ++n) {
        const QImage glyph = ThumbGlyph(QStringLiteral("STARS_%1").arg(n));
        EXPECT_EQ(glyph.size(), QSize(starWidths[n - 1], 10));
        EXPECT_EQ(glyph.format(), QImage::Format_Indexed8);
    }
    QSet<QRgb> tagColours;
    for (int n = 1; n <= 10; ++n) {
        const QImage glyph = ThumbGlyph(QStringLiteral("CATES_%1").arg(n));
        EXPECT_EQ(glyph.size(), QSize(9, 14));
        EXPECT_EQ(glyph.format(), QImage::Format_Indexed8);
        EXPECT_NE(glyph.pixel(4, 5), glyph.pixel(1, 13)) << "the tag stands out from its key colour";
        tagColours.insert(glyph.pixel(4, 5));
    }
    // Each of the ten tags shows a colour of its own at (4, 5).
    EXPECT_EQ(tagColours.size(), 10);
    // A count outside the range 1 to 5 for stars, or 1 to 10 for tags, and any other name, give a
    // null image.
    EXPECT_TRUE(ThumbGlyph("STARS_6").isNull());
    EXPECT_TRUE(ThumbGlyph("CATES_0").isNull());
    EXPECT_TRUE(ThumbGlyph("LOGO").isNull());
}

TEST(ThumbItem, LongNamesAreShortenedWithAnEllipsis)
{
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    const QFontMetrics metrics(font);
    EXPECT_EQ(ShortenedThumbName("kurz.jpg", metrics, 120), "kurz.jpg");
    const QString longName = "Sommerurlaub_an_der_Ostsee_2019_Tag_3.jpg";
    const QString shown = ShortenedThumbName(longName, metrics, 120);
    ASSERT_TRUE(shown.endsWith("..."));
    const QString kept = shown.chopped(3);
    // The kept part is a prefix of the name. It is the longest prefix that fits in 95 pixels: one
    // more character would not fit.
    EXPECT_TRUE(longName.startsWith(kept));
    EXPECT_LE(metrics.horizontalAdvance(kept), 95);
    EXPECT_GT(metrics.horizontalAdvance(longName.left(kept.size() + 1)), 95) << "cut no more than needed";

    // Drawn in the tile's lower text line, centred.
    TThumbsList list;
    list.ShowIcons = false;
    list.show();
    TThumbItem *tile = list.AddThumbItem({}, {}, "/x/" + longName, {}, {}, 0, 0, nullptr, true);
    const QImage image = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int textPixels = 0;
    // Counts pixels that differ from the fill in the band below the picture area, where the
    // shortened name is drawn.
    for (int y = 100; y < 134; ++y)
        for (int x = 1; x < 119; ++x)
            textPixels += image.pixel(x, y) != kNormalFill;
    EXPECT_GT(textPixels, 50);
}

// --- wheel ---

TEST(ThumbsList, WheelScrollModeScrollsOneRowAndTakesTheFocus)
{
    // In one column, one wheel notch moves the view by one row of 124 pixels.
    TListFixture f(145, 10);
    QWidget other;
    other.show();
    // Another widget that can take focus, so the focus check below shows that the wheel moved the
    // focus to the list.
    other.setFocusPolicy(Qt::StrongFocus);
    f.List.ActivateMouseScroll();
    // On a system that reports no mouse wheel, ActivateMouseScroll leaves the mode off, so there
    // is nothing to test.
    if (!f.List.MouseScrollOn())
        GTEST_SKIP() << "the window system reports no mouse wheel";
    auto turn = [&](int delta) {
        TThumbItem &tile = f.Tile(0);
        const QPoint local(30, 30);
        // The wheel event is sent to a tile, not to the list, so the tile has to pass the scroll
        // on to its list.
        QWheelEvent wheel(local, tile.mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&tile, &wheel);
    };
    turn(120);  // towards the top at the top: nothing
    EXPECT_EQ(f.List.ScrollPosition(), 0);
    turn(-120);
    EXPECT_EQ(f.List.ScrollPosition(), 124);
    EXPECT_TRUE(f.List.hasFocus());
    turn(-120);
    // One row down (248) and one row back up leaves the view at 124.
    turn(120);
    EXPECT_EQ(f.List.ScrollPosition(), 124);
    f.List.DeactivateMouseScroll();
    EXPECT_FALSE(f.List.MouseScrollOn());
}

}  // namespace

// --- accessibility and keyboard ---

TEST(ThumbsAccessible, TheListIsAListOfTilesNamedByTheirFilesWithSelectionAndActions)
{
    TListFixture f(272, 3);
    int returned = -1;
    f.List.OnPressReturn = [&](TThumbItem *t) { returned = f.Index(t); };
    // The interface comes from the accessibility factory that Qt finds for TThumbsList. Its
    // children follow the list's tile order.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&f.List);
    ASSERT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_TRUE(list->state().multiSelectable);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *tile = list->child(i);
        EXPECT_EQ(tile->role(), QAccessible::ListItem);
        EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("bild%1.jpg").arg(i));
        EXPECT_EQ(tile->text(QAccessible::Description), QStringLiteral("/bilder/bild%1.jpg").arg(i));
        EXPECT_EQ(tile->parent()->object(), &f.List);
        EXPECT_EQ(list->indexOfChild(tile), i);
        EXPECT_TRUE(tile->state().selectable);
        EXPECT_FALSE(tile->state().selected);
    }

    // Press selects as a click does; open makes the tile current and reports it as Return does.
    list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QTRY_COMPARE spins the event loop until the condition holds, so the press action may deliver
    // its click after doAction returns.
    QTRY_COMPARE(f.Clicked, std::vector<int>{1});
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_EQ(f.List.ThumbIndex(), 1);
    // Open also makes tile 2 the only selected tile, replacing the selection made by the press.
    list->child(2)->actionInterface()->doAction(ThumbOpenAction());
    QTRY_COMPARE(returned, 2);
    EXPECT_EQ(f.SelectedTiles(), std::vector<int>{2});

    // The list has the focus: its tile is the focused child.
    f.List.setFocus();
    QTRY_VERIFY(f.List.hasFocus());
    // The focused child is the current tile, not a tile the mouse is over.
    EXPECT_EQ(list->focusChild()->object(), &f.Tile(2));
    EXPECT_TRUE(list->child(2)->state().focused);
    EXPECT_FALSE(list->child(1)->state().focused);

    // Renamed data renames the tile.
    f.Tile(0).ItemData.SetFilename(QStringLiteral("/neu/anders.png"));
    // The name is read from the current data on every query, so SetFilename is enough to change
    // it.
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "anders.png");
}

TEST(ThumbsAccessible, TheFocusFrameFollowsTheKeyboardTileWhileTheListHasTheFocus)
{
    TListFixture f(272, 3);
    // The frame's rectangle is inset 2 pixels within the tile. Its colour depends on the position,
    // so each checked pixel is compared with FocusFrameColor at the same coordinates.
    const QRect frame = FocusFrameRect(f.Tile(0).size(), 2);
    const auto framed = [&](int i) {
        const QImage look = f.Tile(i).grab().toImage();
        return look.pixelColor(frame.topLeft()) == FocusFrameColor(frame.left(), frame.top()) &&
               look.pixelColor(frame.bottomRight()) == FocusFrameColor(frame.right(), frame.bottom()) &&
               look.pixelColor(frame.left() + 1, frame.top()) == FocusFrameColor(frame.left() + 1, frame.top());
    };
    f.List.setFocus();
    QTRY_VERIFY(f.List.hasFocus());
    // With no current tile, the focused list frames tile 0, where the first arrow key would start.
    EXPECT_TRUE(framed(0)) << "without a current tile the arrow keys start at the first";
    EXPECT_FALSE(framed(1));
    QTest::keyClick(&f.List, Qt::Key_Right);
    // The first Right takes tile 0, as in none_right_takes_first, and the second moves on to tile
    // 1.
    QTest::keyClick(&f.List, Qt::Key_Right);
    EXPECT_EQ(f.List.ThumbIndex(), 1);
    EXPECT_TRUE(framed(1));
    EXPECT_FALSE(framed(0));
    f.List.clearFocus();
    QTRY_VERIFY(!f.List.hasFocus());
    // The frame is drawn only while the list has focus, although tile 1 stays current.
    EXPECT_FALSE(framed(1));
}

namespace {

// Records which tiles paint.
class TPaintRecorder : public QObject {
public:
    QSet<QObject *> Painted;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Records the widget and returns false, so the paint still reaches the tile.
        if (event->type() == QEvent::Paint)
            Painted.insert(watched);
        return false;
    }
};

// A list of a thousand tiles scrolls without a stall because a paint of the view draws only the
// tiles in view, however many the list holds.
TEST(ThumbsList, AScrollStepOfAThousandTilesPaintsOnlyTheTilesInView)
{
    // At width 400, 380 pixels remain for the tiles, which fits three columns (4, 128, 252). A
    // thousand tiles therefore make 334 rows.
    TListFixture f(400, 1000, 600);
    TPaintRecorder recorder;
    for (int i = 0; i < f.List.GetThumbsCount(); ++i)
        f.Tile(i).installEventFilter(&recorder);
    QScrollBar &bar = *f.List.verticalScrollBar();
    ASSERT_GT(bar.maximum(), 100 * 124) << "the tiles are laid out in rows of three";
    QWidget *viewport = f.List.viewport();
    for (const int target : {0, 1, bar.maximum() / 2, bar.maximum() - 1, bar.maximum()}) {
        SCOPED_TRACE(target);
        // Setting one below the target and then stepping imitates a single scroll step that ends
        // at the target. For target 0, setValue(-1) clamps to 0.
        bar.setValue(target - 1);
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // Paints from the step itself are discarded, so only the full grab of the viewport below
        // is compared.
        recorder.Painted.clear();
        (void)viewport->grab();  // the whole view painted now, as after the step
        QSet<QObject *> inView;
        for (int i = 0; i < f.List.GetThumbsCount(); ++i) {
            TThumbItem &tile = f.Tile(i);
            if (!tile.isHidden() && QRect(tile.mapTo(viewport, QPoint(0, 0)), tile.size()).intersects(viewport->rect()))
                inView.insert(&tile);
        }
        // A 600-pixel view holds 600 / 124 = 4 whole rows of three tiles. With partly visible rows
        // at the top and bottom, the count lies between 12 and 18 tiles.
        EXPECT_GE(inView.size(), 3 * (600 / 124));
        EXPECT_LE(inView.size(), 3 * (600 / 124 + 2));
        // The painted set must equal the set of visible tiles intersecting the viewport: no tile
        // outside the view may paint.
        EXPECT_EQ(recorder.Painted, inView);
    }
}

}  // namespace
