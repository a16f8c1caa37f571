// A label's text kept inside its box: texts that fit are drawn as written,
// longer ones smaller down to the floor, wrapped where the box has room for
// more lines, and wrapped at the floor when nothing else holds them. The
// headless measure (CJK one em, Latin 0.55 em, lines 1.2 em) makes the sizes exact.

#include "platform/core/Canvas2D.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFit, ShrinksThenWrapsButLeavesWhatFitsAlone) {
    ASSERT_EQ(rt::GetCanvas(), nullptr) << "the headless measure";
    rt::TextStyle base;
    base.size = 36;
    struct Case {
        const char* what;
        const char* text;
        float size;
        glm::vec2 box;
        float shownSize;
        bool shownWrapped;
    } cases[] = {
        {"fits", "开始游戏", 36, {200, 50}, 36, false},
        {"an empty box width is left alone", "START THE MATCH", 36, {0, 50}, 36, false},
        {"too wide for one line: shrinks", "START THE MATCH", 36, {200, 50}, 24, false},
        {"room for two lines: wraps at its size", "START THE MATCH", 36, {200, 100}, 36, true},
        {"too long at the floor, room for lines: wraps there", "Watch the whole video to get the reward", 36,
         {200, 60}, 24, true},
        {"too long at the floor in a one-line box: stays on its line", "Watch the whole video to get the reward", 36,
         {200, 50}, 24, false},
        {"a package size under the floor is not made smaller", "START THE MATCH", 18, {100, 50}, 18, true},
        {"shrinks only as far as it must", "START MATCH", 36, {170, 50}, 28, false},
    };
    for (const Case& c : cases) {
        rt::TextStyle s = base;
        s.size = c.size;
        const rt::TextStyle shown = rt::ui::FitTextStyle(c.text, s, c.box);
        EXPECT_EQ(shown.size, c.shownSize) << c.what;
        EXPECT_EQ(shown.wrap, c.shownWrapped) << c.what;
    }
}

TEST(TextFit, ALabelFitsItsTextAgainWhenTextOrBoxChange) {
    rt::ui::Label label;
    label.setSize(200, 50);
    label.mutableStyle().size = 36;
    label.setText("PLAY");
    EXPECT_EQ(label.ShownStyle().size, 36);
    label.setText("START THE MATCH");
    EXPECT_EQ(label.ShownStyle().size, 24);
    label.setSize(400, 50);
    EXPECT_EQ(label.ShownStyle().size, 36);
    EXPECT_EQ(label.style().size, 36) << "the package's size stays as written";
    label.autoSize = true;
    label.setSize(10, 50);
    EXPECT_EQ(label.ShownStyle().size, 36) << "a label sized to its text is never squeezed";
}

}  // namespace
