// icongen: draws the game's icons and interface shapes as PNG files at build
// time. Every icon name the configuration document uses (hero, skin, skill,
// item, box, mall, rank tier, achievement, talent, avatar) plus the names the
// code asks for (coins, diamonds, roguelike upgrades, kill streaks) gets a
// picture of its own: a shape per family, a colour and a mark per member.
//
//   icongen --config content/config/config.json --out build/generated
//
// Writes <out>/icons/<name>.png (128 x 128) and <out>/ui/<shape>.png, then
// <out>/icons/.stamp.

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 1 and alpha is straight, not premultiplied: r, g and b keep their full
// strength however transparent the pixel is. Blend and Write both rely on that.
struct RGBA {
    float r, g, b, a;
};

// The hue is a fraction of a turn, not degrees, and is wrapped first, so callers can pass an
// ever-growing value such as n * 0.137. Mall's 0.95 + 0.11 for n = 1 becomes 0.06. A tiny negative
// hue can round up to exactly 1.0, giving i = 6; the % 6 brings that back to the red sector.
RGBA Hsv(float h, float s, float v, float a = 1.0f) {
    h = std::fmod(h, 1.0f);
    if (h < 0) h += 1.0f;
    float i = std::floor(h * 6.0f), f = h * 6.0f - i;
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0: return {v, t, p, a};
        case 1: return {q, v, p, a};
        case 2: return {p, v, t, a};
        case 3: return {p, q, v, a};
        case 4: return {t, p, v, a};
        default: return {v, p, q, a};
    }
}

RGBA Shade(RGBA c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// 32-bit FNV-1a, relying on unsigned wrap-around. Unlike std::hash its result is fixed by the
// algorithm, so a name keeps its crest, colour and shape across platforms and builds. Changing it
// would redraw those pictures.
std::uint32_t Hash(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A float RGBA image with shapes given as signed distances (negative inside),
// antialiased over one pixel.
class Img {
public:
    // Starts fully transparent, so whatever no shape covers stays see-through in the PNG.
    Img(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), RGBA{0, 0, 0, 0}) {}
    int w() const { return w_; }
    int h() const { return h_; }

    // Shapes are layered in call order, later ones over earlier ones. The function is sampled at
    // pixel centres, and 0.5 - d turns distance into coverage: d = -0.5 or less is fully painted,
    // d = 0 on the outline is half, d = 0.5 or more is untouched. This holds only if distances are
    // in pixels; a scaled function would blur or harden the edge.
    void Fill(const std::function<float(float, float)>& sdf, RGBA c) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cov > 0) Blend(x, y, c, cov);
            }
        }
    }
    // Like Fill, with the colour chosen per pixel (gradients).
    void Paint(const std::function<float(float, float)>& sdf, const std::function<RGBA(float, float)>& colour) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                float cov = std::clamp(0.5f - sdf(fx, fy), 0.0f, 1.0f);
                if (cov > 0) Blend(x, y, colour(fx, fy), cov);
            }
        }
    }
    // Source-over blending for straight alpha. The weighted colours are divided by the new alpha,
    // so painting on an empty pixel keeps the pure colour and leaves no dark fringe on soft edges.
    // For example, white at alpha 0.3 over an opaque channel of 0.5 gives 0.3 + 0.5 * 0.7 = 0.65
    // with alpha 1.
    void Blend(int x, int y, RGBA c, float cov) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        RGBA& d = px_[static_cast<std::size_t>(y * w_ + x)];
        float a = c.a * cov;
        float outA = a + d.a * (1 - a);
        // Empty paint on an empty pixel would otherwise divide by zero below.
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }
    // ASCII text with the tiny built-in font, centred on (cx, cy), `scale` pixels per font pixel.
    void Text(const std::string& s, float cx, float cy, float scale, RGBA c) {
        // One quad takes 64 bytes, so this holds 937 of them. Being static, it keeps 60 KB off the
        // stack but is shared between calls, so Text must not run on two threads at once.
        static char buf[60000];
        // Quads are laid out from (0, 0) in font pixels; scaling and centring happen below. The
        // null colour is fine because the colour stored in the vertices is never read here.
        int quads = stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buf, sizeof buf);
        float tw = static_cast<float>(stb_easy_font_width(const_cast<char*>(s.c_str()))) * scale;
        float th = 7.0f * scale;
        float ox = cx - tw * 0.5f, oy = cy - th * 0.5f;
        const float* v = reinterpret_cast<const float*>(buf);
        for (int q = 0; q < quads; ++q) {
            const float* p = v + q * 16;  // 4 vertices of x, y, z, colour
            // A vertex is 16 bytes, or four floats, so p[0] and p[1] are the first corner and p[8]
            // and p[9] the third, diagonally opposite. Those two are enough for an upright
            // rectangle.
            float x0 = p[0] * scale + ox, y0 = p[1] * scale + oy;
            float x1 = p[8] * scale + ox, y1 = p[9] * scale + oy;
            // A dark edge keeps the mark readable on any background.
            Rect(x0 - scale * 0.4f, y0 - scale * 0.4f, x1 + scale * 0.4f, y1 + scale * 0.4f, {0, 0, 0, 0.55f * c.a});
        }
        // A second pass, after the dark edges are down: in a single loop the edge of one stroke
        // would be painted over the face of its neighbour.
        for (int q = 0; q < quads; ++q) {
            const float* p = v + q * 16;
            Rect(p[0] * scale + ox, p[1] * scale + oy, p[8] * scale + ox, p[9] * scale + oy, c);
        }
    }
    void Rect(float x0, float y0, float x1, float y1, RGBA c) {
        // The largest of the four side distances is negative only between all four sides. Outside
        // a corner it is less than the true distance, which keeps the corners square.
        Fill([=](float x, float y) { return std::max(std::max(x0 - x, x - x1), std::max(y0 - y, y - y1)); }, c);
    }
    // Converts to 8-bit RGBA, clamping first so that a channel outside 0 to 1 cannot wrap around
    // in the byte. The alpha stays straight, as PNG stores it. The folder must exist already;
    // false means the file could not be written.
    bool Write(const std::string& path) const {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w_ * h_ * 4));
        for (std::size_t i = 0; i < px_.size(); ++i) {
            const RGBA& p = px_[i];
            out[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(std::clamp(p.r, 0.0f, 1.0f) * 255));
            out[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(p.g, 0.0f, 1.0f) * 255));
            out[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(p.b, 0.0f, 1.0f) * 255));
            out[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255));
        }
        return stbi_write_png(path.c_str(), w_, h_, 4, out.data(), w_ * 4) != 0;
    }

