/*
 * Checks the 2D canvas on the CPU alone, by reading back the vertices, draw commands and hosted
 * models it records. Text is measured first, and the measured sizes then serve as the yardstick
 * for wrapping, alignment and scaling, so few results depend on exact font metrics. BeginFrame
 * starts an empty recording, and the checks that count quads rely on calling it before each new
 * drawing. The canvas tests at the end cover models hosted in the interface, which also affects
 * the world's draw list, and how transforms, clips and images split commands.
 */
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawList.h"
#include "platform/render/Render.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using rt::render::CanvasBatcher;

class Text : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so no test measures or draws without
    // a font.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(canvas.InitFont(error)) << error;
        canvas.BeginFrame(540, 960);
    }
    // Left edges and tops of the glyph quads drawn, in order.
    struct Box {
        float x0, y0, x1, y1;
    };
    // A quad is six vertices, and vertices 0 and 2 are opposite corners, here left-top and
    // right-bottom. Filled rectangles would be counted too, so use this only after drawing text
    // alone. Writing the bound as i + 5 avoids unsigned underflow when nothing was drawn.
    std::vector<Box> Quads() const {
        std::vector<Box> out;
        const auto& v = canvas.vertices();
        for (std::size_t i = 0; i + 5 < v.size(); i += 6) out.push_back({v[i].pos.x, v[i].pos.y, v[i + 2].pos.x, v[i + 2].pos.y});
        return out;
    }
    CanvasBatcher canvas{true};
};

TEST_F(Text, MeasureGrowsWithTextAndSizeAndIsTheSameWithoutAGpu) {
    rt::TextStyle s;
    s.size = 24;
    const glm::vec2 one = canvas.MeasureText("竞", s, 0);
    const glm::vec2 two = canvas.MeasureText("竞技", s, 0);
    EXPECT_GT(one.x, 10.0f);
    EXPECT_NEAR(two.x, 2 * one.x, 1.0f);
    EXPECT_GT(one.y, 20.0f);
    s.size = 48;
    EXPECT_NEAR(canvas.MeasureText("竞技", s, 0).x, 2 * two.x, 2.0f);
    EXPECT_EQ(canvas.MeasureText("", s, 0), glm::vec2(0.0f));
    // The null renderer's canvas keeps no pixels but measures the same.
    CanvasBatcher headless(false);
    std::string error;
    ASSERT_TRUE(headless.InitFont(error));
    EXPECT_EQ(headless.MeasureText("竞技场 Arena", s, 0), canvas.MeasureText("竞技场 Arena", s, 0));
    EXPECT_EQ(headless.MeasureText("竞技场 Arena 竞技场", s, 100), canvas.MeasureText("竞技场 Arena 竞技场", s, 100));
}

TEST_F(Text, WrapsChineseAnywhereAndLatinAtSpaces) {
    rt::TextStyle s;
    s.size = 20;
    const float w = canvas.MeasureText("竞", s, 0).x;
    // Subtracting the one-line height from the two-line height leaves the step between lines, so n
    // lines measure one line plus (n - 1) steps.
    const float lineH = canvas.MeasureText("竞\n竞", s, 0).y - canvas.MeasureText("竞", s, 0).y;
    EXPECT_GT(lineH, 20.0f);
    // Ten characters in a box four wide: three lines.
    const glm::vec2 cjk = canvas.MeasureText("一二三四五六七八九十", s, w * 4.5f);
    EXPECT_LE(cjk.x, w * 4.5f);
    // The lines hold 4, 4 and 2 characters, hence two steps below the first line.
    EXPECT_NEAR(cjk.y, canvas.MeasureText("竞", s, 0).y + 2 * lineH, 1.0f);
    // Latin words are not split while a space allows a break.
    const float hello = canvas.MeasureText("hello", s, 0).x;
    const glm::vec2 latin = canvas.MeasureText("hello hello hello", s, hello * 1.5f);
    // Two words and a space exceed 1.5 words, so each word gets its own line. The width is that of
    // one bare word, so the space at a break must not count.
    EXPECT_NEAR(latin.x, hello, 0.5f);
    EXPECT_NEAR(latin.y, canvas.MeasureText("a", s, 0).y + 2 * lineH, 1.0f);
    // A word longer than the box is cut where it overflows rather than overflowing.
    EXPECT_LE(canvas.MeasureText("abcdefghijklmnop", s, hello).x, hello + 0.5f);
    // A closing mark never begins a line: the character before it goes along.
    const glm::vec2 p = canvas.MeasureText("一二三四。", s, w * 4.2f);
    // Four characters fit in 4.2 widths but the full stop does not. Moving 四 down with it leaves
    // 一二三 as the widest line, which is why the width is 3 and not 4.
    EXPECT_NEAR(p.y, canvas.MeasureText("竞", s, 0).y + lineH, 0.5f);
    EXPECT_NEAR(p.x, 3 * w, 0.5f);
}

