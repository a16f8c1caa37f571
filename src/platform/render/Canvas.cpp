/*
 * Turns 2D drawing calls into one vertex array and an ordered list of draw commands. Shapes go
 * through the top of the transform stack on the CPU and join the last command when image and clip
 * match. Text is decoded, laid out into scratch members and emitted as quads textured from glyph
 * pages, while a 3D object gets a command of its own between the batches. BeginFrame resets the
 * stacks and lists before a frame's drawing; images and the font outlive it. A separate
 * program-wide list records which objects were lately drawn this way.
 */
#include "platform/render/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

namespace rt::render {

// ---- images ---------------------------------------------------------------------------

ImageId ImageStore::Create(int width, int height, const std::uint8_t* rgba) { return Add(width, height, false, rgba); }

ImageId ImageStore::CreateCoverage(int width, int height) { return Add(width, height, true, nullptr); }

ImageId ImageStore::Add(int width, int height, bool coverage, const std::uint8_t* rgba) {
    // The upper bound also caps memory: 8192 x 8192 at four bytes a pixel is 268435456 bytes.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        LogError(Cat("image of size ", width, "x", height, " refused"));
        return 0;
    }
    auto img = std::make_unique<Image>();
    img->width = width;
    img->height = height;
    img->coverage = coverage;
    if (keepPixels_) {
        // The caller's buffer must hold n bytes in tightly packed rows. Without a buffer a colour
        // image starts opaque white and a coverage image fully clear.
        const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * img->bytesPerPixel();
        if (rgba) img->rgba.assign(rgba, rgba + n);
        else img->rgba.assign(n, coverage ? 0 : 255);
    }
    images_.push_back(std::move(img));
    // The id is the index plus one, which leaves 0 free to mean "no image". Taking an entry out of
    // the vector would shift the ids after it.
    return static_cast<ImageId>(images_.size());
}

ImageId ImageStore::Load(const std::string& path) {
    // The key is the path exactly as given, so two spellings of one file are loaded twice. Only
    // successes are stored; a failed path is tried and logged again at each call.
    if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
    ImageId id = 0;
    int w = 0, h = 0, n = 0;
    if (keepPixels_) {
        // The last argument makes stb_image expand the pixels to four channels whatever the file
        // holds, which is the layout Create copies. n only receives the file's own channel count.
        stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (px) {
            id = Create(w, h, px);
            stbi_image_free(px);
        }
    } else if (stbi_info(path.c_str(), &w, &h, &n)) {
        // Headless runs only need the size, for layout.
        id = Create(w, h, nullptr);
    }
    if (!id) LogError(Cat("image ", path, " could not be read: ", stbi_failure_reason() ? stbi_failure_reason() : "?"));
    else byPath_[path] = id;
    return id;
}

Image* ImageStore::Get(ImageId id) {
    if (id <= 0 || static_cast<std::size_t>(id) > images_.size()) return nullptr;
    // Images are held by unique_ptr, so this pointer stays valid when later images make the vector
    // grow.
    return images_[static_cast<std::size_t>(id - 1)].get();
}

const Image* ImageStore::Get(ImageId id) const {
    if (id <= 0 || static_cast<std::size_t>(id) > images_.size()) return nullptr;
    return images_[static_cast<std::size_t>(id - 1)].get();
}

// ---- UTF-8 ----------------------------------------------------------------------------

void DecodeUtf8(const std::string& s, std::vector<std::uint32_t>& out) {
    out.clear();
    // Read as unsigned, because with a signed char the bytes from 0x80 up would be negative and
    // pass the ASCII test below.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        std::uint32_t cp = 0xFFFD;
        int len = 1;
        // The lead byte gives the length and the top bits. For E4 BD A0 the lead leaves 4, then
        // 0x3D gives 0x13D and 0x20 gives U+4F60.
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6) len = 2, cp = c & 0x1F;
        else if ((c >> 4) == 0xE) len = 3, cp = c & 0x0F;
        else if ((c >> 3) == 0x1E) len = 4, cp = c & 0x07;
        else len = 0;
        // Catches a stray continuation byte and a sequence cut off by the end of the string,
        // before the loop below would read past it.
        if (len == 0 || i + static_cast<std::size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding picks up again at the next valid lead byte. A
            // lone E4 BD at the end therefore yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
}