private:
    int w_, h_;
    std::vector<RGBA> px_;
};

// ---- distance functions -----------------------------------------------------------

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Shrinks the box by r on each side, measures the distance to that smaller box, then subtracts r
// to grow it back with round corners. The hypot term counts outside the smaller box and the min
// term inside it. r should not exceed half the shorter side; at exactly half, the short ends
// become semicircles.
float RoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

using Pts = std::vector<std::pair<float, float>>;

// Finds the distance to the nearest edge, then its sign by counting how many edges a ray from the
// point crosses: an odd count means inside. Points may run either way round, and concave outlines
// such as stars work. With no points the distance stays at 1e30, so nothing is painted.
float Polygon(float x, float y, const Pts& p) {
    float d = 1e30f;
    bool inside = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        auto [xi, yi] = p[i];
        auto [xj, yj] = p[j];
        float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
        // The projection onto the edge, held to 0..1 so that a point beyond an end is measured to
        // the corner and not to the endless line.
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
        // Treating one end as strictly above and the other as not counts a corner shared by two
        // edges once. The test also guarantees yi and yj differ, so the division cannot be by
        // zero.
        if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
    }
    return inside ? -d : d;
}

// Alternates between the outer radius r1 and the inner radius r2, giving 2n points. The last term,
// minus a quarter turn, puts the first tip at the top, because y grows downwards. With n = 5 the
// points are 36 degrees apart.
Pts Star(float cx, float cy, float r1, float r2, int n, float rot = 0) {
    Pts p;
    for (int i = 0; i < n * 2; ++i) {
        float a = rot + static_cast<float>(i) * 3.14159265f / static_cast<float>(n) - 1.5707963f;
        float r = i % 2 ? r2 : r1;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// The first corner is at the top when rot is 0, which is in radians.
Pts RegularPoly(float cx, float cy, float r, int n, float rot = 0) {
    Pts p;
    for (int i = 0; i < n; ++i) {
        float a = rot + static_cast<float>(i) * 6.2831853f / static_cast<float>(n) - 1.5707963f;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// s is half the width. The outline reaches 1.1 s above the centre and 1.15 s below it, so s = 46
// around y = 62 spans roughly 11 to 115 and still fits the icon with a rim.
Pts Shield(float cx, float cy, float s) {
    return {{cx - s, cy - s * 0.9f}, {cx, cy - s * 1.1f}, {cx + s, cy - s * 0.9f}, {cx + s, cy + s * 0.1f},
            {cx, cy + s * 1.15f}, {cx - s, cy + s * 0.1f}};
}

// Reads the digits at the very end: "Kalto_skin02" gives 2. A name without them gives 0, the same
// as one ending in "0", so drawing code has to cope with 0.
int TrailingNumber(const std::string& s) {
    std::size_t i = s.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
    if (i == s.size()) return 0;
    return std::atoi(s.c_str() + i);
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The hero a name mentions (Kalto_skin02 → Kalto), for a shared hero colour.
std::string HeroOf(const std::string& name) {
    // The list order decides if a name holds two heroes. A hero added here also needs a hue in
    // HeroHue, or it falls back to 0.
    static const char* kHeroes[] = {"Kalto", "Tevrin", "Misola", "Garrak", "Ombrel"};
    for (const char* h : kHeroes) {
        if (name.find(h) != std::string::npos) return h;
    }
    return {};
}

float HeroHue(const std::string& hero) {
    if (hero == "Kalto") return 0.02f;
    if (hero == "Tevrin") return 0.33f;
    if (hero == "Misola") return 0.78f;
    if (hero == "Garrak") return 0.09f;
    if (hero == "Ombrel") return 0.58f;
    return 0.0f;
}

// Drawing functions mix offsets from C with plain pixel positions, such as 44 or 95, so changing
// the size alone would pull their parts apart.
constexpr int kSize = 128;
constexpr float C = kSize * 0.5f;

// The outer shape starts 4 pixels in and the inner one 9, which leaves a darker rim 5 pixels wide.
void Backdrop(Img& im, RGBA c) {
    im.Fill([](float x, float y) { return RoundRect(x, y, 4, 4, kSize - 4, kSize - 4, 22); }, Shade(c, 0.55f));
    im.Fill([](float x, float y) { return RoundRect(x, y, 9, 9, kSize - 9, kSize - 9, 18); }, c);
}

void Coin(Img& im) {
    RGBA gold{0.98f, 0.78f, 0.18f, 1}, dark{0.72f, 0.48f, 0.05f, 1};
    im.Fill([](float x, float y) { return Circle(x, y, C, C, 56); }, dark);
    // The face is 3 pixels higher than the dark disc, so the rim is 1 pixel at the top and 7 at
    // the bottom, which reads as thickness.
    im.Fill([](float x, float y) { return Circle(x, y, C, C - 3, 52); }, gold);
    // Taking the absolute distance and subtracting 3 turns a disc into a ring: radius 40 becomes a
    // band from 37 to 43. The same trick draws the other rings here.
    im.Fill([](float x, float y) { return std::abs(Circle(x, y, C, C - 3, 40)) - 3; }, dark);
    im.Fill([](float x, float y) { return RoundRect(x, y, C - 13, C - 16, C + 13, C + 10, 3); }, dark);
    im.Fill([](float x, float y) { return Circle(x, y, C - 22, C - 28, 8); }, RGBA{1, 1, 1, 0.55f});
}

void Diamond(Img& im) {
    RGBA blue{0.35f, 0.78f, 1.0f, 1}, deep{0.12f, 0.42f, 0.85f, 1};
    Pts outer = {{C - 50, C - 14}, {C - 26, C - 42}, {C + 26, C - 42}, {C + 50, C - 14}, {C, C + 50}};
    // Subtracting from a distance grows a shape and adding shrinks it, so one outline gives both
    // layers: 2 pixels out for the rim, 2 in for the face.
    im.Fill([&](float x, float y) { return Polygon(x, y, outer) - 2; }, deep);
    im.Fill([&](float x, float y) { return Polygon(x, y, outer) + 2; }, blue);
    Pts top = {{C - 26, C - 42}, {C + 26, C - 42}, {C + 14, C - 14}, {C - 14, C - 14}};
    im.Fill([&](float x, float y) { return Polygon(x, y, top); }, RGBA{0.75f, 0.94f, 1, 1});
    Pts facet = {{C - 14, C - 14}, {C + 14, C - 14}, {C, C + 50}};
    im.Fill([&](float x, float y) { return Polygon(x, y, facet); }, RGBA{0.55f, 0.88f, 1, 1});
}

void Avatar(Img& im, int n) {
    // The background, hair and shirt hues step by different amounts per n, so neighbouring avatars
    // differ in several ways at once. Hsv wraps the hues.
    RGBA bg = Hsv(static_cast<float>(n) * 0.137f + 0.05f, 0.45f, 0.85f);
    RGBA skin{0.98f, 0.86f, 0.72f, 1};
    RGBA hair = Hsv(static_cast<float>(n) * 0.29f, 0.6f, 0.35f + 0.1f * static_cast<float>(n % 3));
    im.Fill([](float x, float y) { return Circle(x, y, C, C, 60); }, Shade(bg, 0.6f));
    im.Fill([](float x, float y) { return Circle(x, y, C, C, 56); }, bg);
    RGBA shirt = Hsv(static_cast<float>(n) * 0.37f + 0.5f, 0.7f, 0.75f);
    // The larger of two distances is the overlap of the shapes. It cuts the shoulders, a circle
    // centred below the icon, to the round background.
    im.Fill([](float x, float y) { return std::max(Circle(x, y, C, C + 70, 46), Circle(x, y, C, C, 56)); }, shirt);
    im.Fill([](float x, float y) { return Circle(x, y, C, C - 6, 24); }, skin);
    int style = n % 4;
    im.Fill([=](float x, float y) {
        float cap = Circle(x, y, C, C - 12, 26);
        // The hair is the part of the cap above a cut line, and the style moves that line: level
        // at y = 50, slanted, level at y = 46, or lower towards the sides.
        float cut = style == 0 ? (y - (C - 14)) : style == 1 ? (y - (C - 8) + (x - C) * 0.4f)
                  : style == 2 ? (y - (C - 18)) : (y - (C - 10) - std::abs(x - C) * 0.3f);
        return std::max(cap, cut);
    }, hair);
    // Eyes come after the hair: in style 1 the slanted cut reaches about y = 59.6 at the left eye,
    // which starts at 57 and would be partly hidden.
    im.Fill([](float x, float y) { return Circle(x, y, C - 9, C - 4, 3); }, RGBA{0.15f, 0.1f, 0.1f, 1});
    im.Fill([](float x, float y) { return Circle(x, y, C + 9, C - 4, 3); }, RGBA{0.15f, 0.1f, 0.1f, 1});
}

void Hero(Img& im, const std::string& hero, int skin, bool frameOnly) {
    RGBA c = Hsv(HeroHue(hero), 0.65f, 0.8f);
    Backdrop(im, Shade(c, 0.8f));
    // A helmeted head: each hero its own crest.
    RGBA metal = Shade(c, 1.25f);
    im.Fill([](float x, float y) { return Circle(x, y, C, C + 4, 34); }, metal);
    im.Fill([](float x, float y) { return RoundRect(x, y, C - 22, C - 2, C + 22, C + 10, 4); }, RGBA{0.12f, 0.12f, 0.15f, 1});
    // The crest follows from the name alone and there are three of them, so heroes can share one;
    // the hue then tells them apart.
    std::uint32_t h = Hash(hero);
    int crest = static_cast<int>(h % 3);
    if (crest == 0) im.Fill([](float x, float y) { return Polygon(x, y, {{C - 6, C - 28}, {C + 6, C - 28}, {C, C - 56}}); }, RGBA{1, 0.9f, 0.3f, 1});
    if (crest == 1) {
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 30, C - 10}, {C - 20, C - 24}, {C - 44, C - 44}}); }, RGBA{1, 1, 1, 1});
        im.Fill([](float x, float y) { return Polygon(x, y, {{C + 30, C - 10}, {C + 20, C - 24}, {C + 44, C - 44}}); }, RGBA{1, 1, 1, 1});
    }
    if (crest == 2) im.Fill([](float x, float y) { return RoundRect(x, y, C - 5, C - 52, C + 5, C - 26, 4); }, RGBA{0.95f, 0.3f, 0.3f, 1});
    if (!frameOnly && skin > 0) {
        // Skins: stars along the bottom edge, one per skin number.
        for (int i = 0; i < skin; ++i) {
            // Centres the row whatever its length: three stars sit at -22, 0 and +22 from the
            // middle, two at -11 and +11.
            float sx = C + (static_cast<float>(i) - static_cast<float>(skin - 1) * 0.5f) * 22.0f;
            Pts s = Star(sx, kSize - 22, 10, 4.5f, 5);
            im.Fill([&](float x, float y) { return Polygon(x, y, s); }, RGBA{1, 0.85f, 0.2f, 1});
        }
    }
}

