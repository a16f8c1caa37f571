#pragma once
// The 2D layer's shared half: transform and clip stacks, quads and triangles
// batched by image and clip, images kept as pixels, and text laid out with
// FreeType. The GL renderer uploads and draws the batches; the null renderer
// drops them, so layout and measurement are the same with and without a GPU.
//
// Internal to the runtime: game code only sees rt::Canvas2D.

#include "platform/core/Canvas2D.h"
#include "platform/core/Object.h"

#include <glm/mat3x3.hpp>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt::render {

struct Image {
    int width = 0;
    int height = 0;
    // RGBA rows, or for a coverage image one byte a pixel (white at that
    // alpha: font pages, a quarter of the memory); empty when pixels are not
    // kept (null renderer).
    std::vector<std::uint8_t> rgba;
    bool coverage = false;
    int bytesPerPixel() const { return coverage ? 1 : 4; }
    // Rows changed since the last upload, [dirtyY0, dirtyY1).
    int dirtyY0 = 0;
    int dirtyY1 = INT_MAX;
    unsigned gpuTexture = 0;  // owned by the GL renderer
    bool clampToEdge = true;
    void MarkDirty(int y0, int y1) {
        if (!dirty()) {
            dirtyY0 = y0;
            dirtyY1 = y1;
        } else {
            dirtyY0 = dirtyY0 < y0 ? dirtyY0 : y0;
            dirtyY1 = dirtyY1 > y1 ? dirtyY1 : y1;
        }
    }
    bool dirty() const { return dirtyY1 > dirtyY0; }
    void ClearDirty() { dirtyY0 = 0, dirtyY1 = 0; }
};

class ImageStore {
public:
    explicit ImageStore(bool keepPixels) : keepPixels_(keepPixels) {}
    bool keepPixels() const { return keepPixels_; }
    ImageId Create(int width, int height, const std::uint8_t* rgba);
    // A white image whose only channel is its alpha, all 0 (clear): one byte a pixel.
    ImageId CreateCoverage(int width, int height);
    // A PNG by file path (cached by path); 0 with a log line when unreadable.
    ImageId Load(const std::string& path);
    Image* Get(ImageId id);
    const Image* Get(ImageId id) const;
    std::vector<std::unique_ptr<Image>>& all() { return images_; }

private:
    ImageId Add(int width, int height, bool coverage, const std::uint8_t* rgba);
    bool keepPixels_;
    std::vector<std::unique_ptr<Image>> images_;  // id = index + 1
    std::map<std::string, ImageId> byPath_;
};

struct GlyphInfo {
    float advance = 0;
    float bearingX = 0, bearingY = 0;  // from the pen position to the bitmap's top-left (y up)
    int width = 0, height = 0;         // bitmap size in pixels
    ImageId page = 0;                  // atlas image; 0: nothing to draw (space, or not rasterised)
    glm::vec2 uv0{0.0f}, uv1{0.0f};
};

struct FontMetrics {
    float ascender = 0;
    float descender = 0;  // negative
    float lineHeight = 0;
};

// One FreeType face with a glyph cache per pixel size, rasterising into atlas
// pages of the image store when it keeps pixels.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The bundled path first, then the system one; false with a message naming both.
    static bool FindPath(std::string& path, std::string& error);
    // The face for Latin letters, which the CJK face lacks: bundled, then system.
    static bool FindLatinPath(std::string& path, std::string& error);
    bool Open(const std::string& path, ImageStore* images, std::string& error);
    // A further face for characters the faces before it do not have.
    bool AddFallback(const std::string& path, std::string& error);
    bool open() const;
    const GlyphInfo& Glyph(std::uint32_t codepoint, int pixelSize);
    const FontMetrics& Metrics(int pixelSize);
    int atlasPages() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct DrawCmd {
    ImageId image = 0;  // -1: a hosted 3D object (models[model])
    int model = -1;
    bool clipped = false;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // pixels, origin top-left
    int first = 0;
    int count = 0;
};

class CanvasBatcher : public Canvas2D {
public:
    // keepPixels: false for the null renderer (images keep only their size).
    explicit CanvasBatcher(bool keepPixels);
    ~CanvasBatcher() override;

    // Opens the font; without one text draws nothing and measures as empty.
    bool InitFont(std::string& error);
    bool InitFont(const std::string& path, std::string& error);
    // Starts a frame of a screen of that size: drops last frame's batches.
    void BeginFrame(int screenWidth, int screenHeight);
    // Whether the batches are ever shown (Canvas2D::shown); true unless set.
    void setShown(bool shown) { shown_ = shown; }
    bool shown() const override { return shown_; }

    void PushTransform(const glm::mat3& m) override;
    void PopTransform() override;
    void PushClip(const Rect& r) override;
    void PopClip() override;
    void FillRect(const Rect& r, const Color& c) override;
    void FillEllipse(const Rect& r, const Color& c) override;
    void DrawImage(ImageId image, const Rect& dst, const Rect& uv, const Color& tint) override;
    void DrawTriangles(ImageId image, const Vertex2D* vertices, int count) override;
    ImageId LoadImage(const std::string& path) override;
    ImageId CreateImage(int width, int height, const std::uint8_t* rgba) override;
    glm::vec2 ImageSize(ImageId image) const override;
    void DrawText(const std::string& utf8, const Rect& box, const TextStyle& style) override;
    glm::vec2 MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) override;
    void DrawObject(SceneObject& root, const glm::mat4& model) override;

    struct HostedModel {
        Ref<SceneObject> root;
        glm::mat4 toPixels;  // root's local space to window pixels
    };
    const std::vector<HostedModel>& models() const { return models_; }
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<DrawCmd>& commands() const { return commands_; }
    ImageStore& images() { return images_; }
    ImageId whiteImage() const { return white_; }
    Font& font() { return font_; }

private:
    struct Clip {
        bool on = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct LaidGlyph {
        const GlyphInfo* glyph;
        std::uint32_t codepoint;
        float x, y;  // pen position: x, baseline y (y down), in raster pixels
    };
    // Lays text out at `pixelSize` into glyphs_ and returns the size in raster pixels.
    glm::vec2 Layout(const std::string& utf8, int pixelSize, float lineSpacing, float wrapWidth, TextAlign align,
                     float boxWidth);
    DrawCmd& Command(ImageId image);
    void Quad(ImageId image, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const Color& c);
    bool ClippedAway() const { return clips_.back().on && (clips_.back().x1 <= clips_.back().x0 || clips_.back().y1 <= clips_.back().y0); }

    ImageStore images_;
    Font font_;
    bool fontOpen_ = false;
    ImageId white_ = 0;
    std::vector<glm::mat3> transforms_;
    std::vector<Clip> clips_;
    std::vector<Vertex2D> vertices_;
    std::vector<DrawCmd> commands_;
    std::vector<HostedModel> models_;
    std::vector<std::uint32_t> codepoints_;
    std::vector<LaidGlyph> glyphs_;
    struct LaidLine {
        std::size_t begin, end;  // glyph indices in glyphs_
        float width;
    };
    std::vector<LaidLine> lines_;
    int screenW_ = 0, screenH_ = 0;
    bool shown_ = true;
};

// Objects drawn inside the interface lately; the main camera leaves them out.
void NoteHosted(SceneObject& root);
bool IsHosted(const SceneObject& object);
void ForgetOldHosted(long long frame);

// UTF-8 to code points; invalid bytes become U+FFFD.
void DecodeUtf8(const std::string& utf8, std::vector<std::uint32_t>& out);

}  // namespace rt::render
