// Where a window saved on another screen comes back: the rules by which a
// floating window counts as reachable and is moved into the work area.
#include <gtest/gtest.h>

#include "plugins/ui/workArea.h"

namespace vesk::ui::test {
namespace {

const RECT work = {0, 0, 1280, 994};  // a 1280 by 1024 screen above a taskbar
constexpr LONG caption = 20;

TEST(WorkArea, AWindowIsReachableWhileEnoughOfItsCaptionShows) {
    struct {
        const char* name;
        RECT place;
        bool inView;
    } rows[] = {
        {"inside", {100, 100, 500, 400}, true},
        {"its caption's last 40 pixels at the left edge", {-360, 100, 40, 400}, true},
        {"39 pixels of its caption at the left edge", {-361, 100, 39, 400}, false},
        {"its caption's first 40 pixels at the right edge", {1240, 100, 1640, 400}, true},
        {"its caption 16 pixels above the bottom", {100, 978, 500, 1278}, true},
        {"its caption 15 pixels above the bottom", {100, 979, 500, 1279}, false},
        {"its caption above the top, the rest below it", {100, -10, 500, 300}, false},
        {"far beyond", {5000, 5000, 5400, 5300}, false},
        {"far before", {-4000, -4000, -3600, -3950}, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CaptionInView(r.place, work, caption), r.inView) << r.name;
}

TEST(WorkArea, AWindowMovedIntoTheWorkAreaKeepsItsSizeWhereItFits) {
    struct {
        const char* name;
        RECT place, moved;
    } rows[] = {
        {"far beyond", {5000, 5000, 5400, 5300}, {880, 694, 1280, 994}},
        {"far before", {-4000, -4000, -3600, -3950}, {0, 0, 400, 50}},
        {"above the top only", {100, -10, 500, 300}, {100, 0, 500, 310}},
        {"inside already", {100, 100, 500, 400}, {100, 100, 500, 400}},
        {"larger than the work area", {-100, 200, 2000, 3000}, {0, 0, 1280, 994}},
    };
    for (const auto& r : rows) {
        RECT moved = MovedInto(r.place, work);
        EXPECT_TRUE(::EqualRect(&moved, &r.moved)) << r.name << ": " << moved.left << "," << moved.top << ","
                                                   << moved.right << "," << moved.bottom;
    }
}

// A saved size that is empty, inverted or too small (a hand-edited or
// damaged settings file) grows to the least size from its top-left; then
// the window is placed as any other, its caption in view of this screen.
TEST(WorkArea, ASizeBelowTheLeastGrowsToItBeforeTheWindowIsPlaced) {
    const SIZE least = {112, 27};
    struct {
        const char* name;
        RECT saved, sized;
    } rows[] = {
        {"no size, far beyond", {5000, 5000, 5000, 5000}, {5000, 5000, 5112, 5027}},
        {"inverted", {2000, 300, 1900, 250}, {2000, 300, 2112, 327}},
        {"no size at the bottom edge", {600, 2000, 600, 2000}, {600, 2000, 712, 2027}},
        {"too narrow", {100, 100, 150, 400}, {100, 100, 212, 400}},
        {"at the top of the range", {2147483600, 0, 2147483600, 0}, {2147483647 - 112, 0, 2147483647, 27}},
        {"a sound size", {100, 100, 500, 400}, {100, 100, 500, 400}},
    };
    for (const auto& r : rows) {
        RECT sized = WithLeastSize(r.saved, least);
        EXPECT_TRUE(::EqualRect(&sized, &r.sized)) << r.name << ": " << sized.left << "," << sized.top << ","
                                                   << sized.right << "," << sized.bottom;
        RECT placed = FloatingPlaceInView(r.saved, least), screen = {};
        ASSERT_TRUE(WorkAreaNear(placed, screen));
        EXPECT_TRUE(CaptionInView(placed, screen, least.cy)) << r.name;
        EXPECT_GE(placed.right - placed.left, least.cx) << r.name;
        EXPECT_GE(placed.bottom - placed.top, least.cy) << r.name;
    }
    RECT inView = {100, 100, 500, 400}, placed = FloatingPlaceInView(inView, least);
    EXPECT_TRUE(::EqualRect(&placed, &inView)) << "a window in view with a sound size stays as saved";
}

// The frame, wherever the system first put it (on Windows a cascade step
// from the work area's corner), is moved within the work area; only a size
// larger than the work area itself is cut.
TEST(WorkArea, TheFrameIsMovedWithinTheWorkAreaAndCutOnlyByWhatExceedsIt) {
    HWND frame = ::CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 22, 22, 300, 200, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    RECT screen = {};
    ASSERT_TRUE(WorkAreaNear(RECT{22, 22, 322, 222}, screen));
    const LONG width = screen.right - screen.left, height = screen.bottom - screen.top;
    struct {
        const char* name;
        RECT place, within;
    } rows[] = {
        {"the work area's size from a cascade step",
         {screen.left + 22, screen.top + 22, screen.right + 22, screen.bottom + 22},
         screen},
        {"a smaller size, within", {screen.left + 22, screen.top + 22, screen.left + 522, screen.top + 422},
         {screen.left + 22, screen.top + 22, screen.left + 522, screen.top + 422}},
        {"larger than the work area", {screen.left + 22, screen.top + 22, screen.left + 22 + 2 * width,
                                       screen.top + 22 + height + 50},
         screen},
    };
    for (const auto& r : rows) {
        RECT place = r.place;
        IntoWorkArea(frame, place);
        EXPECT_TRUE(::EqualRect(&place, &r.within)) << r.name << ": " << place.left << "," << place.top << ","
                                                    << place.right << "," << place.bottom;
    }
    ::DestroyWindow(frame);
}

}  // namespace
}  // namespace vesk::ui::test