void Skill(Img& im, const std::string& hero, int n) {
    // Each skill number shifts the hero's hue slightly, so a hero's skills look related but not
    // identical.
    RGBA c = Hsv(HeroHue(hero) + 0.05f * static_cast<float>(n), 0.7f, 0.7f);
    Backdrop(im, c);
    RGBA w{1, 1, 1, 0.95f};
    if (n == 1) {  // a dash: two chevrons
        for (int k = 0; k < 2; ++k) {
            // Gives offsets of -14 and +12, two equal chevrons 26 pixels apart.
            float o = static_cast<float>(k) * 26.0f - 14.0f;
            im.Fill([=](float x, float y) {
                return Polygon(x, y, {{C - 20 + o, C - 30}, {C + 4 + o, C}, {C - 20 + o, C + 30}, {C - 8 + o, C + 30},
                                      {C + 16 + o, C}, {C - 8 + o, C - 30}});
            }, w);
        }
    } else if (n == 2) {  // a throw: a long diamond
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 40, C + 30}, {C + 40, C - 30}, {C + 30, C - 38}, {C + 46, C - 44}, {C + 38, C - 26}, {C - 32, C + 38}}); }, w);
    } else {  // an area: a ring with a burst
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, C, C, 34)) - 6; }, w);
        Pts s = Star(C, C, 20, 8, 6);
        im.Fill([&](float x, float y) { return Polygon(x, y, s); }, w);
    }
}