namespace {

bool IsCjk(std::uint32_t c) {
    // The first range takes in the ideographic space and CJK punctuation as well as the letters,
    // so a line may also break next to those.
    return (c >= 0x2E80 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Punctuation that must not begin a line (it stays with the text before it).
bool NoLineStart(std::uint32_t c) {
    // This only withholds a break opportunity. When closing punctuation overflows, the line breaks
    // at an earlier opportunity and the character before the mark moves down with it; with no
    // earlier one, the mark can still start a line.
    switch (c) {
        case 0xFF0C: case 0x3002: case 0xFF01: case 0xFF1F: case 0x3001: case 0xFF1B: case 0xFF1A:
        case 0xFF09: case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x3011: case 0x3015:
        case 0x2026: case 0x00B7: case 0x201D: case 0x2019: case ',': case '.': case '!': case '?':
        case ';': case ':': case ')': case ']': case '}': case '%':
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---- canvas -----------------------------------------------------------------------------

CanvasBatcher::CanvasBatcher(bool keepPixels) : images_(keepPixels) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Plain fills use this texel, so they pass through the same textured batches as pictures and
    // need no separate kind of command.
    white_ = images_.Create(1, 1, white);
    // Puts the base entries on both stacks, which the drawing methods read with back() and no
    // check for empty.
    BeginFrame(0, 0);
}

CanvasBatcher::~CanvasBatcher() = default;

bool CanvasBatcher::InitFont(std::string& error) {
    std::string path;
    if (!Font::FindPath(path, error)) return false;
    if (!InitFont(path, error)) return false;
    std::string latin, why;
    // The fallback face is optional: its failure is logged and the call still succeeds. The
    // overload that takes a path adds no fallback itself.
    if (!Font::FindLatinPath(latin, why) || !font_.AddFallback(latin, why)) LogWarn(why);
    return true;
}

bool CanvasBatcher::InitFont(const std::string& path, std::string& error) {
    // The font gets a pointer to the canvas's own store, so glyph pages share the id space of
    // other images and Quad can draw either. images_ is declared before font_ and so is destroyed
    // after it.
    fontOpen_ = font_.Open(path, &images_, error);
    return fontOpen_;
}

void CanvasBatcher::BeginFrame(int w, int h) {
    screenW_ = w;
    screenH_ = h;
    vertices_.clear();
    commands_.clear();
    models_.clear();
    // One identity transform and one switched-off clip form the base. Pushes left unbalanced in
    // the last frame are dropped here.
    transforms_.assign(1, glm::mat3(1.0f));
    clips_.assign(1, Clip{});
}

// The new matrix goes on the right, so it acts on points first and the enclosing transforms
// follow. After a move by 10 and then a scale by 2, x = 3 lands at 16.
void CanvasBatcher::PushTransform(const glm::mat3& m) { transforms_.push_back(transforms_.back() * m); }

void CanvasBatcher::PopTransform() {
    // The base entry stays, so a surplus pop does nothing instead of leaving back() without an
    // element. PopClip keeps the same rule.
    if (transforms_.size() > 1) transforms_.pop_back();
}

void CanvasBatcher::PushClip(const Rect& r) {
    const glm::mat3& m = transforms_.back();
    glm::vec2 pts[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
    // Starts inside out so that the first corner sets all four sides. The result is the
    // axis-aligned box around the transformed corners, so under a rotation it covers more than the
    // rectangle itself.
    Clip c{true, 1e30f, 1e30f, -1e30f, -1e30f};
    for (auto& p : pts) {
        glm::vec3 q = m * glm::vec3(p, 1.0f);
        c.x0 = std::min(c.x0, q.x), c.y0 = std::min(c.y0, q.y);
        c.x1 = std::max(c.x1, q.x), c.y1 = std::max(c.y1, q.y);
    }
    const Clip& outer = clips_.back();
    // Clips only shrink as they nest. If the two do not overlap, a maximum ends at or below its
    // minimum; ClippedAway then reports true, and clips pushed inside stay empty too.
    if (outer.on) {
        c.x0 = std::max(c.x0, outer.x0), c.y0 = std::max(c.y0, outer.y0);
        c.x1 = std::min(c.x1, outer.x1), c.y1 = std::min(c.y1, outer.y1);
    }
    clips_.push_back(c);
}

void CanvasBatcher::PopClip() {
    if (clips_.size() > 1) clips_.pop_back();
}

DrawCmd& CanvasBatcher::Command(ImageId image) {
    const Clip& c = clips_.back();
    // Rounded outwards so that partly covered pixels are kept: a clip from 10.4 to 20.2 starts at
    // 10 and is 11 wide.
    const int cx = static_cast<int>(std::floor(c.x0)), cy = static_cast<int>(std::floor(c.y0));
    const int cw = static_cast<int>(std::ceil(c.x1)) - cx, ch = static_cast<int>(std::ceil(c.y1)) - cy;
    if (!commands_.empty()) {
        DrawCmd& last = commands_.back();
        // Only the last command is a candidate, since joining an older one would change the
        // drawing order. A hosted object's command carries image -1 and matches no image id, so
        // shapes drawn after it open a new one.
        if (last.image == image && last.clipped == c.on &&
            (!c.on || (last.clipX == cx && last.clipY == cy && last.clipW == cw && last.clipH == ch)))
            return last;
    }
    DrawCmd cmd;
    cmd.image = image;
    cmd.clipped = c.on;
    if (c.on) cmd.clipX = cx, cmd.clipY = cy, cmd.clipW = cw, cmd.clipH = ch;
    // Records where the vertices will start, so callers must get the command before appending, and
    // then raise count by the number they add. The returned reference lasts only until the next
    // command is pushed.
    cmd.first = static_cast<int>(vertices_.size());
    commands_.push_back(cmd);
    return commands_.back();
}

void CanvasBatcher::Quad(ImageId image, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const Color& col) {
    DrawCmd& cmd = Command(image);
    const glm::mat3& m = transforms_.back();
    auto T = [&](float x, float y) { return glm::vec2(m * glm::vec3(x, y, 1.0f)); };
    const Vertex2D a{T(p0.x, p0.y), uv0, col}, b{T(p1.x, p0.y), {uv1.x, uv0.y}, col}, c{T(p1.x, p1.y), uv1, col},
        d{T(p0.x, p1.y), {uv0.x, uv1.y}, col};
    // Two triangles, a-b-c and a-c-d, share the diagonal from p0 to p1. Corners are already
    // transformed, so quads under different transforms can share a command.
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    cmd.count += 6;
}

void CanvasBatcher::FillRect(const Rect& r, const Color& c) {
    if (ClippedAway() || c.a <= 0.0f) return;
    // Both texture corners sit at the centre of the white texel, so the vertex colour alone
    // decides the result.
    Quad(white_, {r.x, r.y}, {r.x + r.w, r.y + r.h}, {0.5f, 0.5f}, {0.5f, 0.5f}, c);
}

void CanvasBatcher::FillEllipse(const Rect& r, const Color& c) {
    if (ClippedAway() || c.a <= 0.0f) return;
    const glm::mat3& m = transforms_.back();
    const glm::vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    // The square root of the determinant is the average scale of the transform, so the segment
    // count follows the size on screen. An ellipse 40 wide at scale 2 has extent 80 and gets 40
    // segments, or 120 vertices.
    const float extent = std::max(r.w, r.h) * std::sqrt(std::abs(glm::determinant(m)));
    const int seg = std::clamp(static_cast<int>(extent * 0.5f), 12, 96);
    DrawCmd& cmd = Command(white_);
    const glm::vec2 mid = glm::vec2(m * glm::vec3(centre, 1.0f));
    glm::vec2 prev = glm::vec2(m * glm::vec3(centre.x + r.w * 0.5f, centre.y, 1.0f));
    // Builds a fan of separate triangles round the centre, each reusing the previous rim point.
    // cmd stays valid throughout because only vertices_ grows here.
    for (int i = 1; i <= seg; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(seg);
        glm::vec2 p = glm::vec2(m * glm::vec3(centre.x + std::cos(a) * r.w * 0.5f, centre.y + std::sin(a) * r.h * 0.5f, 1.0f));
        vertices_.insert(vertices_.end(), {Vertex2D{mid, {0.5f, 0.5f}, c}, Vertex2D{prev, {0.5f, 0.5f}, c},
                                           Vertex2D{p, {0.5f, 0.5f}, c}});
        cmd.count += 3;
        prev = p;
    }
}

void CanvasBatcher::DrawImage(ImageId image, const Rect& dst, const Rect& uv, const Color& tint) {
    if (ClippedAway() || tint.a <= 0.0f) return;
    // An unknown id, 0 included, draws nothing here, whereas DrawTriangles takes 0 as a request
    // for plain colour.
    if (!images_.Get(image)) return;
    Quad(image, {dst.x, dst.y}, {dst.x + dst.w, dst.y + dst.h}, {uv.x, uv.y}, {uv.x + uv.w, uv.y + uv.h}, tint);
}

void CanvasBatcher::DrawTriangles(ImageId image, const Vertex2D* v, int count) {
    if (ClippedAway() || !v || count < 3) return;
    if (image != 0 && !images_.Get(image)) return;
    // Drops an incomplete last triangle, so 8 vertices become 6 and the next shape in the batch
    // still starts on a triangle boundary.
    count -= count % 3;
    DrawCmd& cmd = Command(image ? image : white_);
    const glm::mat3& m = transforms_.back();
    for (int i = 0; i < count; ++i) {
        Vertex2D t = v[i];
        t.pos = glm::vec2(m * glm::vec3(t.pos, 1.0f));
        if (image == 0) t.uv = {0.5f, 0.5f};
        vertices_.push_back(t);
    }
    cmd.count += count;
}

ImageId CanvasBatcher::LoadImage(const std::string& path) { return images_.Load(path); }

ImageId CanvasBatcher::CreateImage(int width, int height, const std::uint8_t* rgba) {
    return images_.Create(width, height, rgba);
}

glm::vec2 CanvasBatcher::ImageSize(ImageId image) const {
    const Image* img = images_.Get(image);
    return img ? glm::vec2(static_cast<float>(img->width), static_cast<float>(img->height)) : glm::vec2(0.0f);
}

// ---- hosted 3D objects --------------------------------------------------------------------

namespace {
struct Hosted {
    Ref<SceneObject> root;
    long long frame;
};
// One list serves every canvas in the program. It is created on first use, so it does not depend
// on the order in which statics are initialised.
std::vector<Hosted>& HostedList() {
    static std::vector<Hosted> v;
    return v;
}
}  // namespace

void NoteHosted(SceneObject& root) {
    auto& v = HostedList();
    for (Hosted& h : v) {
        // A root appears once; drawing it again only renews its frame number, which keeps
        // ForgetOldHosted from dropping it.
        if (h.root.Get() == &root) {
            h.frame = Time::frameCount();
            return;
        }
    }
    v.push_back({Ref<SceneObject>(&root), Time::frameCount()});
}

bool IsHosted(const SceneObject& object) {
    const auto& v = HostedList();
    if (v.empty()) return false;
    // Climbs from the object through its parents, so anything below a hosted root counts as
    // hosted, not just the root.
    for (const SceneObject* o = &object; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        for (const Hosted& h : v)
            if (h.root.Get() == o) return true;
    return false;
}

// An object noted in frame 10 is kept through frame 12 and dropped in 13, unless it is drawn
// again. Entries whose reference tests empty go at once.
void ForgetOldHosted(long long frame) {
    // A model the interface stopped showing goes back to the world after a frame.
    std::erase_if(HostedList(), [frame](const Hosted& h) { return !h.root || h.frame + 2 < frame; });
}

void CanvasBatcher::DrawObject(SceneObject& root, const glm::mat4& model) {
    // Noted before the clip test, so an object scrolled out of its clip still counts as part of
    // the interface and does not turn up in the world.
    NoteHosted(root);
    if (ClippedAway()) return;
    const glm::mat3& t = transforms_.back();
    // The 2D transform, lifted to act on x and y of 3D points.
    glm::mat4 lift(1.0f);
    // glm matrices are stored by column: the two axis columns keep their places and the 2D
    // translation moves from column 2 to column 3. Depth passes through unchanged.
    lift[0] = glm::vec4(t[0].x, t[0].y, 0, 0);
    lift[1] = glm::vec4(t[1].x, t[1].y, 0, 0);
    lift[3] = glm::vec4(t[2].x, t[2].y, 0, 1);
    models_.push_back({Ref<SceneObject>(&root), lift * model});
    const Clip& c = clips_.back();
    DrawCmd cmd;
    cmd.image = -1;
    // Objects are never merged: each has its own command, with count left at 0 and an index into
    // models_ in place of vertices.
    cmd.model = static_cast<int>(models_.size() - 1);
    cmd.clipped = c.on;
    if (c.on) {
        cmd.clipX = static_cast<int>(std::floor(c.x0));
        cmd.clipY = static_cast<int>(std::floor(c.y0));
        cmd.clipW = static_cast<int>(std::ceil(c.x1)) - cmd.clipX;
        cmd.clipH = static_cast<int>(std::ceil(c.y1)) - cmd.clipY;
    }
    cmd.first = static_cast<int>(vertices_.size());
    commands_.push_back(cmd);
}

// ---- text ---------------------------------------------------------------------------------

glm::vec2 CanvasBatcher::Layout(const std::string& utf8, int px, float lineSpacing, float wrapWidth, TextAlign align,
                                float boxWidth) {
    // Cleared before the font check, so with no font DrawText finds no glyphs instead of those of
    // the previous text.
    glyphs_.clear();
    if (!fontOpen_) return {0.0f, 0.0f};
    DecodeUtf8(utf8, codepoints_);
    const FontMetrics& fm = font_.Metrics(px);
    const float lineH = std::round(fm.lineHeight * lineSpacing);
    const std::size_t n = codepoints_.size();

    // The lines live in a member, so laying text out allocates nothing once warm.
    std::vector<LaidLine>& lines = lines_;
    lines.clear();
    float x = 0.0f;
    std::size_t lineBegin = 0;
    // Last break opportunity on this line: glyphs before `breakAt` stay, width there.
    std::size_t breakAt = 0;
    float breakWidth = 0.0f;
    std::size_t resumeAt = 0;  // first glyph of the next line after breaking there
    bool haveBreak = false;
    bool wrapped = false;  // the current line began at a wrap, not at a newline
    float lineWidth = 0.0f;  // without trailing spaces

    // Closes the line at end and starts the next at glyph index next. Glyphs already placed beyond
    // the break slide left to begin at 0. With advances of 10 and a wrap at 50, "aaa bbb"
    // overflows at the second b: the first line is 30 wide, the first b moves from 40 to 0, and
    // the pen goes from 50 to 10.
    auto newLine = [&](std::size_t end, float width, std::size_t next) {
        lines.push_back({lineBegin, end, width});
        // Shift the glyphs that move to the next line.
        float shift = next < glyphs_.size() ? glyphs_[next].x : x;
        for (std::size_t k = next; k < glyphs_.size(); ++k) glyphs_[k].x -= shift;
        x -= shift;
        lineBegin = next;
        haveBreak = false;
        lineWidth = 0.0f;
        for (std::size_t k = next; k < glyphs_.size(); ++k)
            lineWidth = std::max(lineWidth, glyphs_[k].x + glyphs_[k].glyph->advance);
    };

    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t cp = codepoints_[i];
        if (cp == '\n') {
            // The glyph count serves as both end and start, so nothing moves down and the pen
            // returns to 0. A newline at the very end therefore still adds an empty line to the
            // height.
            newLine(glyphs_.size(), lineWidth, glyphs_.size());
            wrapped = false;
            continue;
        }
        if (cp == '\r') continue;
        const GlyphInfo& g = font_.Glyph(cp == '\t' ? ' ' : cp, px);
        const bool space = cp == ' ' || cp == '\t' || cp == 0x3000;
        const bool cjk = IsCjk(cp);
        // A break is allowed before a CJK character (unless it is closing punctuation)
        // and before any character that follows a space or a CJK character.
        if (glyphs_.size() > lineBegin && !space && !NoLineStart(cp)) {
            const std::uint32_t prev = codepoints_[i - 1];
            if (cjk || prev == ' ' || prev == '\t' || IsCjk(prev)) {
                // Later opportunities overwrite earlier ones, so a line is filled as far as it can
                // be. This comes before the overflow test so that the current character can itself
                // be the one that moves down.
                haveBreak = true;
                breakAt = glyphs_.size();
                resumeAt = glyphs_.size();
                breakWidth = lineWidth;
            }
        }
        // Spaces never cause a wrap and may hang past the edge. Requiring a glyph on the line lets
        // a character wider than the wrap width stand alone instead of producing empty lines. With
        // no break opportunity, a long word is cut just before the character that overflows.
        if (wrapWidth > 0.0f && !space && glyphs_.size() > lineBegin && x + g.advance > wrapWidth) {
            if (haveBreak) newLine(breakAt, breakWidth, resumeAt);
            else newLine(glyphs_.size(), lineWidth, glyphs_.size());
            wrapped = true;
        }
        if (space && wrapped && glyphs_.size() == lineBegin) {
            // A wrapped line does not start with the space it was broken at.
            continue;
        }
        // Keeps a pointer into the font's cache, so that entry must stay in place while glyphs_ is
        // in use. The code point is stored as well because DrawText may look the glyph up again at
        // another size.
        glyphs_.push_back({&g, cp == '\t' ? ' ' : cp, x, 0.0f});
        x += g.advance;
        // Spaces move the pen but not the width, so trailing ones do not push centred or
        // right-aligned text aside.
        if (!space) lineWidth = x;
    }
    lines.push_back({lineBegin, glyphs_.size(), lineWidth});

    float maxW = 0.0f;
    for (const LaidLine& l : lines) maxW = std::max(maxW, l.width);
    const float alignWidth = boxWidth > 0.0f ? boxWidth : maxW;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const LaidLine& l = lines[li];
        float dx = 0.0f;
        if (align == TextAlign::Center) dx = std::round((alignWidth - l.width) * 0.5f);
        else if (align == TextAlign::Right) dx = alignWidth - l.width;
        const float baseline = std::round(fm.ascender) + lineH * static_cast<float>(li);
        for (std::size_t k = l.begin; k < l.end; ++k) {
            glyphs_[k].x += dx;
            glyphs_[k].y = baseline;
        }
    }
    // Glyphs dropped by a break (spaces between begin/end ranges) are simply not in any line.
    std::vector<LaidGlyph> kept;
    if (lines.size() > 1) {
        kept.reserve(glyphs_.size());
        for (const LaidLine& l : lines)
            for (std::size_t k = l.begin; k < l.end; ++k) kept.push_back(glyphs_[k]);
        glyphs_.swap(kept);
    }
    // Spacing counts only between baselines; a single line is as tall as ascender to descender.
    // With a line height of 20, ascender 15 and descender -5, two lines measure 40.
    const float height = lineH * static_cast<float>(lines.size() - 1) + std::round(fm.ascender - fm.descender);
    return {maxW, height};
}

glm::vec2 CanvasBatcher::MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    if (utf8.empty()) return {0.0f, 0.0f};
    const int px = std::clamp(static_cast<int>(std::lround(style.size)), 1, 512);
    // Glyphs come in whole pixel sizes, so k carries the remainder. Size 12.4 is laid out at 12,
    // the wrap width is divided by 1.033 and the result multiplied by it.
    const float k = style.size / static_cast<float>(px);
    glm::vec2 s = Layout(utf8, px, style.lineSpacing, wrapWidth > 0.0f ? wrapWidth / k : 0.0f, TextAlign::Left, 0.0f);
    return s * k;
}

void CanvasBatcher::DrawText(const std::string& utf8, const Rect& box, const TextStyle& style) {
    if (utf8.empty() || ClippedAway() || style.color.a <= 0.0f) return;
    // Layout happens at the nominal size, exactly as MeasureText does, so a box
    // sized from a measurement always holds its text; the glyphs are rasterised
    // at the size the text has on screen, so scaled interfaces stay sharp.
    const glm::mat3& m = transforms_.back();
    const float scale = std::max(1e-3f, std::sqrt(std::abs(glm::determinant(glm::mat2(m)))));
    const int layoutPx = std::clamp(static_cast<int>(std::lround(style.size)), 1, 512);
    // At size 16 under a scale of 2, layout runs at 16 and glyphs are rasterised at 32. unit is
    // then 0.5, so a bitmap 20 pixels wide covers 10 box units and 20 screen pixels.
    const int rasterPx = std::clamp(static_cast<int>(std::lround(style.size * scale)), 1, 512);
    const float k = style.size / static_cast<float>(layoutPx);     // layout pixels -> box units
    const float unit = style.size / static_cast<float>(rasterPx);  // bitmap pixels -> box units
    const float boxW = box.w / k;
    glm::vec2 size = Layout(utf8, layoutPx, style.lineSpacing, style.wrap ? boxW : 0.0f, style.align, box.w > 0 ? boxW : 0.0f);
    float top = 0.0f;
    const float boxH = box.h / k;
    // Text taller than the box gets a negative offset: a height of 40 in a box of 20 starts at -10
    // and spills out evenly above and below.
    if (style.valign == TextVAlign::Middle) top = std::round((boxH - size.y) * 0.5f);
    else if (style.valign == TextVAlign::Bottom) top = boxH - size.y;
    if (rasterPx != layoutPx) {
        // Only the bitmap is exchanged. Pen positions keep the layout size's advances, so line
        // breaks stay the same at any scale.
        for (LaidGlyph& lg : glyphs_) lg.glyph = &font_.Glyph(lg.codepoint, rasterPx);
    }
    auto emit = [&](float ox, float oy, const Color& c) {
        for (const LaidGlyph& lg : glyphs_) {
            const GlyphInfo& g = *lg.glyph;
            if (!g.page) continue;
            const float x0 = box.x + lg.x * k + g.bearingX * unit + ox;
            // The font measures bearingY upwards while canvas y runs down, hence the subtraction.
            const float y0 = box.y + (top + lg.y) * k - g.bearingY * unit + oy;
            Quad(g.page, {x0, y0}, {x0 + static_cast<float>(g.width) * unit, y0 + static_cast<float>(g.height) * unit},
                 g.uv0, g.uv1, c);
        }
    };
    // Eight shifted copies go in ahead of the text, so the fill lies over them. The diagonal
    // factor keeps all eight at the same distance: for an outline of 2, the diagonal steps are
    // about 1.41 each way.
    if (style.outline > 0.0f && style.outlineColor.a > 0.0f) {
        const float o = style.outline;
        const float d = o * 0.7071f;
        const glm::vec2 offs[8] = {{o, 0}, {-o, 0}, {0, o}, {0, -o}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (const auto& off : offs) emit(off.x, off.y, style.outlineColor);
    }
    emit(0.0f, 0.0f, style.color);
}

}  // namespace rt::render
