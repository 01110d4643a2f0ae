// Drags, driven by the mouse messages themselves: every screen position
// comes from the messages, none from the pointer.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "plugins/Dravik/dockSides.h"
#include "plugins/Dravik/tests/dravikTestSupport.h"

namespace vesk::ui::test {
namespace {

// Packs a point into an LPARAM as two 16-bit words. A negative coordinate keeps its low 16 bits,
// so a reader that takes each word as signed, as GET_X_LPARAM does, gets it back; -5, for
// instance, travels as 0xFFFB.
LPARAM packed(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// A non-client message carries screen coordinates.
LRESULT sendScreen(HWND window, UINT message, WPARAM wParam, POINT screen) {
    // The WPARAM carries the hit-test code for the non-client button messages, such as HTCAPTION
    // or HTCLOSE, and 0 for WM_NCHITTEST.
    return ::SendMessageA(window, message, wParam, packed(screen));
}

// A client message carries the window's client coordinates.
LRESULT sendClient(HWND window, UINT message, POINT screen) {
    // Callers pass screen points throughout, and this conversion is the only place client
    // coordinates appear. A point reused for several messages therefore stays in one space. WParam
    // is 0, so no key or button flags go with the message.
    POINT client = screen;
    ::ScreenToClient(window, &client);
    return ::SendMessageA(window, message, 0, packed(client));
}

POINT offset(POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; }
POINT topLeft(const RECT& r) { return POINT{r.left, r.top}; }
RECT screenRect(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    return r;
}
POINT clientOrigin(HWND window) {
    POINT p = {0, 0};
    ::ClientToScreen(window, &p);
    return p;
}

// A floating window, shown at a known place away from the frame.
VDockWnd* floatingWindow(frameFixture& f, const char* name, bool resizable = true) {
    // The window is asked 100 by 30. The rectangle given to SetDockRect is 160 by 120 at (760,
    // 120). Pump lets the show take effect before a test reads any rectangle.
    VDockWnd* window = f.dockWindow(name, SIZE{100, 30}, resizable);
    RECT place = {760, 120, 920, 240};
    window->SetDockRect(&place);
    window->Show();
    pump();
    return window;
}

// Presses the floating window's caption and moves the pointer to `to`.
void pressCaptionAndMove(VDockWnd* window, POINT to) {
    // The press lands 30 right of and 6 below the window's top-left corner, which the tests take
    // to be on the caption. The single move must go farther than the drag distance, or Dragging
    // stays false, as a one-pixel move shows in the second test.
    RECT r = screenRect(window->GetHandle());
    sendScreen(window->GetHandle(), WM_NCLBUTTONDOWN, HTCAPTION, POINT{r.left + 30, r.top + 6});
    sendClient(window->GetHandle(), WM_MOUSEMOVE, to);
}

// A point whose dragged rectangle's probe reaches the empty top area.
POINT overTopArea(frameFixture& f, int x) {
    // The tests show the dragged rectangle's top-left at the pointer less 15 on each axis. This
    // pointer therefore puts that corner at the frame's client origin plus (x, -5), 5 pixels above
    // the client area. For x = 200 the pointer is origin + (215, 10) and the corner is origin +
    // (200, -5).
    POINT origin = clientOrigin(f.window());
    return POINT{origin.x + x + 15, origin.y - 5 + 15};
}

// A screen point at which the tests expect DropTarget to be null. Every ghost and floating
// position checked there is (985, 685), this point less 15.
POINT nowhere() { return POINT{1000, 700}; }

TEST(CaptionDrag, DropsTheWindowIntoTheAreaUnderThePointer) {
    frameFixture f(600, 400, false);
    VDockWnd* window = floatingWindow(f, "dragged");
    pressCaptionAndMove(window, overTopArea(f, 200));
    // Dragging turns true on the first move past the drag distance, and DropTarget names the top
    // area while the button is still down.
    EXPECT_TRUE(window->Dragging());
    EXPECT_EQ(window->DropTarget(), static_cast<IDockArea*>(&f.area(side::top)));
    sendClient(window->GetHandle(), WM_LBUTTONUP, overTopArea(f, 200));
    pump();
    // Only the release docks. The window takes the top side, its floating window hides, and its
    // container is reparented into the top area's window. That area is then 36 high for a window
    // asked at 30 high.
    EXPECT_EQ(window->GetDockAreaPos(), side::top);
    EXPECT_FALSE(::IsWindowVisible(window->GetHandle())) << "the floating window hides";
    EXPECT_EQ(::GetParent(window->GetContainerHandle()), f.area(side::top).GetHandle());
    EXPECT_EQ(f.area(side::top).GetHeight(), 36);
    EXPECT_FALSE(window->GhostShown());
}

TEST(CaptionDrag, DroppedWhereNoAreaIsTheWindowMovesToTheGhostWithItsOwnSize) {
    frameFixture f(600, 400, false);
    VDockWnd* window = floatingWindow(f, "dragged");
    // before and r are the same rectangle read twice; before is kept for the size check after the
    // drop.
    RECT before = screenRect(window->GetHandle());
    // Within the drag distance nothing moves yet.
    RECT r = screenRect(window->GetHandle());
    POINT press = {r.left + 30, r.top + 6};
    sendScreen(window->GetHandle(), WM_NCLBUTTONDOWN, HTCAPTION, press);
    // A move of (1, 1) from the press stays inside the drag distance: no drag starts and no ghost
    // appears.
    sendClient(window->GetHandle(), WM_MOUSEMOVE, offset(press, 1, 1));
    EXPECT_FALSE(window->Dragging());
    EXPECT_FALSE(window->GhostShown());
    // One move to nowhere() starts the drag and shows the ghost at once, with its corner at (985,
    // 685) and no area as target.
    sendClient(window->GetHandle(), WM_MOUSEMOVE, nowhere());
    ASSERT_TRUE(window->GhostShown());
    EXPECT_EQ(window->DropTarget(), nullptr);
    RECT ghost = window->Ghost();
    EXPECT_EQ(topLeft(ghost).x, nowhere().x - 15);
    EXPECT_EQ(topLeft(ghost).y, nowhere().y - 15);
    sendClient(window->GetHandle(), WM_LBUTTONUP, nowhere());
    pump();
    // Dropped with no target, the floating window moves to the ghost's corner and keeps its width
    // and height. A GetDockAreaPos of 0 means it is on no side.
    RECT after = screenRect(window->GetHandle());
    EXPECT_EQ(after.left, nowhere().x - 15);
    EXPECT_EQ(after.top, nowhere().y - 15);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(window->GetDockAreaPos(), 0);
}

TEST(CaptionDrag, AClickOnTheCaptionWithoutADragLeavesTheWindowWhereItIs) {
    frameFixture f(600, 400, false);
    VDockWnd* window = floatingWindow(f, "clicked");
    RECT before = screenRect(window->GetHandle());
    POINT press = {before.left + 30, before.top + 6};
    sendScreen(window->GetHandle(), WM_NCLBUTTONDOWN, HTCAPTION, press);
    // Down and up at the same point with no move between them. The window rectangle must not
    // change at all; describe prints it if it did.
    sendClient(window->GetHandle(), WM_LBUTTONUP, press);
    RECT after = screenRect(window->GetHandle());
    EXPECT_TRUE(::EqualRect(&before, &after)) << describe(after);
}

TEST(GhostSize, FollowsTheAreaTheWindowWouldDockIn) {
    frameFixture f(600, 400, false);
    VDockWnd* resizable = floatingWindow(f, "resizable");
    POINT origin = clientOrigin(f.window());

    // Over the left area: as tall as the area, 100 wide.
    POINT left = {origin.x + 15, origin.y + 150 + 15};
    pressCaptionAndMove(resizable, left);
    EXPECT_EQ(resizable->DropTarget(), static_cast<IDockArea*>(&f.area(side::left)));
    RECT area = screenRect(f.area(side::left).GetHandle());
    RECT ghost = resizable->Ghost();
    // Over a side area, a resizable window's ghost spans the whole area along it (top to bottom
    // here) and is 100 across it.
    EXPECT_EQ(ghost.right - ghost.left, 100);
    EXPECT_EQ(ghost.top, area.top);
    EXPECT_EQ(ghost.bottom, area.bottom);

    // Over the top area: as wide as the area, 100 high.
    sendClient(resizable->GetHandle(), WM_MOUSEMOVE, overTopArea(f, 200));
    area = screenRect(f.area(side::top).GetHandle());
    ghost = resizable->Ghost();
    EXPECT_EQ(ghost.left, area.left);
    EXPECT_EQ(ghost.right, area.right);
    EXPECT_EQ(ghost.bottom - ghost.top, 100);
    // Releasing at nowhere() ends the drag with no target, so this window ends up floating instead
    // of docking.
    sendClient(resizable->GetHandle(), WM_LBUTTONUP, nowhere());

    // A fixed window's ghost has its container's size.
    VDockWnd* fixed = floatingWindow(f, "fixed", false);
    // The container is measured before the drag because a window made with resizable false keeps
    // its container's size as its ghost, even over an area.
    RECT container = screenRect(fixed->GetContainerHandle());
    pressCaptionAndMove(fixed, overTopArea(f, 200));
    ghost = fixed->Ghost();
    EXPECT_EQ(fixed->DropTarget(), static_cast<IDockArea*>(&f.area(side::top)));
    EXPECT_EQ(ghost.right - ghost.left, container.right - container.left);
    EXPECT_EQ(ghost.bottom - ghost.top, container.bottom - container.top);
    sendClient(fixed->GetHandle(), WM_LBUTTONUP, nowhere());

    // A window that docks only in rows floats over the left area.
    VDockWnd* rowsOnly = floatingWindow(f, "rows only");
    // SetDockVertical(0) leaves the window no place in the left area. There is no target, and the
    // ghost keeps the floating window's own size.
    rowsOnly->SetDockVertical(0);
    RECT own = screenRect(rowsOnly->GetHandle());
    pressCaptionAndMove(rowsOnly, left);
    EXPECT_EQ(rowsOnly->DropTarget(), nullptr);
    ghost = rowsOnly->Ghost();
    EXPECT_EQ(ghost.right - ghost.left, own.right - own.left);
    EXPECT_EQ(ghost.bottom - ghost.top, own.bottom - own.top);
    sendClient(rowsOnly->GetHandle(), WM_LBUTTONUP, nowhere());
}

// The ghost is drawn on the desktop's device context, which a screen shot
// of the windows does not show under Wine: its pixels are read back.
TEST(GhostSize, IsDrawnInvertedOnTheScreenAndRemovedByTheSameDrawing) {
    frameFixture f(600, 400, false);
    VDockWnd* window = floatingWindow(f, "dragged");
    // The ghost's corner at nowhere() is (985, 685). The second position, 40 right and 30 down,
    // puts it at (1025, 715). Both pixels are read before any drag starts.
    POINT corner = offset(nowhere(), -15, -15);
    POINT nextCorner = offset(corner, 40, 30);
    COLORREF before = screenPixel(corner), nextBefore = screenPixel(nextCorner);
    const COLORREF inverted = RGB(0xFE, 0xFE, 0xFE);
    pressCaptionAndMove(window, nowhere());
    ASSERT_TRUE(window->GhostShown());
    // The ghost XORs each pixel with inverted. A pixel of RGB(0x10, 0x20, 0x30) reads RGB(0xEE,
    // 0xDE, 0xCE) while the ghost is up, and drawing the ghost again restores it.
    EXPECT_EQ(screenPixel(corner), before ^ inverted);
    sendClient(window->GetHandle(), WM_MOUSEMOVE, offset(nowhere(), 40, 30));
    // The move first erases the old ghost by drawing it again, then draws the new one. The first
    // corner is back to its colour and the second is inverted.
    EXPECT_EQ(screenPixel(corner), before) << "the last ghost is gone before the next is drawn";
    EXPECT_EQ(screenPixel(nextCorner), nextBefore ^ inverted);
    sendClient(window->GetHandle(), WM_LBUTTONUP, offset(nowhere(), 40, 30));
    // The release erases the last ghost the same way, and GhostShown turns false.
    EXPECT_EQ(screenPixel(corner), before);
    EXPECT_FALSE(window->GhostShown());
}

TEST(GripperDrag, ToNowhereUndocksAndShowsTheFloatingWindowThere) {
    frameFixture f(600, 400, false);
    VDockWnd* window = f.dockWindow("docked", SIZE{100, 30});
    f.dockAt(window, side::top, POINT{100, 0});
    ASSERT_EQ(window->GetDockAreaPos(), side::top);
    HWND container = window->GetContainerHandle();
    RECT c = screenRect(container);
    // The grip point is 8 right of and 22 below the container's top-left. The assert makes sure
    // hit testing calls it caption before the drag starts.
    POINT grip = {c.left + 8, c.top + 22};
    ASSERT_EQ(sendScreen(container, WM_NCHITTEST, 0, grip), HTCAPTION);
    sendScreen(container, WM_NCLBUTTONDOWN, HTCAPTION, grip);
    // Unlike a caption drag on a floating window, a press on the docked window's gripper needs no
    // move past a drag distance to show the ghost.
    EXPECT_TRUE(window->GhostShown()) << "a gripper drag shows its ghost at once";
    sendClient(container, WM_MOUSEMOVE, nowhere());
    sendClient(container, WM_LBUTTONUP, nowhere());
    pump();
    // Undocked to nowhere: the window is on no side, and the top area drops to 0 with its only
    // window gone. The floating window is shown with its corner at the ghost's corner, (985, 685).
    EXPECT_EQ(window->GetDockAreaPos(), 0);
    EXPECT_EQ(f.area(side::top).GetHeight(), 0);
    EXPECT_TRUE(::IsWindowVisible(window->GetHandle()));
    RECT floating = screenRect(window->GetHandle());
    EXPECT_EQ(floating.left, nowhere().x - 15);
    EXPECT_EQ(floating.top, nowhere().y - 15);
    EXPECT_FALSE(window->GhostShown());
}

TEST(CloseBox, HidesTheDockedWindowWhenReleasedOverIt) {
    frameFixture f(600, 400, false);
    VDockWnd* window = f.dockWindow("closable", SIZE{100, 30});
    f.dockAt(window, side::top, POINT{100, 0});
    HWND container = window->GetContainerHandle();
    ::RedrawWindow(container, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    RECT c = screenRect(container);
    RECT box = window->Container()->CloseBox();
    ASSERT_FALSE(::IsRectEmpty(&box));
    // The centre of the close box, in screen coordinates. Hit testing there must give HTCLOSE
    // before any click is sent.
    POINT onBox = {c.left + (box.left + box.right) / 2, c.top + (box.top + box.bottom) / 2};
    ASSERT_EQ(sendScreen(container, WM_NCHITTEST, 0, onBox), HTCLOSE);

    // Released elsewhere: nothing.
    sendScreen(container, WM_NCLBUTTONDOWN, HTCLOSE, onBox);
    // Released 200 pixels to the right, off the box: the window stays visible and its container
    // still exists.
    sendClient(container, WM_LBUTTONUP, offset(onBox, 200, 0));
    EXPECT_EQ(window->GetVisible(), 1);
    EXPECT_TRUE(::IsWindow(container));

    sendScreen(container, WM_NCLBUTTONDOWN, HTCLOSE, onBox);
    sendClient(container, WM_LBUTTONUP, onBox);
    pump();
    EXPECT_EQ(window->GetVisible(), 0);
    EXPECT_FALSE(::IsWindowVisible(container));
    EXPECT_TRUE(::IsWindow(container)) << "hidden, not destroyed";
    // While the window is hidden the top area gives back its height, and it takes 36 again when
    // Show brings the window back.
    EXPECT_EQ(f.area(side::top).GetHeight(), 0);
    window->Show();
    EXPECT_EQ(f.area(side::top).GetHeight(), 36);
}

TEST(CloseBox, ClosingAFloatingWindowHidesItOnlyWhenItIsClosable) {
    frameFixture f(600, 400, false);
    VDockWnd* closable = floatingWindow(f, "closable");
    ::SendMessageA(closable->GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(closable->GetHandle()));
    EXPECT_TRUE(::IsWindow(closable->GetHandle()));
    VDockWnd* fixed = floatingWindow(f, "not closable");
    // After SetClosable(0), WM_CLOSE leaves the window shown.
    fixed->SetClosable(0);
    ::SendMessageA(fixed->GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindowVisible(fixed->GetHandle()));
}

// ---- band drags through the area's window

TEST(SizerDrag, ShowsItsGhostAtOnceAndFollowsThePointerAcrossTheBandOnly) {
    frameFixture f(600, 400, false);
    VDockWnd* window = f.dockWindow("top", SIZE{100, 30});
    f.dockAt(window, side::top, POINT{100, 0});
    VDockBand* band = window->Band();
    HWND area = f.area(side::top).GetHandle();
    RECT b = band->BandRect();
    // The press is 3 pixels above the band's lower edge at x 300, in the area's client
    // coordinates. It is then turned into screen coordinates for sendClient.
    POINT press = {300, b.bottom - 3};
    ::ClientToScreen(area, &press);
    // A client button-down in the area starts the sizer drag with no drag distance. Its ghost is 4
    // high and spans the band's width in screen coordinates.
    sendClient(area, WM_LBUTTONDOWN, press);
    ASSERT_TRUE(band->GhostShown());
    RECT ghost = band->Ghost();
    EXPECT_EQ(ghost.bottom - ghost.top, 4);
    POINT areaOrigin = clientOrigin(area);
    EXPECT_EQ(ghost.left, areaOrigin.x + b.left);
    EXPECT_EQ(ghost.right, areaOrigin.x + b.right);

    POINT moved = offset(press, 120, 25);
    // Moved 120 right and 25 down, the ghost follows only across the band. Its top goes to the
    // pointer's y and it is 3 high, while its left edge stays.
    sendClient(area, WM_MOUSEMOVE, moved);
    ghost = band->Ghost();
    EXPECT_EQ(ghost.top, moved.y);
    EXPECT_EQ(ghost.bottom - ghost.top, 3);
    EXPECT_EQ(ghost.left, areaOrigin.x + b.left) << "along the band the ghost stays";
    sendClient(area, WM_LBUTTONUP, moved);
    pump();
    EXPECT_FALSE(band->GhostShown());
    // The release adds the 25 pixels moved to the band, giving 36 + 25 = 61, and the area's bottom
    // in the frame follows.
    EXPECT_EQ(band->GetHeight(), 36 + 25);
    EXPECT_EQ(rectIn(area, f.window()).bottom, 36 + 25);
}

TEST(SizerDrag, CannotPushTheAreaPastTheOppositeOne) {
    frameFixture f(600, 400, false);
    VDockWnd* top = f.dockWindow("top", SIZE{100, 30});
    VDockWnd* bottom = f.dockWindow("bottom", SIZE{100, 30});
    f.dockAt(top, side::top, POINT{100, 0});
    f.dockAt(bottom, side::bottom, POINT{100, 380});
    HWND area = f.area(side::top).GetHandle();
    RECT b = top->Band()->BandRect();
    POINT press = {300, b.bottom - 3};
    ::ClientToScreen(area, &press);
    sendClient(area, WM_LBUTTONDOWN, press);
    // No move is sent; the release alone, 2000 pixels down, decides where the sizer lands.
    sendClient(area, WM_LBUTTONUP, offset(press, 0, 2000));
    pump();
    RECT topArea = rectIn(area, f.window()), bottomArea = rectIn(f.area(side::bottom).GetHandle(), f.window());
    // The top area ends no lower than where the bottom area begins, and the client between them
    // keeps a height of at least 0.
    EXPECT_LE(topArea.bottom, bottomArea.top) << describe(topArea) << " " << describe(bottomArea);
    EXPECT_GE(rectIn(f.client(), f.window()).bottom - rectIn(f.client(), f.window()).top, 0);
}

// Two resizable windows side by side in one band, and the point in the gap
// between them (screen).
struct twoInABand {
    VDockWnd *first, *second;
    POINT gap;
    // Both windows are asked 100 by 100 and docked on side s, at 20 and at 250 along the band.
    // Each share is then set to 0.5, and OnSize lays the band out again with those shares before
    // the gap is measured.
    twoInABand(frameFixture& f, int s) {
        first = f.dockWindow("first", SIZE{100, 100});
        second = f.dockWindow("second", SIZE{100, 100});
        bool vertical = IsVerticalSide(s);
        POINT at = vertical ? POINT{0, 20} : POINT{20, 0};
        f.dockAt(first, s, at, 0);
        f.dockAt(second, s, vertical ? POINT{0, 250} : POINT{250, 0}, 0);
        first->SetDockPercentsize(0.5f);
        second->SetDockPercentsize(0.5f);
        f.frame().OnSize(0, 0);
        RECT end = screenRect(first->GetContainerHandle());
        RECT band = screenRect(second->GetContainerHandle());
        // The gap point is 2 past the end of the first container along the band, centred across
        // the second container. For a top band whose first container ends at x 300, gap.x is 302.
        gap = vertical ? POINT{(band.left + band.right) / 2, end.bottom + 2}
                       : POINT{end.right + 2, (band.top + band.bottom) / 2};
    }
};

TEST(GapDrag, InAColumnMovesAThinLineAcrossTheColumnUpAndDown) {
    frameFixture f(600, 400, false);
    twoInABand two(f, side::left);
    ASSERT_EQ(two.first->Band(), two.second->Band());
    VDockBand* band = two.first->Band();
    HWND area = f.area(side::left).GetHandle();
    RECT firstBefore = two.first->Container()->PlacementRect();
    sendClient(area, WM_LBUTTONDOWN, two.gap);
    ASSERT_TRUE(band->GhostShown());
    POINT areaOrigin = clientOrigin(area);
    RECT ghost = band->Ghost();
    EXPECT_EQ(ghost.bottom - ghost.top, 3);
    EXPECT_EQ(ghost.left, areaOrigin.x + band->BandRect().left);
    EXPECT_EQ(ghost.right, areaOrigin.x + band->BandRect().right);
    POINT moved = offset(two.gap, 7, 40);
    // Moved 7 right and 40 down, the line follows only in y and keeps the column's left edge.
    sendClient(area, WM_MOUSEMOVE, moved);
    ghost = band->Ghost();
    EXPECT_EQ(ghost.top, moved.y);
    EXPECT_EQ(ghost.left, areaOrigin.x + band->BandRect().left) << "the line keeps the column's width";
    sendClient(area, WM_LBUTTONUP, moved);
    RECT firstAfter = two.first->Container()->PlacementRect();
    // The release moves the boundary 40 down: the first container's bottom grows by 40, and the
    // second container starts exactly there.
    EXPECT_EQ(firstAfter.bottom, firstBefore.bottom + 40);
    EXPECT_EQ(two.second->Container()->PlacementRect().top, firstAfter.bottom);
    EXPECT_FALSE(band->GhostShown());
}

// Where a gap was dropped, the band keeps it when it is laid out again by
// the shares the drop gave, and when those come back from the settings
// file, which writes them with six decimals.
TEST(GapDrag, TheDroppedBoundaryStaysWhenTheBandIsLaidOutAgainAndAfterTheSharesAreSaved) {
    // Each offset, two to the left and two to the right, runs on a fresh frame.
    for (int moved : {-37, -20, 5, 45}) {
        frameFixture f(600, 400, false);
        twoInABand two(f, side::top);
        HWND area = f.area(side::top).GetHandle();
        sendClient(area, WM_LBUTTONDOWN, two.gap);
        // No move is sent; the drop alone shifts the boundary by moved.
        sendClient(area, WM_LBUTTONUP, offset(two.gap, moved, 0));
        LONG dropped = two.first->Container()->PlacementRect().right;
        // gap.x less 2 is the first container's right edge in screen coordinates. Subtracting the
        // area's client origin and adding moved gives the dropped boundary in area coordinates.
        // With the edge at area x 300 and moved -37, that is 263.
        ASSERT_EQ(dropped, two.gap.x - 2 - clientOrigin(area).x + moved) << moved;
        f.frame().OnSize(0, 0);
        EXPECT_EQ(two.first->Container()->PlacementRect().right, dropped) << "laid out again, moved " << moved;
        for (VDockWnd* window : {two.first, two.second}) {
            char saved[32];
            // "%f" writes six decimals, so strtof can return a share that differs from the stored
            // float in its last digits. The boundary must still land on the same pixel.
            std::snprintf(saved, sizeof saved, "%f", window->GetDockPercentSize());
            window->SetDockPercentsize(std::strtof(saved, nullptr));
        }
        f.frame().OnSize(0, 0);
        EXPECT_EQ(two.first->Container()->PlacementRect().right, dropped) << "shares read back, moved " << moved;
    }
}

TEST(GapDrag, LeavesTheEarlierWindowAtLeast15Long_Or2WhileDockingIsLocked) {
    for (int locked = 0; locked < 2; ++locked) {
        frameFixture f(600, 400, false);
        twoInABand two(f, side::top);
        // The first pass allows docking; the second locks it with SetDockable(0).
        f.dock().SetDockable(locked ? 0 : 1);
        HWND area = f.area(side::top).GetHandle();
        sendClient(area, WM_LBUTTONDOWN, two.gap);
        // Released 1000 pixels to the left, far past the first window's start. The result is the
        // smallest length the first window may keep: 15 normally, or 2 while docking is locked.
        sendClient(area, WM_LBUTTONUP, offset(two.gap, -1000, 0));
        RECT first = two.first->Container()->PlacementRect();
        EXPECT_EQ(first.right - first.left, locked ? 2 : 15) << (locked ? "locked" : "allowed");
        RECT second = two.second->Container()->PlacementRect();
        // The second window starts exactly where the first one ends, in both passes.
        EXPECT_EQ(second.left, first.right);
    }
}

}  // namespace
}  // namespace vesk::ui::test