TEST_F(Text, AlignmentPlacesLinesInTheBox) {
    rt::TextStyle s;
    s.size = 20;
    const float width = canvas.MeasureText("竞技", s, 0).x;
    // Changes the shared style and starts a new frame, so exactly two quads exist per call.
    auto firstX = [&](rt::TextAlign a, rt::TextVAlign v, float* top) {
        canvas.BeginFrame(540, 960);
        s.align = a;
        s.valign = v;
        canvas.DrawText("竞技", {100, 100, 200, 100}, s);
        auto q = Quads();
        EXPECT_EQ(q.size(), 2u);
        if (top) *top = q.empty() ? 0 : q[0].y0;
        return q.empty() ? 0.0f : q[0].x0;
    };
    float topT = 0, topM = 0, topB = 0;
    const float left = firstX(rt::TextAlign::Left, rt::TextVAlign::Top, &topT);
    const float centre = firstX(rt::TextAlign::Center, rt::TextVAlign::Middle, &topM);
    const float right = firstX(rt::TextAlign::Right, rt::TextVAlign::Bottom, &topB);
    EXPECT_NEAR(left, 100.0f, 3.0f);
    // Differences between left edges cancel the glyph's own side bearing. Text 40 wide in this box
    // of 200 would shift by 80 when centred and by 160 when right-aligned.
    EXPECT_NEAR(centre - left, (200.0f - width) / 2, 1.5f);
    EXPECT_NEAR(right - left, 200.0f - width, 1.5f);
    EXPECT_GT(topM, topT);
    EXPECT_GT(topB, topM);
    EXPECT_LT(topB, 200.0f);
}

TEST_F(Text, ABoxSizedByMeasureHoldsItsTextAtAnyScale) {
    rt::TextStyle s;
    s.size = 20;
    s.wrap = true;
    const std::string label = "竞技场 Arena 金币不足，请前往商城";
    const glm::vec2 m = canvas.MeasureText(label, s, 0);
    const float lineH = canvas.MeasureText("竞\n竞", s, 0).y - canvas.MeasureText("竞", s, 0).y;
    for (float k : {1.0f, 0.62f, 1.37f, 2.5f}) {
        SCOPED_TRACE(k);
        canvas.BeginFrame(540, 960);
        glm::mat3 scale(1.0f);
        scale[0][0] = scale[1][1] = k;
        canvas.PushTransform(scale);
        // The box is exactly as wide as the unwrapped measure, with wrapping on, so a scaled
        // layout even slightly too wide would push the end of the label onto a second line.
        canvas.DrawText(label, {0, 0, m.x, m.y}, s);
        canvas.PopTransform();
        auto q = Quads();
        ASSERT_FALSE(q.empty());
        // Y grows downwards, so lowestTop is the smallest y, the top edge nearest the top of the
        // screen.
        float lowestTop = 1e9f, highestTop = -1e9f, right = 0;
        for (const auto& b : q) {
            lowestTop = std::min(lowestTop, b.y0);
            highestTop = std::max(highestTop, b.y0);
            right = std::max(right, b.x1);
        }
        EXPECT_LT(highestTop - lowestTop, 0.8f * lineH * k);  // one line: tops differ by glyph shape only
        EXPECT_NEAR(right, m.x * k, 3.0f * k);
    }
}

TEST_F(Text, GlyphsShareOneAtlasBatchAndOutlinesDrawUnderneath) {
    rt::TextStyle s;
    s.size = 18;
    canvas.DrawText("竞技场 Arena 竞技场", {0, 0, 400, 40}, s);
    ASSERT_EQ(canvas.commands().size(), 1u);
    // 3 + 5 + 3 visible glyphs at six vertices each make 66.
    EXPECT_EQ(canvas.commands()[0].count, 6 * 11);  // spaces draw nothing
    canvas.BeginFrame(540, 960);
    s.outline = 2;
    s.outlineColor = {0, 0, 0, 1};
    s.color = {1, 1, 1, 1};
    canvas.DrawText("竞", {0, 0, 100, 40}, s);
    const auto& v = canvas.vertices();
    // One outlined glyph takes nine quads, 54 vertices. Only the first and last vertex colours are
    // checked, which fixes the drawing order.
    ASSERT_EQ(v.size(), 6u * 9);
    EXPECT_FLOAT_EQ(v.front().color.r, 0.0f);  // outline first
    EXPECT_FLOAT_EQ(v.back().color.r, 1.0f);   // the fill last, on top
    EXPECT_GE(canvas.font().atlasPages(), 1);
}

TEST_F(Text, BrokenUtf8ShowsReplacementsInsteadOfFailing) {
    std::vector<std::uint32_t> cps;
    // E4 BD A0 is U+4F60, FF can never occur in UTF-8, and the cut-off E4 BD gives one replacement
    // per byte, three in all. The "b" is a separate literal because \xbdb would be read as one
    // longer hex escape.
    rt::render::DecodeUtf8(std::string("a\xe4\xbd\xa0\xff\xe4\xbd") + "b", cps);
    EXPECT_EQ(cps, (std::vector<std::uint32_t>{'a', 0x4F60, 0xFFFD, 0xFFFD, 0xFFFD, 'b'}));
}

