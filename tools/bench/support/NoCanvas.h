#pragma once
// A 2D layer that draws nothing and measures text with the toolkit's
// fallback, so UI benchmarks time layout and the toolkit's own work.

#include "platform/render/Canvas.h"
#include "platform/ui/Widgets.h"

#include <cstdint>
#include <string>

namespace bench_support {

class NoCanvas : public rt::Canvas2D {
public:
    void PushTransform(const glm::mat3&) override {}
    void PopTransform() override {}
    void PushClip(const rt::Rect&) override {}
    void PopClip() override {}
    void FillRect(const rt::Rect&, const rt::Color&) override {}
    void FillEllipse(const rt::Rect&, const rt::Color&) override {}
    void DrawImage(rt::ImageId, const rt::Rect&, const rt::Rect&, const rt::Color&) override {}
    void DrawTriangles(rt::ImageId, const rt::Vertex2D*, int) override {}
    rt::ImageId LoadImage(const std::string&) override { return 1; }
    rt::ImageId CreateImage(int, int, const std::uint8_t*) override { return 1; }
    glm::vec2 ImageSize(rt::ImageId) const override { return {128, 128}; }
    void DrawText(const std::string&, const rt::Rect&, const rt::TextStyle&) override {}
    glm::vec2 MeasureText(const std::string& s, const rt::TextStyle& st, float w) override {
        return rt::ui::FallbackMeasureText(s, st, w);
    }
};

}  // namespace bench_support