// Uses the hero's hue and the same star spacing as Hero, so a fragment can be matched to its skin.
// A skin of 0 draws a bare shard.
void Fragment(Img& im, const std::string& hero, int skin) {
    RGBA c = Hsv(HeroHue(hero), 0.6f, 0.85f);
    Pts shard = {{C - 10, C - 50}, {C + 38, C - 20}, {C + 24, C + 44}, {C - 30, C + 36}, {C - 42, C - 8}};
    im.Fill([&](float x, float y) { return Polygon(x, y, shard) - 3; }, Shade(c, 0.5f));
    im.Fill([&](float x, float y) { return Polygon(x, y, shard) + 1; }, c);
    im.Fill([](float x, float y) { return Polygon(x, y, {{C - 10, C - 50}, {C + 4, C - 4}, {C - 42, C - 8}}); }, Shade(c, 1.3f));
    // Which skin it builds: its stars, as on the skin's own icon.
    for (int i = 0; i < skin; ++i) {
        Pts s = Star(C + 2 + (static_cast<float>(i) - static_cast<float>(skin - 1) * 0.5f) * 22.0f, C + 10, 10, 4.5f, 5);
        im.Fill([&](float x, float y) { return Polygon(x, y, s) - 2; }, Shade(c, 0.45f));
        im.Fill([&](float x, float y) { return Polygon(x, y, s); }, RGBA{1, 0.9f, 0.35f, 1});
    }
}

