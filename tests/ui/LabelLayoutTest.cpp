// The layout of the labels over the fighters: whatever the fighters' places
// on screen, no two labels overlap afterwards, the player's label stays over
// its hero and labels only move up or down.

#include "ui/LabelLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A label as the battle page's bars make one: 250 wide, 85 high, its bottom
// centre on the fighter's anchor.
rt::Rect At(float x, float y) { return {x - 125, y - 85, 250, 85}; }

TEST(LabelLayout, NoTwoLabelsOverlapAfterTheLayout) {
    struct Case {
        const char* name;
        std::vector<rt::Rect> boxes;  // the player's first
    };
    const Case cases[] = {
        {"two fighters on one spot", {At(360, 600), At(360, 600)}},
        {"four in a close fight", {At(360, 640), At(380, 610), At(330, 660), At(400, 650)}},
        {"a column of five", {At(360, 700), At(360, 690), At(360, 680), At(360, 670), At(360, 660)}},
        {"a crowd at the top edge goes down instead", {At(360, 90), At(370, 95), At(350, 100)}},
        {"a row side by side, overlapping sideways", {At(300, 600), At(420, 600), At(540, 600), At(180, 600)}},
        {"far apart: nothing moves", {At(100, 300), At(600, 300), At(360, 1000)}},
        {"eleven opponents on the player", std::vector<rt::Rect>(12, At(360, 900))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<rt::Rect> laid = c.boxes;
        label_layout::LayOut(laid, 0.0f, 1280.0f, 2.0f);
        for (std::size_t i = 0; i < laid.size(); ++i) {
            EXPECT_EQ(laid[i].x, c.boxes[i].x) << i << " moves only up or down";
            for (std::size_t j = i + 1; j < laid.size(); ++j)
                EXPECT_FALSE(label_layout::Overlap(laid[i], laid[j])) << i << " and " << j;
        }
        EXPECT_EQ(laid[0].y, c.boxes[0].y) << "the player's label stays over its hero";
    }
}

TEST(LabelLayout, ALabelMovesOnlyWhenItMeetsAnotherAndThenJustPastIt) {
    std::vector<rt::Rect> laid = {At(360, 600), At(700, 600), At(380, 620)};
    label_layout::LayOut(laid, 0.0f, 1280.0f, 2.0f);
    EXPECT_EQ(laid[1].y, At(700, 600).y) << "clear of every other: stays";
    EXPECT_EQ(laid[2].y + laid[2].h, laid[0].y - 2.0f) << "over the player's, one gap above";

    // Near the top edge the way up is closed: the label goes just below instead.
    laid = {At(360, 100), At(360, 110)};
    label_layout::LayOut(laid, 0.0f, 1280.0f, 2.0f);
    EXPECT_EQ(laid[1].y, laid[0].y + laid[0].h + 2.0f);
}

}  // namespace
