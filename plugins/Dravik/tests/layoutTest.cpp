// The dock layout: areas around the frame's client area, corners, which band
// a dropped window lands in, and the layout of windows inside a band.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "plugins/Dravik/dockSides.h"
#include "plugins/Dravik/tests/dravikTestSupport.h"
#include "plugins/Dravik/tests/heldObject.h"

namespace vesk::ui::test {
namespace {

// W and H are the frame size most tests use, so expected rectangles are written from them; for
// example, a bottom band 36 high starts at H - 36 = 364.
constexpr int W = 600, H = 400;

// Gives dock area s in the frame window's coordinates, the space in which the areas and the client
// area are compared against each other.
RECT areaRect(frameFixture& f, int s) { return rectIn(f.area(s).GetHandle(), f.window()); }
// Gives a window's container in the coordinates of the area's own window, the space that docked
// rectangles and band placement are checked in.
RECT containerIn(VDockWnd* window, HWND area) { return rectIn(window->GetContainerHandle(), area); }

// The do/while(0) makes the macro one statement after an if. The trailing underscores keep its
// locals from shadowing the caller's names. actual is evaluated once, and both rectangles are
// printed through describe when they differ.
#define EXPECT_RECT(actual, l, t, r, b)                                                       \
    do {                                                                                      \
        RECT expected_ = {l, t, r, b}, actual_ = actual;                                       \
        EXPECT_TRUE(::EqualRect(&expected_, &actual_)) << describe(actual_) << " expected " \
                                                       << describe(expected_);               \
    } while (0)

TEST(DockLayout, AreasWithoutBandsAreNothingAndTheClientFillsTheFrame) {
    frameFixture f(W, H, false);
    // Each failure streams s, so the side that failed shows in the output.
    for (int s : {side::top, side::right, side::bottom, side::left}) {
        EXPECT_EQ(f.area(s).GetWidth(), 0) << s;
        EXPECT_EQ(f.area(s).GetHeight(), 0) << s;
    }
    EXPECT_RECT(rectIn(f.client(), f.window()), 0, 0, W, H);
}

// One resizable window on each side: 30 high across the top and bottom,
// 80 wide down the sides.
struct fourSides {
    // Only the pointers returned by dockWindow are kept here and no reference is added; the
    // reference-count test below shows the dock's reference is the only one.
    VDockWnd *top, *right, *bottom, *left;
    // Each drop point lies on its own side's edge: y 0 for the top, y H-20 for the bottom, x 0 for
    // the left and x W-20 for the right. Each window therefore lands in the area on that side.
    explicit fourSides(frameFixture& f) {
        top = f.dockWindow("top", SIZE{100, 30});
        right = f.dockWindow("right", SIZE{80, 100});
        bottom = f.dockWindow("bottom", SIZE{100, 30});
        left = f.dockWindow("left", SIZE{80, 100});
        f.dockAt(top, side::top, POINT{10, 0});
        f.dockAt(bottom, side::bottom, POINT{10, H - 20});
        f.dockAt(left, side::left, POINT{0, 100});
        f.dockAt(right, side::right, POINT{W - 20, 100});
    }
};

TEST(DockLayout, TheTopAndBottomAreasOwnTheCornersByDefault) {
    frameFixture f(W, H, false);
    fourSides windows(f);
    // A resizable band is its window plus the sizer: 6 across a row, 5
    // across a column.
    int topH = 36, bottomH = 36, sideW = 85;
    // 30 high plus 6 gives 36, and 80 wide plus 5 gives 85. The client is what remains: x 85 to
    // 515, y 36 to 364.
    EXPECT_EQ(f.area(side::top).GetHeight(), topH);
    EXPECT_EQ(f.area(side::left).GetWidth(), sideW);
    EXPECT_RECT(areaRect(f, side::top), 0, 0, W, topH);
    EXPECT_RECT(areaRect(f, side::bottom), 0, H - bottomH, W, H);
    EXPECT_RECT(areaRect(f, side::left), 0, topH, sideW, H - bottomH);
    EXPECT_RECT(areaRect(f, side::right), W - sideW, topH, W, H - bottomH);
    EXPECT_RECT(rectIn(f.client(), f.window()), sideW, topH, W - sideW, H - bottomH);
}

TEST(DockLayout, ACornerGivenToTheLeftAreaLetsItRunToTheTop) {
    frameFixture f(W, H, false);
    fourSides windows(f);
    // Giving the top-left corner to the left area moves the left area up to y 0 and makes the top
    // area start at x 85. OnSize(0, 0) lays the areas out again before they are measured.
    f.dock().SetCorner(corner::topLeft, side::left);
    f.frame().OnSize(0, 0);
    // The bottom-left corner still belongs to the bottom area, so the left area ends at H - 36 =
    // 364.
    EXPECT_RECT(areaRect(f, side::left), 0, 0, 85, H - 36);
    EXPECT_RECT(areaRect(f, side::top), 85, 0, W, 36);
    f.dock().SetCorner(corner::bottomRight, side::right);
    f.frame().OnSize(0, 0);
    // The top-right corner stays with the top area, so the right area starts at 36 but now reaches
    // H. The bottom area stops at W - 85 = 515.
    EXPECT_RECT(areaRect(f, side::right), W - 85, 36, W, H);
    EXPECT_RECT(areaRect(f, side::bottom), 0, H - 36, W - 85, H);
    // Corner 7 is not one of the corners used above; SetCorner returns 1 and the layout is
    // unchanged. Side 0, which GetDockAreaPos reports for an undocked window, and side 5 both have
    // no area.
    EXPECT_EQ(f.dock().SetCorner(7, side::left), 1) << "another corner changes nothing";
    EXPECT_EQ(f.dock().GetDockArea(0), nullptr);
    EXPECT_EQ(f.dock().GetDockArea(5), nullptr);
}

TEST(DockDrop, AboveTheTopBandMakesANewFirstBandAndBelowTheLastANewLastBand) {
    frameFixture f(W, H, false);
    VDockWnd* first = f.dockWindow("first", SIZE{100, 30});
    f.dockAt(first, side::top, POINT{10, 0});
    ASSERT_EQ(first->GetDockBandPos(), 0);
    VDockWnd* above = f.dockWindow("above", SIZE{100, 30});
    // y -40 lies above the only band, so a new band is inserted at 0 and first shifts to 1. y 200
    // lies below the last band, so a band is appended at 2. Three bands of 36 make the area 108
    // high.
    f.dockAt(above, side::top, POINT{10, -40});
    EXPECT_EQ(above->GetDockBandPos(), 0);
    EXPECT_EQ(first->GetDockBandPos(), 1);
    VDockWnd* below = f.dockWindow("below", SIZE{100, 30});
    f.dockAt(below, side::top, POINT{10, 200});
    EXPECT_EQ(below->GetDockBandPos(), 2);
    EXPECT_EQ(f.area(side::top).Bands().size(), 3u);
    EXPECT_EQ(f.area(side::top).GetHeight(), 3 * 36);
    // Dropped onto a band, a window joins it.
    VDockWnd* beside = f.dockWindow("beside", SIZE{100, 30});
    RECT middle = rectIn(first->GetContainerHandle(), f.window());
    // Dropping at x 300 on the top row of first's container lands inside its band, so the window
    // joins that band instead of adding a fourth.
    f.dockAt(beside, side::top, POINT{300, middle.top});
    EXPECT_EQ(beside->GetDockBandPos(), first->GetDockBandPos());
}

TEST(DockDrop, AFullRowWindowGetsABandOfItsOwnRightAfterTheOneItFellOn) {
    frameFixture f(W, H, false);
    VDockWnd* a = f.dockWindow("a", SIZE{100, 30});
    VDockWnd* b = f.dockWindow("b", SIZE{100, 30});
    f.dockAt(a, side::top, POINT{10, 0});
    f.dockAt(b, side::top, POINT{10, 200});
    VDockWnd* row = f.dockWindow("row", SIZE{100, 30});
    // With the full-row flag set, the window gets a band of its own even though it is dropped on
    // a's band. That band is inserted right after a at index 1, which pushes b from 1 to 2.
    row->SetDockFullRow(1);
    RECT onA = rectIn(a->GetContainerHandle(), f.window());
    f.dockAt(row, side::top, POINT{300, onA.top});
    EXPECT_EQ(a->GetDockBandPos(), 0);
    EXPECT_EQ(row->GetDockBandPos(), 1);
    EXPECT_EQ(b->GetDockBandPos(), 2);
    // Stretched along the whole band.
    EXPECT_EQ(containerIn(row, f.area(side::top).GetHandle()).right - containerIn(row, f.area(side::top).GetHandle()).left, W);
}

TEST(DockDrop, ABandIndexBeyondTheLastBandMakesANewBandAtTheEnd) {
    frameFixture f(W, H, false);
    VDockWnd* a = f.dockWindow("a", SIZE{100, 30});
    // The fourth argument to dockAt is a band index. Index 5 is past the single band, so a band is
    // appended and gets index 1, not 5.
    f.dockAt(a, side::top, POINT{10, 0}, 0);
    VDockWnd* beyond = f.dockWindow("beyond", SIZE{100, 30});
    f.dockAt(beyond, side::top, POINT{10, 0}, 5);
    EXPECT_EQ(beyond->GetDockBandPos(), 1);
    // An index that names a band of the same kind joins it.
    VDockWnd* joins = f.dockWindow("joins", SIZE{100, 30});
    f.dockAt(joins, side::top, POINT{300, 0}, 0);
    EXPECT_EQ(joins->GetDockBandPos(), 0);
}

TEST(DockDrop, UndockingABandsOnlyWindowRemovesTheBand) {
    frameFixture f(W, H, false);
    VDockWnd* a = f.dockWindow("a", SIZE{100, 30});
    VDockWnd* b = f.dockWindow("b", SIZE{100, 40});
    f.dockAt(a, side::top, POINT{10, 0});
    f.dockAt(b, side::top, POINT{10, 200});
    // b is 40 high, so its band is 46; together with a's 36 the area is 82 high.
    ASSERT_EQ(f.area(side::top).GetHeight(), 36 + 46);
    f.area(side::top).UnDock(b);
    EXPECT_EQ(f.area(side::top).Bands().size(), 1u);
    EXPECT_EQ(f.area(side::top).GetHeight(), 36);
    // Area 0 and band -1 are the values for a window that is not docked. The container goes back
    // under the window's own handle, and the top area shrinks to 36 again.
    EXPECT_EQ(b->GetDockAreaPos(), 0);
    EXPECT_EQ(b->GetDockBandPos(), -1);
    EXPECT_TRUE(::IsWindowVisible(b->GetHandle())) << "floating again";
    EXPECT_EQ(::GetParent(b->GetContainerHandle()), b->GetHandle());
    EXPECT_RECT(rectIn(f.client(), f.window()), 0, 36, W, H);
    // Undocking nullptr returns 0.
    EXPECT_EQ(f.area(side::top).UnDock(nullptr), 0);
}

TEST(DockWindows, AHiddenWindowStaysHiddenWhenUndockedAndItsFloatingSizeLeavesItsDockedContainerAlone) {
    frameFixture f(W, H, false);
    VDockWnd* window = f.dockWindow("window", SIZE{100, 30});
    f.dockAt(window, side::top, POINT{10, 0});
    RECT docked = rectIn(window->GetContainerHandle(), f.area(side::top).GetHandle());
    RECT floating = {100, 100, 180, 150};
    // Changing the dock rectangle of the window resizes only its floating form. The container
    // placed in the band must keep its docked rectangle.
    window->SetDockRect(&floating);  // the hidden floating window changes size
    RECT after = rectIn(window->GetContainerHandle(), f.area(side::top).GetHandle());
    EXPECT_TRUE(::EqualRect(&docked, &after)) << describe(after);
    window->Hide();
    // Undocking a hidden window does not show it; only the later Show does.
    f.area(side::top).UnDock(window);
    EXPECT_FALSE(::IsWindowVisible(window->GetHandle()));
    window->Show();
    EXPECT_TRUE(::IsWindowVisible(window->GetHandle()));
}

// A resizable window's docked rectangle is where its band shows it, in the
// area's client coordinates (the user interface saves it and docks the
// window by it again), also after a move that keeps its size. A hidden
// window is not placed by its band: it keeps the rectangle it was docked by.
TEST(DockWindows, AResizableWindowsDockedRectangleIsWhereItsBandShowsItInTheArea) {
    frameFixture f(W, H, false);
    VDockWnd* a = f.dockWindow("a", SIZE{100, 30});
    VDockWnd* b = f.dockWindow("b", SIZE{100, 30});
    VDockWnd* column = f.dockWindow("column", SIZE{80, 100});
    // Two shares of 0.5 split the band between a and b, so each one's docked rectangle differs
    // from its drop position.
    a->SetDockPercentsize(0.5f);
    b->SetDockPercentsize(0.5f);
    f.dockAt(a, side::top, POINT{10, 0});
    f.dockAt(b, side::top, POINT{300, 0});
    f.dockAt(column, side::left, POINT{0, 100});
    ASSERT_EQ(b->GetDockBandPos(), a->GetDockBandPos());
    auto dockedRect = [](VDockWnd* window, int s) {
        RECT docked = {};
        // GetDockRect's first argument is 1 for a vertical side (left or right) and 0 otherwise,
        // so each orientation's rectangle is read separately.
        window->Container()->GetDockRect(IsVerticalSide(s) ? 1 : 0, &docked);
        return docked;
    };
    auto expectFollows = [&](VDockWnd* window, int s, const std::string& when) {
        RECT docked = dockedRect(window, s), shown = containerIn(window, f.area(s).GetHandle());
        EXPECT_TRUE(::EqualRect(&docked, &shown)) << when << ": " << describe(docked) << " shown at " << describe(shown);
    };
    // The first pass checks the rectangles right after docking. Its inserted band then moves the
    // row, so the second pass checks them after a move that kept their size.
    for (const char* when : {"docked", "moved"}) {
        expectFollows(a, side::top, std::string("a ") + when);
        expectFollows(b, side::top, std::string("b ") + when);
        expectFollows(column, side::left, std::string("column ") + when);
        // A new first band moves the row down; its windows keep their size.
        RECT before = containerIn(a, f.area(side::top).GetHandle());
        f.dockAt(f.dockWindow("above", SIZE{100, 30}), side::top, POINT{10, -40});
        RECT after = containerIn(a, f.area(side::top).GetHandle());
        // The new first band is 30 + 6 = 36 high, so a's row drops by exactly 36.
        ASSERT_EQ(after.top, before.top + 36) << describe(after);
        ASSERT_EQ(after.right - after.left, before.right - before.left);
        ASSERT_EQ(after.bottom - after.top, before.bottom - before.top);
    }

    VDockWnd* hidden = f.dockWindow("hidden", SIZE{100, 30});
    RECT given = {40, 3, 140, 33};
    // The rectangle is stored for the horizontal orientation, 0, which is the one the top area
    // reads back below.
    hidden->Container()->SetDockRect(0, &given);
    hidden->Hide();
    f.dockAt(hidden, side::top, POINT{300, 0});
    ASSERT_EQ(hidden->GetDockAreaPos(), side::top);
    RECT kept = dockedRect(hidden, side::top);
    EXPECT_TRUE(::EqualRect(&kept, &given)) << describe(kept);
}

TEST(DockWindows, TheDockHoldsTheWindowsItMakesAndOneHeldLongerForgetsIt) {
    VDockWnd* kept = nullptr;
    {
        frameFixture f(W, H, false);
        kept = f.dockWindow("kept", SIZE{100, 30});
        EXPECT_EQ(countOf(kept), 1) << "the dock's reference";
        // The dock's reference makes the count 1, and addRef brings it to 2. Leaving the scope
        // destroys the frame and its dock, which drops the count back to 1.
        kept->addRef();
        f.dockAt(kept, side::top, POINT{10, 0});
        ASSERT_EQ(kept->GetDockAreaPos(), side::top);
    }
    // The frame and its dock are gone; the window still answers.
    EXPECT_EQ(countOf(kept), 1);
    // With the dock gone, the window reports the undocked values: area 0 and band -1.
    EXPECT_EQ(kept->GetDockAreaPos(), 0);
    EXPECT_EQ(kept->GetDockBandPos(), -1);
    kept->Hide();
    // This drops the last reference, so kept must not be used after it.
    kept->release();
}

// ---- inside a band

TEST(BandLayout, ALoneWindowTakesTheWholeBandWhateverItsShare) {
    frameFixture f(W, H, false);
    VDockWnd* a = f.dockWindow("a", SIZE{100, 30});
    f.dockAt(a, side::top, POINT{10, 0});
    // A share of 0.5 is set after docking and then laid out, yet the lone window still runs from 0
    // to W.
    a->SetDockPercentsize(0.5f);
    f.frame().OnSize(0, 0);
    RECT r = containerIn(a, f.area(side::top).GetHandle());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, W);
}

TEST(BandLayout, SharesOverTheWholeBandKeepWindowsInsideIt) {
    frameFixture f(W, H, false);
    VDockWnd* windows[] = {f.dockWindow("a", SIZE{100, 30}), f.dockWindow("b", SIZE{100, 30}),
                           f.dockWindow("c", SIZE{100, 30})};
    int x = 10;
    for (VDockWnd* w : windows) {
        // The windows are dropped at x 10, 160 and 310, all into band 0.
        f.dockAt(w, side::top, POINT{x, 0}, 0);
        x += 150;
    }
    // Three shares of 100 add up to far more than the band. The layout must still keep every
    // placement between 0 and W with a width of at least zero.
    for (VDockWnd* w : windows)
        w->SetDockPercentsize(100.0f);  // a new window's share
    f.frame().OnSize(0, 0);
    for (VDockWnd* w : windows) {
        RECT r = w->Container()->PlacementRect();
        EXPECT_GE(r.left, 0) << describe(r);
        EXPECT_LE(r.right, W) << describe(r);
        EXPECT_LE(r.left, r.right) << describe(r);
    }
}

TEST(BandLayout, ThreeWindowsShareABandOf300Evenly) {
    frameFixture f(300, H, false);
    // With even resizing, ResizePercent gives each window an equal slot of the 300.
    f.dock().SetDockResizePercentEven(1);
    VDockWnd* windows[] = {f.dockWindow("a", SIZE{100, 30}), f.dockWindow("b", SIZE{100, 30}),
                           f.dockWindow("c", SIZE{100, 30})};
    for (int i = 0; i < 3; ++i)
        f.dockAt(windows[i], side::top, POINT{10 + 100 * i, 0}, 0);
    VDockBand* band = windows[0]->Band();
    ASSERT_EQ(band->Windows().size(), 3u);
    RECT r = band->BandRect();
    // The band is re-laid out directly with its own rectangle, a null pointer and zeros, so no
    // frame OnSize is involved.
    band->ResizePercent(&r, nullptr, 0, 0);
    for (int i = 0; i < 3; ++i) {
        RECT placed = containerIn(windows[i], f.area(side::top).GetHandle());
        // Slots start at 0, 100 and 200. Each container is 96 wide, and the share stored
        // afterwards is 96 / 300 = 0.32.
        EXPECT_EQ(placed.left, 100 * i) << i;
        EXPECT_EQ(placed.right - placed.left, 96) << i;
        EXPECT_FLOAT_EQ(windows[i]->GetDockPercentSize(), 96.0f / 300.0f);
    }
}

TEST(BandLayout, AFixedWindowPastTheBandsEndMovesBackButNotOverItsNeighbour) {
    frameFixture f(300, H, false);
    // Both windows are made with the last argument false, which the test name calls fixed: they
    // keep their own width instead of taking a share.
    VDockWnd* first = f.dockWindow("first", SIZE{120, 20}, false);
    VDockWnd* second = f.dockWindow("second", SIZE{100, 20}, false);
    f.dockAt(first, side::top, POINT{0, 0});
    f.dockAt(second, side::top, POINT{250, 0});
    ASSERT_EQ(second->Band(), first->Band());
    HWND area = f.area(side::top).GetHandle();
    EXPECT_EQ(containerIn(first, area).right, 120);
    RECT r = containerIn(second, area);
    // Dropped at 250, the 100-wide window would end at 350, past the band's 300, so it moves back
    // to 200 to 300. 200 is still right of first's end at 120, so nothing overlaps.
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.right, 300);
    // With no room left, it starts where the other one ends.
    VDockWnd* third = f.dockWindow("third", SIZE{100, 20}, false);
    f.dockAt(third, side::top, POINT{280, 0});
    // At 280 there is no room left. The third window starts at 300, where second ends, instead of
    // moving back over it.
    EXPECT_EQ(containerIn(third, area).left, containerIn(second, area).right);
}

