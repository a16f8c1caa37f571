/*
 * Turns characters into bitmaps with FreeType, packs them into shared one-channel atlas pages and
 * reports sizes and advances, so text can be drawn as textured quads. Open loads the main face,
 * AddFallback appends more, and Glyph asks the faces in that order. Glyphs are cached by character
 * and pixel size, and line metrics, which come from the main face alone, by pixel size. Open has
 * to succeed before AddFallback can; without an open face, Glyph and Metrics return default
 * values.
 */
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_map>

namespace rt::render {

namespace {
constexpr const char* kFontFile = "DroidSansFallbackFull.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
// The fallback face has CJK but no Latin letters; those come from this one.
constexpr const char* kLatinFile = "DejaVuSans.ttf";
constexpr const char* kSystemLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Also the row stride in bytes when Glyph copies a bitmap, since a coverage page holds one byte
// per pixel.
constexpr int kPageSize = 1024;
// The gap between neighbouring glyphs keeps linear filtering from picking up pixels of the glyph
// next door.
constexpr int kPad = 1;
}  // namespace

struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;                // the main face: metrics, and glyphs no other face has
    std::vector<FT_Face> faces;            // in lookup order
    std::vector<int> sizes;                // pixel size set on each face
    ImageStore* images = nullptr;
    std::unordered_map<std::uint64_t, GlyphInfo> glyphs;
    std::unordered_map<int, FontMetrics> metrics;
    // Atlas shelf packing on the newest page.
    std::vector<ImageId> pages;
    // The next free spot on the newest page, and the tallest glyph in the current row, which
    // decides where the next row starts.
    int penX = kPad, penY = kPad, rowH = 0;

    // Faces belong to the library, so they are released before it. A failed Open may leave either
    // one absent.
    ~Impl() {
        for (FT_Face f : faces) FT_Done_Face(f);
        if (lib) FT_Done_FreeType(lib);
    }

    // A face holds one pixel size at a time, so the last one set is remembered per face. The
    // stored size starts at 0, which makes the first real request reach FreeType.
    void SetSize(std::size_t i, int px) {
        if (sizes[i] == px) return;
        FT_Set_Pixel_Sizes(faces[i], 0, static_cast<FT_UInt>(px));
        sizes[i] = px;
    }

    bool AddFace(const std::string& path) {
        FT_Face f = nullptr;
        if (FT_New_Face(lib, path.c_str(), 0, &f) != 0) return false;
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
        faces.push_back(f);
        sizes.push_back(0);
        return true;
    }

