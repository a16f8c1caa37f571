/*
 * Stands in for a real canvas by turning draw calls into DrawCall records that a test can search
 * or count. Transforms are multiplied onto a stack, and rectangles pass through its top matrix
 * before they are stored, so recorded positions are final ones. Nothing is rasterised: image sizes
 * and text measures are fixed formulas, which keeps layouts the same on any machine.
 */
#pragma once
// A canvas that records what is drawn, in stage-scaled pixels, with the
// transform stack composed as the real one does.

#include "platform/core/Canvas2D.h"

#include <glm/mat3x3.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace uikit_test {

struct DrawCall {
    std::string kind;  // "rect", "ellipse", "image", "text", "tris"
    rt::Rect rect;     // bounding box after the transform
    std::string text;
    rt::ImageId image = 0;
    int vertices = 0;
    float textPixels = 0;  // text: the font's em after the transform
};

class FakeCanvas : public rt::Canvas2D {
public:
    // The identity at the bottom is never popped, so back() is valid even after more pops than
    // pushes.
    FakeCanvas() { stack_.push_back(glm::mat3(1.0f)); }
    void PushTransform(const glm::mat3& m) override { stack_.push_back(stack_.back() * m); }
    void PopTransform() override {
        if (stack_.size() > 1) stack_.pop_back();
    }
    void PushClip(const rt::Rect& r) override {
        ++clips;
        // Mapped when pushed, so later transforms do not move it. clipRects holds the clips open
        // now, while clips counts every push and is not lowered by a pop.
        clipRects.push_back(Map(r));
    }
    void PopClip() override { clipRects.pop_back(); }
    void FillRect(const rt::Rect& r, const rt::Color&) override { Add("rect", r); }
    void FillEllipse(const rt::Rect& r, const rt::Color&) override { Add("ellipse", r); }
    void DrawImage(rt::ImageId image, const rt::Rect& dst, const rt::Rect&, const rt::Color&) override {
        Add("image", dst).image = image;
    }
    void DrawTriangles(rt::ImageId image, const rt::Vertex2D* v, int count) override {
        DrawCall c;
        c.kind = "tris";
        c.image = image;
        c.vertices = count;
        (void)v;
        calls.push_back(c);
    }
    rt::ImageId LoadImage(const std::string& path) override {
        loads.push_back(path);
        // Ids start at 1, which leaves 0 for a call without an image. Loading a path again adds
        // another entry and gives a new id.
        return static_cast<rt::ImageId>(loads.size());
    }
    rt::ImageId CreateImage(int, int, const std::uint8_t*) override { return 0; }
    glm::vec2 ImageSize(rt::ImageId) const override { return {64, 64}; }
    void DrawText(const std::string& utf8, const rt::Rect& box, const rt::TextStyle& style) override {
        DrawCall& c = Add("text", box);
        c.text = utf8;
        const glm::mat3& m = stack_.back();
        // The root of the determinant's size is the mean scale: a uniform scale of 2 has
        // determinant 4, so size 20 is recorded as 40. Rotation does not change it.
        c.textPixels = style.size * std::sqrt(std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
    }
    glm::vec2 MeasureText(const std::string& utf8, const rt::TextStyle& style, float) override {
        // Counts bytes, not characters: at size 20 the text "ab" is 20 wide, and one three-byte
        // character is 30.
        return {static_cast<float>(utf8.size()) * style.size * 0.5f, style.size};
    }

    rt::Rect Map(const rt::Rect& r) const {
        const glm::mat3& m = stack_.back();
        glm::vec3 a = m * glm::vec3(r.x, r.y, 1), b = m * glm::vec3(r.x + r.w, r.y + r.h, 1);
        // Under a mirroring transform the corners swap, so the smaller one becomes the origin.
        // With x 10, w 20 and a scale of -1 they map to -10 and -30, giving x -30 and w 20.
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // Gives the first match as a pointer into calls, so it must not be used after another draw or
    // Clear().
    const DrawCall* FindText(const std::string& t) const {
        for (const auto& c : calls) {
            if (c.kind == "text" && c.text == t) return &c;
        }
        return nullptr;
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& c : calls) n += c.kind == kind;
        return n;
    }
    void DrawObject(rt::SceneObject& root, const glm::mat4& model) override {
        DrawCall c;
        c.kind = "object";
        c.text = root.name();
        glm::vec3 at = stack_.back() * glm::vec3(model[3].x, model[3].y, 1.0f);
        c.rect = {at.x, at.y, 0, 0};
        calls.push_back(c);
    }
    // Drops the draw calls only; loads stays, so image ids keep counting up.
    void Clear() { calls.clear(); }

    std::vector<DrawCall> calls;
    std::vector<std::string> loads;
    std::vector<rt::Rect> clipRects;
    int clips = 0;

private:
    // The reference lets a caller fill in the remaining fields, and holds only until the next call
    // is recorded.
    DrawCall& Add(const char* kind, const rt::Rect& r) {
        DrawCall c;
        c.kind = kind;
        c.rect = Map(r);
        calls.push_back(c);
        return calls.back();
    }
    std::vector<glm::mat3> stack_;
};

}  // namespace uikit_test