TEST(BandLayout, AResizableRowOfOnePixelHighWindowsIsSevenHigh) {
    frameFixture f(W, H, false);
    VDockWnd* thin = f.dockWindow("thin", SIZE{100, 1});
    f.dockAt(thin, side::top, POINT{10, 0});
    // A 1-pixel window plus the 6 of a row's sizer gives a band 7 high, and the area ends at 7.
    EXPECT_EQ(thin->Band()->GetHeight(), 7);
    EXPECT_EQ(areaRect(f, side::top).bottom, 7);
}

TEST(BandLayout, AColumnIsNeverNarrowerThanFive) {
    frameFixture f(W, H, false);
    VDockWnd* column = f.dockWindow("column", SIZE{80, 100});
    f.dockAt(column, side::left, POINT{0, 100});
    VDockBand* band = column->Band();
    // An 80-wide window plus the 5 of a column's sizer gives 85.
    ASSERT_EQ(band->GetWidth(), 85);
    band->SetWidth(-500);
    // A negative width is clamped so that only the 5 of the sizer remains, and the area follows at
    // 5.
    EXPECT_EQ(band->GetWidth(), 5);
    EXPECT_EQ(areaRect(f, side::left).right, 5);
    band->SetWidth(40);
    // SetWidth takes the window's width; the band adds 5, so 40 gives 45.
    EXPECT_EQ(band->GetWidth(), 45);
}

}  // namespace
}  // namespace vesk::ui::test

