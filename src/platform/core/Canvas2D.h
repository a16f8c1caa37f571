#pragma once
// The 2D layer the UI toolkit draws through. The renderer implements it with
// batched textured quads; the null renderer (headless) implements it without
// drawing but with real text measurement, so layout is the same everywhere.
//
// Coordinates: pixels of the window, origin top-left, y downwards. Calls made
// during a frame are drawn above the 3D scene in call order.

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace rt {

class SceneObject;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color FromHex(std::uint32_t rgba) {
        return {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f, ((rgba >> 8) & 0xff) / 255.0f,
                (rgba & 0xff) / 255.0f};
    }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

using ImageId = int;  // 0: none

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 24.0f;  // pixel height of the font's em
    Color color{};
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = false;      // wrap at the box width (CJK wraps between any two characters)
    float outline = 0.0f;   // outline width in pixels; 0: none
    Color outlineColor{0, 0, 0, 1};
    float lineSpacing = 1.2f;
};

struct Vertex2D {
    glm::vec2 pos;
    glm::vec2 uv;
    Color color;
};

class Canvas2D {
public:
    virtual ~Canvas2D() = default;

    // False for a canvas whose picture nobody sees (a headless run): the
    // interface then lays itself out without drawing (text is still
    // measured here, so sizes and taps are the same).
    virtual bool shown() const { return true; }

    // An affine transform (pixels to pixels) applied to everything drawn until popped.
    virtual void PushTransform(const glm::mat3& m) = 0;
    virtual void PopTransform() = 0;
    // A clip rectangle in the current transform's space (axis-aligned after transform).
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;

    virtual void FillRect(const Rect& r, const Color& c) = 0;
    virtual void FillEllipse(const Rect& r, const Color& c) = 0;
    // uv: the part of the image (0..1) to draw into dst.
    virtual void DrawImage(ImageId image, const Rect& dst, const Rect& uv, const Color& tint) = 0;
    // Triangles (counter-clockwise or not), for fills and shapes; image 0 draws plain colour.
    virtual void DrawTriangles(ImageId image, const Vertex2D* vertices, int count) = 0;

    // Images: from a PNG file, or from RGBA pixels (generated icons). 0 on failure (logged).
    virtual ImageId LoadImage(const std::string& path) = 0;
    virtual ImageId CreateImage(int width, int height, const std::uint8_t* rgba) = 0;
    virtual glm::vec2 ImageSize(ImageId image) const = 0;

    // Text in UTF-8 laid out in `box` with `style`; MeasureText gives the size it
    // takes (wrapWidth 0: no wrapping).
    virtual void DrawText(const std::string& utf8, const Rect& box, const TextStyle& style) = 0;
    virtual glm::vec2 MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) = 0;

    // A 3D object tree (the mesh renderers of `root` and its active descendants,
    // whatever their layer) drawn at this point of the 2D order: a model hosted
    // in the interface. `model` maps the root's local space into the current 2D
    // space: x, y in canvas units (y down), z depth (larger is farther, within
    // +-10000). Lit from the viewer's upper left, no shadows, clipped like other
    // drawing. The main camera does not draw objects hosted this way.
    virtual void DrawObject(SceneObject& root, const glm::mat4& model) {
        (void)root;
        (void)model;
    }
};

// The canvas of the running game (null until a renderer or the null renderer installs one).
Canvas2D* GetCanvas();
void SetCanvas(Canvas2D* canvas);

}  // namespace rt