// Numbers other than 1 to 3 take the last colour, 0 included, while the star count follows n
// itself. The lid overlaps the top of the body and the clasp overlaps both, so the drawing order
// matters.
void Box(Img& im, int n) {
    RGBA body = n == 1 ? RGBA{0.62f, 0.4f, 0.2f, 1} : n == 2 ? RGBA{0.72f, 0.76f, 0.82f, 1}
              : n == 3 ? RGBA{0.98f, 0.76f, 0.2f, 1} : RGBA{0.7f, 0.35f, 0.95f, 1};
    im.Fill([](float x, float y) { return RoundRect(x, y, 14, 44, kSize - 14, kSize - 14, 8); }, Shade(body, 0.6f));
    im.Fill([](float x, float y) { return RoundRect(x, y, 18, 48, kSize - 18, kSize - 18, 6); }, body);
    im.Fill([](float x, float y) { return RoundRect(x, y, 10, 22, kSize - 10, 54, 12); }, Shade(body, 0.75f));
    im.Fill([](float x, float y) { return RoundRect(x, y, 14, 26, kSize - 14, 50, 10); }, Shade(body, 1.15f));
    im.Fill([](float x, float y) { return RoundRect(x, y, C - 10, 44, C + 10, 70, 4); }, RGBA{0.25f, 0.22f, 0.2f, 1});
    im.Fill([](float x, float y) { return Circle(x, y, C, 57, 4); }, RGBA{1, 0.9f, 0.4f, 1});
    for (int i = 0; i < n; ++i) {
        Pts s = Star(C + (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * 20.0f, 95, 8, 3.5f, 5);
        im.Fill([&](float x, float y) { return Polygon(x, y, s); }, RGBA{1, 1, 1, 0.9f});
    }
}

void Tier(Img& im, int n) {
    static const RGBA kTiers[] = {{0.72f, 0.45f, 0.25f, 1}, {0.75f, 0.78f, 0.82f, 1}, {0.98f, 0.78f, 0.25f, 1},
                                  {0.35f, 0.85f, 0.8f, 1},  {0.45f, 0.65f, 1.0f, 1},  {0.85f, 0.35f, 0.95f, 1}};
    // Held to the table: 0 uses the first colour and anything above 6 the last. The number written
    // on the shield is not clamped, so 7 shows "7" with six stars.
    RGBA c = kTiers[std::clamp(n - 1, 0, 5)];
    Pts sh = Shield(C, C - 2, 46);
    im.Fill([&](float x, float y) { return Polygon(x, y, sh) - 3; }, Shade(c, 0.5f));
    im.Fill([&](float x, float y) { return Polygon(x, y, sh) + 2; }, c);
    Pts inner = Shield(C, C - 2, 30);
    im.Fill([&](float x, float y) { return Polygon(x, y, inner); }, Shade(c, 1.25f));
    int stars = std::min(n, 6);
    for (int i = 0; i < stars; ++i) {
        // Spreads the stars evenly from -1.1 to 1.1 radians. A single star takes the middle, since
        // i / (stars - 1) would be 0 / 0. For three stars the angles are -1.1, 0 and 1.1, putting
        // the outer two about 36 pixels to each side and 22 lower than the middle one.
        float a = -1.1f + 2.2f * (stars == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(stars - 1));
        Pts s = Star(C + std::sin(a) * 40, C - 6 - std::cos(a) * 40 + 40, 8, 3.5f, 5);
        im.Fill([&](float x, float y) { return Polygon(x, y, s); }, RGBA{1, 0.95f, 0.5f, 1});
    }
    // Written last because an odd number of stars puts the middle one at (64, 58), exactly where
    // the number is centred.
    im.Text(std::to_string(n), C, C - 6, 5.0f, RGBA{1, 1, 1, 1});
}

// Draws either a ribboned medal or a cup; both mark n by hue and by a star with 4 + n tips, so n =
// 1 has five.
void Trophy(Img& im, int n, bool medal) {
    RGBA c = Hsv(0.12f + 0.08f * static_cast<float>(n), 0.75f, 0.95f);
    if (medal) {
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 24, 8}, {C - 4, 8}, {C + 8, 50}, {C - 12, 50}}); }, RGBA{0.9f, 0.25f, 0.25f, 1});
        im.Fill([](float x, float y) { return Polygon(x, y, {{C + 24, 8}, {C + 4, 8}, {C - 8, 50}, {C + 12, 50}}); }, RGBA{0.25f, 0.45f, 0.9f, 1});
        // The disc's top is at y = 46 and the ribbons end at 50, so it must follow them to hide
        // their ends.
        im.Fill([](float x, float y) { return Circle(x, y, C, C + 18, 36); }, Shade(c, 0.6f));
        im.Fill([](float x, float y) { return Circle(x, y, C, C + 18, 31); }, c);
        Pts s = Star(C, C + 18, 20, 8, 4 + n);
        im.Fill([&](float x, float y) { return Polygon(x, y, s); }, RGBA{1, 1, 1, 0.95f});
        return;
    }
    im.Fill([](float x, float y) { return std::max(Circle(x, y, C, 40, 38), y - 40.0f); }, RGBA{0, 0, 0, 0});
    // The overlap with everything below y = 24 cuts the circle flat to form the bowl. The lighter
    // face starts at 28, leaving a dark lip of 4 pixels.
    im.Fill([](float x, float y) { return std::max(Circle(x, y, C, 34, 40), 24.0f - y); }, Shade(c, 0.6f));
    im.Fill([](float x, float y) { return std::max(Circle(x, y, C, 34, 35), 28.0f - y); }, c);
    im.Fill([](float x, float y) { return RoundRect(x, y, C - 7, 70, C + 7, 96, 2); }, Shade(c, 0.7f));
    im.Fill([](float x, float y) { return RoundRect(x, y, C - 30, 96, C + 30, 112, 4); }, Shade(c, 0.5f));
    im.Fill([](float x, float y) { return std::abs(Circle(x, y, C - 40, 46, 12)) - 4; }, Shade(c, 0.8f));
    im.Fill([](float x, float y) { return std::abs(Circle(x, y, C + 40, 46, 12)) - 4; }, Shade(c, 0.8f));
    Pts s = Star(C, 50, 16, 7, 4 + n);
    im.Fill([&](float x, float y) { return Polygon(x, y, s); }, RGBA{1, 1, 1, 0.95f});
}