TEST(Canvas, HostedObjectsKeepTheirPlaceInTheOrderAndLeaveTheWorld) {
    testing_support::TempDir dir;
    rt::Engine engine;
    rt::RegisterRenderComponents();
    auto* camObj = engine.CreateObject("cam");
    camObj->transform().setPosition({0, 0, -10});
    camObj->AddComponent<rt::Camera>();
    auto* model = engine.CreateObject("hero");
    model->AddComponent<rt::MeshRenderer>()->SetMesh(rt::Meshes::Find("box"));
    auto* ui = engine.CreateObject("uiModel");
    ui->setLayer(rt::Layers::NameToLayer("UI"));
    ui->AddComponent<rt::MeshRenderer>()->SetMesh(rt::Meshes::Find("box"));
    engine.Run(1, 1.0f / 60.0f);
    rt::render::DrawList list;
    rt::render::BuildDrawList(list, 540, 960, 2048);
    EXPECT_EQ(list.opaque.size(), 1u);  // the main camera leaves the "UI" layer out
    CanvasBatcher c(true);
    c.BeginFrame(540, 960);
    c.FillRect({0, 0, 10, 10}, {1, 1, 1, 1});
    glm::mat3 move(1.0f);
    move[2] = glm::vec3(100, 50, 1);
    c.PushTransform(move);
    c.DrawObject(*model, glm::mat4(1.0f));
    c.PopTransform();
    c.FillRect({0, 0, 10, 10}, {1, 1, 1, 1});
    // The model sits between two rectangles that would otherwise share a batch. It has to split
    // them, or it would lose its place in the painting order.
    ASSERT_EQ(c.commands().size(), 3u);
    EXPECT_EQ(c.commands()[1].model, 0);
    ASSERT_EQ(c.models().size(), 1u);
    EXPECT_FLOAT_EQ(c.models()[0].toPixels[3].x, 100.0f);  // the 2D transform applies
    EXPECT_FLOAT_EQ(c.models()[0].toPixels[3].y, 50.0f);
    rt::render::BuildDrawList(list, 540, 960, 2048);
    EXPECT_TRUE(list.opaque.empty());  // shown in the interface, so not in the world
    // Nothing calls DrawObject during these frames, so hosting lapses by itself; there is no call
    // to release the object.
    engine.Run(4, 1.0f / 60.0f);
    rt::render::BuildDrawList(list, 540, 960, 2048);
    EXPECT_EQ(list.opaque.size(), 1u);  // no longer hosted: back in the world
}

TEST(Canvas, ClipsTransformsAndBatchesByImage) {
    CanvasBatcher c(true);
    c.BeginFrame(540, 960);
    const std::uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const rt::ImageId img = c.CreateImage(2, 2, px);
    ASSERT_NE(img, 0);
    EXPECT_EQ(c.ImageSize(img), glm::vec2(2, 2));
    c.FillRect({0, 0, 10, 10}, {1, 0, 0, 1});
    c.FillRect({20, 0, 10, 10}, {0, 1, 0, 1});  // same batch
    c.DrawImage(img, {0, 0, 4, 4}, {0, 0, 1, 1}, {1, 1, 1, 1});
    glm::mat3 move(1.0f);
    move[2] = glm::vec3(50, 60, 1);
    c.PushTransform(move);
    c.PushClip({0, 0, 100, 20});
    // Clips pass through the current transform when pushed. The outer one covers x 50 to 150 and y
    // 60 to 80, this one x 100 to 200 and y 50 to 70, which leaves 50 by 10 at (100, 60).
    c.PushClip({50, -10, 100, 20});  // nested: the intersection
    c.FillRect({0, 0, 5, 5}, {1, 1, 1, 1});
    c.PopClip();
    c.PopClip();
    c.PopTransform();
    c.PushClip({0, 0, 0, 0});
    c.FillRect({0, 0, 5, 5}, {1, 1, 1, 1});  // clipped away entirely
    c.PopClip();
    const auto& cmds = c.commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].count, 12);
    EXPECT_EQ(cmds[1].image, img);
    EXPECT_TRUE(cmds[2].clipped);
    EXPECT_EQ(cmds[2].clipX, 100);
    EXPECT_EQ(cmds[2].clipY, 60);
    EXPECT_EQ(cmds[2].clipW, 50);
    EXPECT_EQ(cmds[2].clipH, 10);
    // Clipping does not trim vertices: the rectangle keeps its corner at (50, 60), left of the
    // clip, and its command is still recorded. Only the empty clip above drops the drawing
    // altogether.
    EXPECT_FLOAT_EQ(c.vertices()[cmds[2].first].pos.x, 50.0f);
    EXPECT_FLOAT_EQ(c.vertices()[cmds[2].first].pos.y, 60.0f);
    // Failure is reported as id 0, so a valid image must never get that id.
    EXPECT_EQ(c.LoadImage("/nonexistent/icon.png"), 0);
    EXPECT_EQ(c.CreateImage(0, 5, nullptr), 0);
}

}  // namespace