    // Reserves a spot from left to right in rows. With a 20x30 glyph on a fresh page it returns
    // (1, 1) and moves penX to 22; when penX reaches 1010, 1010 + 20 + 1 exceeds 1024, so the next
    // row starts at penY 1 + 30 + 1 = 32. A glyph too large for an empty page is refused before
    // any state changes.
    bool Place(int w, int h, int& x, int& y) {
        if (w + 2 * kPad > kPageSize || h + 2 * kPad > kPageSize) return false;
        if (pages.empty() || penX + w + kPad > kPageSize) {
            penX = kPad;
            penY += rowH + kPad;
            rowH = 0;
        }
        if (pages.empty() || penY + h + kPad > kPageSize) {
            // A new page keeps every glyph handed out so far valid.
            pages.push_back(images->CreateCoverage(kPageSize, kPageSize));
            penX = kPad;
            penY = kPad;
            rowH = 0;
        }
        x = penX;
        y = penY;
        penX += w + kPad;
        rowH = std::max(rowH, h);
        return true;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

// The bundled copy wins over the system one. The error_code overload makes an unreadable path
// count as absent instead of throwing.
bool Font::FindPath(std::string& path, std::string& error) {
    const std::string bundled = Paths::Join(Paths::Join(Paths::Content(), "fonts"), kFontFile);
    std::error_code ec;
    for (const std::string& p : {bundled, std::string(kSystemFont)}) {
        if (std::filesystem::is_regular_file(p, ec)) {
            path = p;
            return true;
        }
    }
    error = Cat("font ", kFontFile, " not found: looked in ", bundled, " and ", kSystemFont,
                " (install the fonts-droid-fallback package)");
    return false;
}

bool Font::FindLatinPath(std::string& path, std::string& error) {
    const std::string bundled = Paths::Join(Paths::Join(Paths::Content(), "fonts"), kLatinFile);
    std::error_code ec;
    for (const std::string& p : {bundled, std::string(kSystemLatin)}) {
        if (std::filesystem::is_regular_file(p, ec)) {
            path = p;
            return true;
        }
    }
    error = Cat("font ", kLatinFile, " not found: looked in ", bundled, " and ", kSystemLatin,
                " (install the fonts-dejavu-core package); Latin letters will show as boxes");
    return false;
}

// Starts from a fresh Impl, so earlier faces, caches and references to cached glyphs are gone even
// if this call fails. The main face is set last, so open() is true only after success.
bool Font::Open(const std::string& path, ImageStore* images, std::string& error) {
    impl_ = std::make_unique<Impl>();
    impl_->images = images;
    if (FT_Init_FreeType(&impl_->lib) != 0) return error = "FreeType could not start", false;
    if (!impl_->AddFace(path)) return error = "cannot open font " + path, false;
    impl_->face = impl_->faces[0];
    return true;
}

bool Font::AddFallback(const std::string& path, std::string& error) {
    if (!impl_->face) return error = "no main font is open", false;
    if (!impl_->AddFace(path)) return error = "cannot open font " + path, false;
    // Characters cached as the "missing" glyph may exist in the new face, so they must be looked
    // up again. References returned by Glyph before this are no longer valid. Metrics stay, as the
    // main face has not changed.
    impl_->glyphs.clear();
    return true;
}

bool Font::open() const { return impl_->face != nullptr; }
int Font::atlasPages() const { return static_cast<int>(impl_->pages.size()); }

const FontMetrics& Font::Metrics(int px) {
    auto it = impl_->metrics.find(px);
    if (it != impl_->metrics.end()) return it->second;
    FontMetrics m;
    if (impl_->face) {
        impl_->SetSize(0, px);
        // FreeType gives these in 1/64 pixel: a value of 1216 becomes 19.0.
        const FT_Size_Metrics& sm = impl_->face->size->metrics;
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
        m.descender = static_cast<float>(sm.descender) / 64.0f;
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    }
    return impl_->metrics.emplace(px, m).first->second;
}

// The reference stays valid while more glyphs are added, because unordered_map does not move its
// elements, but not past AddFallback or Open.
const GlyphInfo& Font::Glyph(std::uint32_t cp, int px) {
    // Size in the upper 32 bits, character in the lower, so the same letter at two sizes gets two
    // entries.
    const std::uint64_t key = (static_cast<std::uint64_t>(px) << 32) | cp;
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return it->second;
    GlyphInfo g;
    Impl& im = *impl_;
    if (im.face) {
        // The first face that has the character draws it; none: the main face's "missing" glyph.
        std::size_t fi = 0;
        FT_UInt index = 0;
        for (std::size_t i = 0; i < im.faces.size() && !index; ++i) {
            index = FT_Get_Char_Index(im.faces[i], cp);
            if (index) fi = i;
        }
        im.SetSize(fi, px);
        FT_Face face = im.faces[fi];
        // Without a store that keeps pixels, only the measurements are taken, so layout still
        // works but no atlas page is used.
        const bool raster = im.images && im.images->keepPixels();
        if (FT_Load_Glyph(face, index, raster ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) == 0) {
            FT_GlyphSlot slot = face->glyph;
            g.advance = static_cast<float>(slot->advance.x) / 64.0f;
            if (raster && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && slot->bitmap.width > 0 &&
                slot->bitmap.rows > 0) {
                const int w = static_cast<int>(slot->bitmap.width), h = static_cast<int>(slot->bitmap.rows);
                int x = 0, y = 0;
                if (im.Place(w, h, x, y)) {
                    // Looked up after Place, which may just have started a new page.
                    Image* page = im.images->Get(im.pages.back());
                    for (int r = 0; r < h; ++r) {
                        const std::uint8_t* src = slot->bitmap.buffer + r * slot->bitmap.pitch;
                        std::uint8_t* dst = page->rgba.data() + static_cast<std::size_t>(y + r) * kPageSize + x;
                        std::copy_n(src, w, dst);
                    }
                    // Only these rows are sent to the GPU at the next upload.
                    page->MarkDirty(y, y + h);
                    g.page = im.pages.back();
                    g.width = w;
                    g.height = h;
                    g.bearingX = static_cast<float>(slot->bitmap_left);
                    g.bearingY = static_cast<float>(slot->bitmap_top);
                    const float inv = 1.0f / static_cast<float>(kPageSize);
                    g.uv0 = {static_cast<float>(x) * inv, static_cast<float>(y) * inv};
                    g.uv1 = {static_cast<float>(x + w) * inv, static_cast<float>(y + h) * inv};
                }
            } else {
                // Blank characters such as the space, and measuring without pixels, end up here:
                // the size comes from the outline and no atlas page is assigned.
                g.width = static_cast<int>(slot->metrics.width / 64);
                g.height = static_cast<int>(slot->metrics.height / 64);
            }
        }
    }
    return im.glyphs.emplace(key, g).first->second;
}

}  // namespace rt::render