void Roguelike(Img& im, int n) {
    static const float kHue[] = {0.0f, 0.55f, 0.33f, 0.62f, 0.14f};
    // The hue index is clamped, while the switch below is not: 0 takes the first hue but the
    // default star.
    RGBA c = Hsv(kHue[std::clamp(n - 1, 0, 4)], 0.7f, 0.85f);
    // The 0.5236 radians are 30 degrees, which turn the hexagon from a corner at the top to a flat
    // edge.
    Pts hex = RegularPoly(C, C, 58, 6, 0.5236f);
    im.Fill([&](float x, float y) { return Polygon(x, y, hex); }, Shade(c, 0.55f));
    Pts hex2 = RegularPoly(C, C, 51, 6, 0.5236f);
    im.Fill([&](float x, float y) { return Polygon(x, y, hex2); }, c);
    RGBA w{1, 1, 1, 1};
    switch (n) {
        case 1:  // attack: a sword
            im.Fill([](float x, float y) { return Polygon(x, y, {{C + 30, C - 34}, {C + 36, C - 40}, {C - 18, C + 20}, {C - 24, C + 14}}); }, w);
            im.Fill([](float x, float y) { return Polygon(x, y, {{C - 34, C + 10}, {C - 10, C + 34}, {C - 6, C + 30}, {C - 30, C + 6}}); }, w);
            break;
        case 2:  // speed: chevrons
            for (int k = 0; k < 3; ++k) {
                float o = static_cast<float>(k) * 18.0f - 18.0f;
                im.Fill([=](float x, float y) { return Polygon(x, y, {{C - 16 + o, C - 26}, {C + 2 + o, C}, {C - 16 + o, C + 26}, {C - 8 + o, C + 26}, {C + 10 + o, C}, {C - 8 + o, C - 26}}); }, w);
            }
            break;
        case 3:  // health: a cross
            // The smaller of two distances joins the shapes, so two bars become one cross with no
            // doubled blending where they meet.
            im.Fill([](float x, float y) { return std::min(RoundRect(x, y, C - 10, C - 32, C + 10, C + 32, 3), RoundRect(x, y, C - 32, C - 10, C + 32, C + 10, 3)); }, w);
            break;
        case 4: {  // defence: a shield
            Pts sh = Shield(C, C, 28);
            im.Fill([&](float x, float y) { return Polygon(x, y, sh); }, w);
            break;
        }
        default: {  // experience: a star
            Pts s = Star(C, C + 2, 34, 14, 5);
            im.Fill([&](float x, float y) { return Polygon(x, y, s); }, w);
            break;
        }
    }
}

void Talent(Img& im, int n) {
    RGBA c = Hsv(0.1f + 0.18f * static_cast<float>(n), 0.6f, 0.85f);
    im.Fill([](float x, float y) { return Circle(x, y, C, C, 58); }, Shade(c, 0.5f));
    im.Fill([](float x, float y) { return Circle(x, y, C, C, 52); }, c);
    // The tip count repeats every four numbers, from 4 to 7; hue and rotation keep such numbers
    // apart.
    Pts s = Star(C, C + 3, 38, 16, 4 + n % 4, 0.2f * static_cast<float>(n));
    im.Fill([&](float x, float y) { return Polygon(x, y, s); }, RGBA{1, 1, 1, 0.95f});
}

void Mall(Img& im, int n) {
    RGBA c = Hsv(0.95f + 0.11f * static_cast<float>(n), 0.6f, 0.9f);
    im.Fill([](float x, float y) { return RoundRect(x, y, 18, 40, kSize - 18, kSize - 10, 10); }, Shade(c, 0.6f));
    im.Fill([](float x, float y) { return RoundRect(x, y, 22, 44, kSize - 22, kSize - 14, 8); }, c);
    // A ring from 16 to 24 pixels, cut off below y = 44 where the bag begins, which leaves the
    // arched handle.
    im.Fill([](float x, float y) { return std::max(std::abs(Circle(x, y, C, 44, 20)) - 4, y - 44.0f); }, Shade(c, 0.6f));
    Pts s = Star(C, 84, 18, 8, 4 + n % 4);
    im.Fill([&](float x, float y) { return Polygon(x, y, s); }, RGBA{1, 1, 1, 0.9f});
}

