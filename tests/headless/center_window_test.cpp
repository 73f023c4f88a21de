// Where CenterWindow puts a window: over its owner when it fits there, else over the screen.
#include <gtest/gtest.h>

#include "ui/center_window.h"

namespace stipendo {
namespace {

// Builds a RECT from a corner and a size, so right and bottom are x + width and y + height:
// At(100, 40, 400, 400) is {100, 40, 500, 440}.
RECT At(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

TEST(CenterWindowTest, OverTheOwnerOrTheScreen) {
    struct Case {
        const char* what;
        RECT window;
        bool hasOwner;
        RECT owner;
        POINT expected;
    };
    // Each expected point is the owner's corner plus half the spare room, e.g. 100 + (400 - 300) /
    // 2 = 150; when that would start left of the 640 by 480 screen or end past it, the point is
    // centred on the screen instead: (640 - 301) / 2 = 169.
    const Case cases[] = {
        {"fits over its owner", At(0, 0, 300, 200), true, At(100, 40, 400, 400), {150, 140}},
        {"-1 / 2 truncates to 0", At(0, 0, 300, 100), true, At(50, 100, 299, 200), {50, 150}},
        {"would start left of the screen", At(0, 0, 301, 100), true, At(10, 100, 200, 200), {169, 190}},
        {"no owner", At(0, 0, 420, 262), false, {}, {110, 109}},
        {"wider than the screen", At(0, 0, 700, 100), false, {}, {-30, 190}},
        {"ends exactly at the screen's edge", At(0, 0, 200, 100), true, At(440, 380, 200, 100), {440, 380}},
        {"one pixel past the edge", At(0, 0, 200, 100), true, At(441, 380, 200, 100), {220, 190}},
    };
    for (const Case& c : cases) {
        const POINT at = CenteredPosition(c.window, c.hasOwner ? &c.owner : nullptr, 640, 480);
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
}

}  // namespace
}  // namespace stipendo