namespace vesk::ui::test {
namespace {

// A row of three fixed windows at the top, two windows in a column on the
// left, one window at the bottom and one at the right, and the status bar.
TEST(LeastSize, AFrameDraggedSmallerStopsWhereEveryAreaAndPaneZeroStillShow) {
    // The true argument gives this fixture the status bar that statusBar() returns below.
    frameFixture f(W, H, true);
    std::vector<VDockWnd*> row, column;
    for (int i = 0; i < 3; ++i) {
        row.push_back(f.dockWindow("tool", SIZE{150, 24}, false));
        // Three 150-wide fixed tools at x 10, 170 and 330 share band 0 and fit within the 600 of
        // the frame.
        f.dockAt(row.back(), side::top, POINT{10 + 160 * i, 0}, 0);
    }
    for (int i = 0; i < 2; ++i) {
        column.push_back(f.dockWindow("column", SIZE{80, 100}));
        f.dockAt(column.back(), side::left, POINT{0, 100 + 150 * i}, 0);
        // Each of the two windows in the left column takes half of the column.
        column.back()->SetDockPercentsize(0.5f);
    }
    f.dockAt(f.dockWindow("bottom", SIZE{100, 30}), side::bottom, POINT{10, H - 20});
    f.dockAt(f.dockWindow("right", SIZE{80, 100}), side::right, POINT{W - 20, 100});
    RECT before;
    ::GetClientRect(f.window(), &before);

    ::SetWindowPos(f.window(), nullptr, 0, 0, 60, 60, SWP_NOMOVE | SWP_NOZORDER);
    // pump lets the resize messages be handled, so the new layout exists before anything is
    // measured.
    pump();
    RECT client;
    ::GetClientRect(f.window(), &client);
    // The request was 60 by 60. The test only requires the frame to shrink, since it is meant to
    // stop at its least size.
    EXPECT_LT(client.right, before.right) << "the frame did get narrower";
    EXPECT_LT(client.bottom, before.bottom) << "the frame did get lower";
    RECT top = areaRect(f, side::top), bottom = areaRect(f, side::bottom);
    RECT left = areaRect(f, side::left), right = areaRect(f, side::right);
    // Every area keeps a width and height of at least zero and never starts above the frame's top.
    for (const RECT& area : {top, bottom, left, right}) {
        EXPECT_GE(area.right - area.left, 0) << describe(area);
        EXPECT_GE(area.bottom - area.top, 0) << describe(area);
        EXPECT_GE(area.top, 0) << describe(area);
    }
    EXPECT_LE(top.bottom, bottom.top) << describe(top) << " overlaps " << describe(bottom);
    EXPECT_LE(left.right, right.left) << describe(left) << " overlaps " << describe(right);
    RECT centre = rectIn(f.client(), f.window());
    // The client area in the centre keeps at least leastCentre in each direction.
    EXPECT_GE(centre.right - centre.left, VFrameWnd::leastCentre.cx) << describe(centre);
    EXPECT_GE(centre.bottom - centre.top, VFrameWnd::leastCentre.cy) << describe(centre);
    for (VDockWnd* tool : row)
        EXPECT_LE(rectIn(tool->GetContainerHandle(), f.window()).right, client.right) << "the row is whole";
    for (VDockWnd* window : column) {
        RECT r = rectIn(window->GetContainerHandle(), f.window());
        // Each column window keeps at least leastWindowLength of height despite its 0.5 share.
        EXPECT_GE(r.bottom - r.top, VDockBand::leastWindowLength) << describe(r);
    }
    HWND status = f.statusBar()->GetHandle();
    RECT pane = {};
    // SB_GETRECT with 0 asks for pane 0's rectangle; a zero return would mean the pane is missing.
    ASSERT_TRUE(::SendMessageA(status, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&pane)));
    EXPECT_GE(pane.right - pane.left, VStatusBar::leastPaneZero) << "pane 0 shows";
    RECT statusRect = rectIn(status, f.window());
    // The bottom dock area must end at or above the status bar's top.
    EXPECT_LE(bottom.bottom, statusRect.top);
}

}  // namespace
}  // namespace vesk::ui::test