// The fallback for names with no picture of their own. Different parts of the hash choose the hue,
// 3 to 7 sides and a turn of up to 0.99 radians, so the same name gives the same picture. It must
// stay above the art headers, because StoreIcon calls it.
void Generic(Img& im, const std::string& name) {
    std::uint32_t h = Hash(name);
    RGBA c = Hsv(static_cast<float>(h % 360) / 360.0f, 0.55f, 0.8f);
    Backdrop(im, c);
    int sides = 3 + static_cast<int>((h >> 9) % 5);
    Pts p = RegularPoly(C, C, 34, sides, static_cast<float>((h >> 13) % 100) * 0.01f);
    im.Fill([&](float x, float y) { return Polygon(x, y, p); }, RGBA{1, 1, 1, 0.9f});
}

// The lobby screens' art, drawn with the helpers above.
#include "LobbyArt.h"
// The leaderboard's medals.
#include "RankArt.h"
// The store's pictograms.
#include "StoreArt.h"


// The battle page's, match view's and result screens' art.
#include "BattleArt.h"

// The first match wins, so order matters. The battle and rank functions get the name first and
// report whether they took it; then come exact names, prefixes and finally Generic. A new family
// needs its test before the last line and ahead of any broader test that would also match.
void DrawIcon(Img& im, const std::string& name) {
    int n = TrailingNumber(name);
    std::string hero = HeroOf(name);
    if (BattleScreenIcon(im, name)) return;
    if (RankIcon(im, name)) return;
    if (name == "ThemeIcon_jinbi") return Coin(im);
    if (name == "ThemeIcon_zunshi") return Diamond(im);
    if (StartsWith(name, "headIcon_")) return Avatar(im, n);
    if (StartsWith(name, "HeroIcon_")) return Hero(im, hero, 0, true);
    if (StartsWith(name, "SkinIcon_")) return Hero(im, hero, n, false);
    if (StartsWith(name, "SkillIcon_")) return Skill(im, hero, n);
    // Matches anywhere in the name, for the names Collect builds from a model: "Kalto_skill_2"
    // gives Kalto's second skill. It therefore also beats the prefixes tested below it.
    if (name.find("_skill_") != std::string::npos) return Skill(im, hero, n);
    if (StartsWith(name, "SuiPian_")) return Fragment(im, hero, n);
    if (StartsWith(name, "BoxIcon_")) return Box(im, n);
    if (StartsWith(name, "DuanWei_")) return Tier(im, n);
    if (StartsWith(name, "RankIn_")) return Trophy(im, n, true);
    if (StartsWith(name, "ChengJiuIcon_")) return Trophy(im, n, false);
    if (StartsWith(name, "ChengJiuText_")) return Trophy(im, n, true);
    if (StartsWith(name, "RoguelikeType_")) return Roguelike(im, n);
    if (StartsWith(name, "TianFu_")) return Talent(im, n);
    if (StartsWith(name, "MallIcon_")) return Mall(im, n);
    if (StartsWith(name, "Lobby")) return LobbyIcon(im, name);
    if (StartsWith(name, "StoreIcon_")) return StoreIcon(im, name);
    Generic(im, name);
}

// ---- interface shapes ----------------------------------------------------------------

void Shapes(const std::string& dir, int& written) {
    auto save = [&](Img& im, const std::string& n) {
        if (im.Write(dir + "/" + n + ".png")) ++written;
    };
    {  // a white rounded panel (nine-sliced by the packages, tinted by code)
        Img im(64, 64);
        // The half-pixel inset puts the outline on the centres of the outermost pixels, which are
        // then half covered and so smoothed. The corners end about 20 pixels in, leaving a
        // straight middle that can stretch.
        im.Fill([](float x, float y) { return RoundRect(x, y, 0.5f, 0.5f, 63.5f, 63.5f, 20); }, RGBA{1, 1, 1, 1});
        save(im, "panel");
    }
    {  // a panel with a light rim
        Img im(64, 64);
        im.Fill([](float x, float y) { return RoundRect(x, y, 0.5f, 0.5f, 63.5f, 63.5f, 20); }, RGBA{0.85f, 0.9f, 1, 1});
        im.Fill([](float x, float y) { return RoundRect(x, y, 4, 4, 60, 60, 16); }, RGBA{1, 1, 1, 1});
        save(im, "panel_rim");
    }
    {  // a button: lighter top half for a little depth
        Img im(64, 64);
        im.Fill([](float x, float y) { return RoundRect(x, y, 0.5f, 0.5f, 63.5f, 63.5f, 18); }, RGBA{0.78f, 0.78f, 0.78f, 1});
        // Stops at y = 58 while the grey shape runs to 63.5, so a darker lip shows along the
        // bottom.
        im.Fill([](float x, float y) { return RoundRect(x, y, 0.5f, 0.5f, 63.5f, 58, 18); }, RGBA{1, 1, 1, 1});
        im.Fill([](float x, float y) { return std::max(RoundRect(x, y, 6, 4, 58, 30, 12), 0.0f); }, RGBA{1, 1, 1, 0.35f});
        save(im, "button");
    }
    {  // a pill for bars
        Img im(64, 32);
        // The radius is half of the 31-pixel height, so both ends are full semicircles.
        im.Fill([](float x, float y) { return RoundRect(x, y, 0.5f, 0.5f, 63.5f, 31.5f, 15.5f); }, RGBA{1, 1, 1, 1});
        save(im, "pill");
    }
    {  // a soft dot
        Img im(64, 64);
        im.Fill([](float x, float y) { return Circle(x, y, 32, 32, 31); }, RGBA{1, 1, 1, 1});
        save(im, "circle");
    }
}

