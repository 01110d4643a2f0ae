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

}  // namespace
}  // namespace vesk::ui::test
