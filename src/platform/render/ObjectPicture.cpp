/*
 * Draws an object tree offscreen at up to four times the asked size per side, then averages it
 * down to smooth RGBA pixels. Draw builds the list, has the renderer fill a large buffer and
 * passes that to Downsample. Beside it stand PNG reading and writing on the same tightly packed
 * four-byte pixels, and a global pointer through which callers reach the current picture drawer.
 */
#include "platform/render/ObjectPicture.h"
#include "platform/render/RendererPictures.h"

#include "platform/render/GLRenderer.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

namespace rt {

namespace {
// Not owned: setting another pointer never deletes the old one.
ObjectPictures* g_pictures = nullptr;
}

ObjectPictures* GetObjectPictures() { return g_pictures; }
void SetObjectPictures(ObjectPictures* pictures) { g_pictures = pictures; }

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The buffer must match the size exactly, since stb is given only a pointer and would read
    // past a short one.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    int n = 0;
    // The final 4 makes stb expand any file to RGBA; n receives the file's own channel count and
    // goes unused.
    stbi_uc* px = stbi_load(path.c_str(), &width, &height, &n, 4);
    if (!px) return false;
    rgba.assign(px, px + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(px);
    return true;
}

namespace render {

namespace {
// Averages s x s blocks into one pixel, weighting colour by coverage so the
// transparent background leaves no dark fringe.
void Downsample(const std::vector<std::uint8_t>& big, int w, int h, int s, std::vector<std::uint8_t>& out) {
    out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    const std::size_t bigRow = static_cast<std::size_t>(w) * static_cast<std::size_t>(s) * 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Sums fit easily: with s at most 4, 16 * 255 * 255 is 1,040,400.
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < s; ++dy) {
                const std::uint8_t* p = big.data() + static_cast<std::size_t>(y * s + dy) * bigRow +
                                        static_cast<std::size_t>(x * s) * 4;
                for (int dx = 0; dx < s; ++dx, p += 4) {
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    a += p[3];
                }
            }
            std::uint8_t* o = out.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            // A fully clear block stays all zero, which also avoids dividing by zero.
            if (a > 0) {
                o[0] = static_cast<std::uint8_t>(r / a);
                o[1] = static_cast<std::uint8_t>(g / a);
                o[2] = static_cast<std::uint8_t>(b / a);
            }
            // Alpha averages over the whole block: one opaque red pixel among three clear ones (s
            // = 2) gives red 65025 / 255 = 255 and alpha 255 / 4 = 63.
            o[3] = static_cast<std::uint8_t>(a / static_cast<unsigned>(s * s));
        }
    }
}
}  // namespace

bool RendererPictures::Draw(SceneObject& root, const PictureView& view, int width, int height,
                            std::vector<std::uint8_t>& rgba, std::string& error) {
    GLRenderer* renderer = renderer_ ? renderer_() : nullptr;
    if (!renderer) return error = "no renderer", false;
    const int s = std::clamp(view.samples, 1, 4);
    // Checked before multiplying by s, so the drawn side is at most 512 * 4 = 2048.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return error = "picture size out of range", false;
    BuildObjectDrawList(list_, root, view, width * s, height * s);
    if (list_.opaque.empty() && list_.blended.empty()) return error = "nothing to draw", false;
    std::vector<std::uint8_t> big;
    if (!renderer->DrawOffscreen(list_, width * s, height * s, big, error)) return false;
    list_.Clear();
    // One sample per pixel is already the final size, so the buffer is moved rather than averaged.
    if (s == 1) {
        rgba = std::move(big);
        return true;
    }
    Downsample(big, width, height, s, rgba);
    return true;
}

}  // namespace render
}  // namespace rt