// Gathers icon names from one table of the configuration, whose rows may be an array or an object
// keyed by anything. The set drops duplicates, so tables can share an icon.
void Collect(const nlohmann::json& j, const std::string& table, std::set<std::string>& out) {
    // Keys are compared letter for letter, so an odd spelling such as "skinIocn" finds only fields
    // spelled that way.
    static const std::set<std::string> kKeys = {"icon", "skinicon", "skinIocn", "icon_resName", "rank", "texticon"};
    auto visit = [&](const nlohmann::json& row) {
        if (!row.is_object()) return;
        for (auto& [k, v] : row.items()) {
            // get<std::string> throws on other types, so they are passed over first.
            if (!v.is_string()) continue;
            std::string s = v.get<std::string>();
            // A field like "rank" may hold a plain number as text; "12" is taken as a value, not
            // as the name of a picture.
            bool digits = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (s.empty() || digits) continue;
            if (kKeys.count(k) || (table == "useHead" && k == "name") ||
                ((table == "talent" || table == "talentUpgrade") && k == "prefab"))
                out.insert(s);
        }
        // A hero's lobby skill icons are named after its model.
        if (table == "theme" && row.value("type", 0) == 1 && row.contains("prefab") && row["prefab"].is_string()) {
            for (int i = 1; i <= 3; ++i) out.insert(row["prefab"].get<std::string>() + "_skill_" + std::to_string(i));
        }
    };
    if (j.is_array()) {
        for (const auto& r : j) visit(r);
    } else if (j.is_object()) {
        for (auto& [k, r] : j.items()) {
            (void)k;
            visit(r);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string config, out;
    // Arguments are read as flag and value pairs. An unknown flag is skipped with its value, and a
    // last flag without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--config") config = argv[i + 1];
        if (a == "--out") out = argv[i + 1];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: icongen --config config.json --out DIR\n");
        return 2;
    }
    // Names drawn even without a configuration. The set also removes overlaps with what the tables
    // add, so a picture is drawn once.
    std::set<std::string> names = {"ThemeIcon_jinbi", "ThemeIcon_zunshi", "RankIn_1", "headIcon_0"};
    for (int i = 1; i <= 5; ++i) names.insert("RoguelikeType_" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) names.insert("KillIcon_" + std::to_string(i));
    AddLobbyIconNames(names);
    AddStoreIconNames(names);
    BattleScreenIconNames(names);
    RankIconNames(names);
    if (!config.empty()) {
        std::ifstream in(config);
        if (!in) {
            std::fprintf(stderr, "icongen: cannot read %s\n", config.c_str());
            return 1;
        }
        // The false turns exceptions off: bad JSON comes back as a discarded value, which the next
        // test catches along with documents that are not objects.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            std::fprintf(stderr, "icongen: %s is not a JSON object\n", config.c_str());
            return 1;
        }
        for (auto& [table, rows] : doc.items()) Collect(rows, table, names);
    }
    // With an error code the calls do not throw. A folder that could not be made shows up below,
    // when the first icon fails to write.
    std::error_code ec;
    std::filesystem::create_directories(out + "/icons", ec);
    std::filesystem::create_directories(out + "/ui", ec);
    int written = 0;
    for (const auto& n : names) {
        // Names become file names: keep them to safe characters.
        if (n.find_first_of("/\\.") != std::string::npos) {
            // A rejected name gives a warning and the run goes on, whereas a failed write ends it.
            // The dot is refused too, so a configured name with a file extension is skipped.
            std::fprintf(stderr, "icongen: skipping unsafe icon name %s\n", n.c_str());
            continue;
        }
        Img im(kSize, kSize);
        DrawIcon(im, n);
        if (im.Write(out + "/icons/" + n + ".png")) {
            ++written;
        } else {
            std::fprintf(stderr, "icongen: cannot write %s\n", n.c_str());
            return 1;
        }
    }
    Shapes(out + "/ui", written);
    LobbyShapes(out + "/ui", written);
    BattleScreenShapes([&](Img& im, const std::string& n) {
        if (im.Write(out + "/ui/" + n + ".png")) ++written;
    });
    // Left until the end, so a run that stops on an icon error does not renew the stamp. It holds
    // the number of images written.
    std::ofstream(out + "/icons/.stamp") << written << "\n";
    std::printf("icongen: %d images in %s\n", written, out.c_str());
    return 0;
}
