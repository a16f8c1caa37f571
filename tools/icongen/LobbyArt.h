/*
 * Draws the lobby icons and composes the larger lobby pictures from distance functions that are
 * negative inside a shape. LobbyIcon picks a drawing by name and hands names it does not know to
 * Generic, while AddLobbyIconNames lists the names to draw. LobbyShapes builds each picture in its
 * own image and writes it as a PNG, counting the files that succeed. FillBox, Glow and Sparkles do
 * the work for the big pictures by touching only the pixels near a shape. Random placement starts
 * from fixed seeds, so each run gives the same pictures.
 */
#pragma once
// Included by icongen.cpp inside its private namespace, after the drawing
// helpers (Img, the distance functions, Backdrop, Generic) it uses.

// ---- lobby art: tab and menu icons, pictograms, backgrounds ---------------------------
// Lobby, shop, talent and profile screens. Icons are "Lobby…" names; the larger
// pictures go to ui/ as "lobby_…".

// Fills only inside a box: large pictures stay fast with many shapes.
void FillBox(Img& im, float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf, RGBA c) {
    // The box is widened a little for the soft edge and then clipped to the image, so shapes may
    // hang over the border. An x range of 10.4 to 20.6 visits columns 9 to 21.
    int ix0 = std::max(0, static_cast<int>(x0) - 1), iy0 = std::max(0, static_cast<int>(y0) - 1);
    int ix1 = std::min(im.w(), static_cast<int>(x1) + 2), iy1 = std::min(im.h(), static_cast<int>(y1) + 2);
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            // Samples at the pixel's centre, hence the half.
            float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Turns distance into coverage over one pixel: -0.5 or less is full, 0 is half, 0.2
            // gives 0.3 and 0.5 or more is nothing. The function must therefore return distances
            // in pixels, or edges turn out too hard or too blurred.
            float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cov > 0) im.Blend(x, y, c, cov);
        }
    }
}

// A soft round light, brightest in the middle.
void Glow(Img& im, float cx, float cy, float r, RGBA c) {
    FillBox(im, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
        float t = std::hypot(x - cx, y - cy) / r;
        return t < 1 ? -1.0f : 1.0f;
    }, RGBA{0, 0, 0, 0});
    // Visits only the square around the light, clipped to the image, so a centre outside the
    // picture still lights the part that reaches in.
    for (int y = std::max(0, static_cast<int>(cy - r)); y < std::min(im.h(), static_cast<int>(cy + r) + 1); ++y) {
        for (int x = std::max(0, static_cast<int>(cx - r)); x < std::min(im.w(), static_cast<int>(cx + r) + 1); ++x) {
            float t = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / r;
            // The strength falls with the square: full in the middle, a quarter at half the radius
            // and 0 at the edge, so no rim shows. The test keeps the square's corners dark, where
            // 1 - t is negative and its square would grow again.
            if (t < 1) im.Blend(x, y, c, (1 - t) * (1 - t));
        }
    }
}

// A stroke with round ends; w is half its thickness. From (0, 0) to (10, 0) with w 3, the point
// (13, 0) has t clamped to 1 and a distance of 3 - 3 = 0, so the stroke reaches w past each end.
// The ends must differ, as the squared length is the divisor.
float Segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
    float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(wx - ex * t, wy - ey * t) - w;
}

// A round badge with a rim and a light top: the back of every menu icon.
void Badge(Img& im, RGBA c) {
    // The layers go from back to front: a shadow 3 lower, the dark rim, then the face.
    im.Fill([](float x, float y) { return Circle(x, y, C, C + 3, 58); }, RGBA{0, 0, 0, 0.35f});
    im.Fill([](float x, float y) { return Circle(x, y, C, C, 58); }, Shade(c, 0.55f));
    // The face is 6 smaller than the rim and moved up by 2, so the rim shows 4 at the top and 8 at
    // the bottom, like a raised button.
    im.Fill([](float x, float y) { return Circle(x, y, C, C - 2, 52); }, c);
    // Keeps the part of the face that also lies in a larger circle whose top is at C - 34. The
    // face begins at C - 54, so a crescent up there keeps the plain colour.
    im.Fill([](float x, float y) { return std::max(Circle(x, y, C, C - 2, 52), Circle(x, y, C, C + 40, 74)); },
            Shade(c, 1.25f));
    // The gloss is a disc cut off at C - 22, in faint white.
    im.Fill([](float x, float y) { return std::max(Circle(x, y, C, C - 26, 34), y - (C - 22)); }, RGBA{1, 1, 1, 0.18f});
}

// Coordinates are offsets from the centre C with y pointing down. The LobbyBtn_ icons start with a
// Badge, while tabs and small icons are drawn on the bare image. Dark details on the tabs are
// painted over the white shape in translucent black; nothing is erased.
void LobbyIcon(Img& im, const std::string& name) {
    RGBA w{1, 1, 1, 1}, ink{0.15f, 0.12f, 0.2f, 1};
    RGBA gold{1.0f, 0.8f, 0.25f, 1};
    if (name == "LobbyBtn_choujiang") {  // a prize wheel
        Badge(im, Hsv(0.95f, 0.65f, 0.9f));
        for (int i = 0; i < 8; ++i) {
            // 0.785398 is an eighth of a full turn, so the eight wedges close the circle.
            float a0 = static_cast<float>(i) * 0.785398f, a1 = a0 + 0.785398f;
            RGBA seg = i % 2 ? RGBA{1, 0.85f, 0.3f, 1} : RGBA{1, 1, 1, 1};
            // The extra corner in the middle of the arc bends the outer edge outwards. With a
            // straight edge between the corners at 38, the wedge would reach only about 35 there
            // and leave a gap inside the rim.
            Pts p = {{C, C}, {C + std::cos(a0) * 38, C + std::sin(a0) * 38}, {C + std::cos((a0 + a1) / 2) * 40, C + std::sin((a0 + a1) / 2) * 40},
                     {C + std::cos(a1) * 38, C + std::sin(a1) * 38}};
            im.Fill([&](float x, float y) { return Polygon(x, y, p); }, seg);
        }
        // The rim covers radius 37 to 43 and hides the angular outer edges of the wedges.
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, C, C, 40)) - 3; }, Shade(gold, 0.8f));
        im.Fill([](float x, float y) { return Circle(x, y, C, C, 9); }, Shade(gold, 0.8f));
        // Drawn last, because the pointer overlaps both the rim and the wedges.
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 9, C - 50}, {C + 9, C - 50}, {C, C - 30}}); }, RGBA{0.9f, 0.2f, 0.25f, 1});
    } else if (name == "LobbyBtn_sign") {  // a calendar with a tick
        Badge(im, Hsv(0.55f, 0.6f, 0.9f));
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 34, C - 28, C + 34, C + 34, 8); }, w);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 34, C - 28, C + 34, C - 10, 8); }, RGBA{0.95f, 0.3f, 0.3f, 1});
        im.Fill([](float x, float y) { return std::min(RoundRect(x, y, C - 20, C - 38, C - 12, C - 20, 3), RoundRect(x, y, C + 12, C - 38, C + 20, C - 20, 3)); }, ink);
        // The two strokes share the point (C - 4, C + 22), and their round ends join there without
        // a gap. The cross and check icons are built the same way from Segment.
        im.Fill([](float x, float y) { return std::min(Segment(x, y, C - 16, C + 10, C - 4, C + 22, 5), Segment(x, y, C - 4, C + 22, C + 18, C - 2, 5)); }, RGBA{0.2f, 0.7f, 0.35f, 1});
    } else if (name == "LobbyBtn_chengjiu") {  // a trophy
        Badge(im, Hsv(0.12f, 0.75f, 0.95f));
        // The second term keeps only what lies below C - 22, which leaves a bowl with a flat top
        // that ends at C + 10.
        im.Fill([](float x, float y) { return std::max(Circle(x, y, C, C - 18, 28), (C - 22) - y); }, w);
        im.Fill([](float x, float y) { return std::min(std::abs(Circle(x, y, C - 28, C - 10, 10)) - 4, std::abs(Circle(x, y, C + 28, C - 10, 10)) - 4); }, w);
        // The stem starts at C + 8, two pixels inside the bowl, so no seam shows between them.
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 6, C + 8, C + 6, C + 24, 2); }, w);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 22, C + 22, C + 22, C + 34, 4); }, w);
        Pts s = Star(C, C - 10, 11, 5, 5);
        im.Fill([&](float x, float y) { return Polygon(x, y, s); }, gold);
    } else if (name == "LobbyBtn_paihang") {  // a podium
        Badge(im, Hsv(0.75f, 0.5f, 0.85f));
        // The three steps share the floor at C + 32 and touch at C - 14 and C + 14; their heights
        // are 46, 30 and 22.
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 14, C - 14, C + 14, C + 32, 3); }, gold);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 40, C + 2, C - 14, C + 32, 3); }, RGBA{0.85f, 0.88f, 0.95f, 1});
        im.Fill([](float x, float y) { return RoundRect(x, y, C + 14, C + 10, C + 40, C + 32, 3); }, RGBA{0.9f, 0.6f, 0.35f, 1});
        Pts s = Star(C, C - 30, 12, 5, 5);
        im.Fill([&](float x, float y) { return Polygon(x, y, s); }, w);
        im.Text("1", C, C + 8, 3.0f, w);
    } else if (name == "LobbyTab_pifu") {  // a helmet: heroes and skins
        // The dome is a disc cut off at C + 26.
        im.Fill([](float x, float y) { return std::max(Circle(x, y, C, C + 6, 40), y - (C + 26)); }, w);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 28, C + 2, C + 28, C + 14, 4); }, RGBA{0, 0, 0, 0.75f});
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 8, C - 30}, {C + 8, C - 30}, {C + 2, C - 58}, {C - 2, C - 58}}); }, w);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 6, C + 14, C + 6, C + 40, 3); }, w);
    } else if (name == "LobbyTab_shouye") {  // a house
        // The roof ends at C - 2 and the walls start at C - 8, so the two white shapes overlap
        // into one outline.
        im.Fill([](float x, float y) { return Polygon(x, y, {{C, C - 46}, {C + 50, C - 2}, {C - 50, C - 2}}); }, w);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 34, C - 8, C + 34, C + 42, 4); }, w);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 11, C + 12, C + 11, C + 42, 3); }, RGBA{0, 0, 0, 0.75f});
    } else if (name == "LobbyTab_tianfu") {  // a rune star in a ring
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, C, C, 44)) - 5; }, w);
        Pts s = Star(C, C + 2, 34, 13, 4);
        im.Fill([&](float x, float y) { return Polygon(x, y, s); }, w);
        im.Fill([](float x, float y) { return Circle(x, y, C, C + 2, 7); }, RGBA{0, 0, 0, 0.7f});
    } else if (name == "LobbyTab_shangdian") {  // a shopping bag
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 38, C - 16, C + 38, C + 44, 8); }, w);
        // Only the half of the ring above the bag's top edge is kept, which makes it a handle.
        im.Fill([](float x, float y) { return std::max(std::abs(Circle(x, y, C, C - 16, 20)) - 5, y - (C - 16)); }, w);
        im.Fill([](float x, float y) { return std::min(Circle(x, y, C - 18, C, 5), Circle(x, y, C + 18, C, 5)); }, RGBA{0, 0, 0, 0.7f});
    } else if (name == "LobbyIcon_lock") {
        // The shackle runs down to C - 4, a little into the body that starts at C - 8, and the
        // body drawn next covers its cut ends.
        im.Fill([](float x, float y) { return std::max(std::abs(Circle(x, y, C, C - 12, 24)) - 7, y - (C - 4)); }, RGBA{0.85f, 0.88f, 0.95f, 1});
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 36, C - 8, C + 36, C + 44, 10); }, gold);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 30, C - 2, C + 30, C + 38, 7); }, Shade(gold, 1.15f));
        // A disc joined with a slot below it forms the keyhole.
        im.Fill([](float x, float y) { return std::min(Circle(x, y, C, C + 12, 8), RoundRect(x, y, C - 4, C + 12, C + 4, C + 28, 2)); }, RGBA{0.45f, 0.3f, 0.05f, 1});
    } else if (name == "LobbyIcon_video") {  // a film screen with a play mark
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 48, C - 34, C + 48, C + 34, 12); }, w);
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 12, C - 18}, {C + 20, C}, {C - 12, C + 18}}); }, RGBA{0.25f, 0.7f, 0.35f, 1});
    } else if (name == "LobbyIcon_plus") {
        im.Fill([](float x, float y) { return Circle(x, y, C, C, 56); }, RGBA{0.3f, 0.8f, 0.35f, 1});
        im.Fill([](float x, float y) { return std::min(RoundRect(x, y, C - 9, C - 34, C + 9, C + 34, 4), RoundRect(x, y, C - 34, C - 9, C + 34, C + 9, 4)); }, w);
    } else if (name == "LobbyIcon_edit") {  // a pencil
        im.Fill([](float x, float y) { return Segment(x, y, C - 30, C + 30, C + 28, C - 28, 12); }, gold);
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 44, C + 44}, {C - 38, C + 20}, {C - 20, C + 38}}); }, w);
        // Painted after the body, so that the eraser replaces the body's rounded upper end.
        im.Fill([](float x, float y) { return Segment(x, y, C + 22, C - 22, C + 32, C - 32, 12); }, RGBA{0.95f, 0.45f, 0.5f, 1});
    } else if (name == "LobbyIcon_close") {
        im.Fill([](float x, float y) { return Circle(x, y, C, C, 56); }, RGBA{0.85f, 0.25f, 0.3f, 1});
        // The lighter disc is smaller and 3 higher, leaving a dark edge of 9 at the bottom and 3
        // at the top.
        im.Fill([](float x, float y) { return Circle(x, y, C, C - 3, 50); }, RGBA{0.95f, 0.38f, 0.4f, 1});
        im.Fill([](float x, float y) { return std::min(Segment(x, y, C - 22, C - 22, C + 22, C + 22, 8), Segment(x, y, C - 22, C + 22, C + 22, C - 22, 8)); }, w);
    } else if (name == "LobbyIcon_check") {
        im.Fill([](float x, float y) { return Circle(x, y, C, C, 56); }, RGBA{0.25f, 0.75f, 0.4f, 1});
        im.Fill([](float x, float y) { return std::min(Segment(x, y, C - 26, C + 2, C - 6, C + 22, 9), Segment(x, y, C - 6, C + 22, C + 28, C - 20, 9)); }, w);
    } else if (name == "LobbyIcon_arrow") {  // points right
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 22, C - 44}, {C + 34, C}, {C - 22, C + 44}, {C - 8, C}}); }, w);
    } else if (name == "LobbyIcon_play") {
        // Subtracting 6 grows the triangle outwards on all sides.
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 30, C - 44}, {C + 44, C}, {C - 30, C + 44}}) - 6; }, w);
    } else if (name == "LobbyIcon_sword") {
        im.Fill([](float x, float y) { return Polygon(x, y, {{C + 40, C - 46}, {C + 46, C - 40}, {C - 14, C + 20}, {C - 20, C + 14}}) - 3; }, RGBA{0.95f, 0.5f, 0.4f, 1});
        // The guard runs at a right angle to the blade and covers its lower end; the grip then
        // continues the blade's line.
        im.Fill([](float x, float y) { return Segment(x, y, C - 38, C + 8, C - 8, C + 38, 7); }, gold);
        im.Fill([](float x, float y) { return Segment(x, y, C - 22, C + 22, C - 42, C + 42, 7); }, Shade(gold, 0.7f));
    } else if (name == "LobbyIcon_heart") {
        // Two discs form the lobes and a triangle the point. Taking the minimum of all three in
        // one fill gives a single outline, so their overlaps leave no inner edges.
        im.Fill([](float x, float y) {
            float l = Circle(x, y, C - 22, C - 14, 26), r = Circle(x, y, C + 22, C - 14, 26);
            float v = Polygon(x, y, {{C - 46, C - 4}, {C + 46, C - 4}, {C, C + 46}});
            return std::min(std::min(l, r), v);
        }, RGBA{0.95f, 0.3f, 0.4f, 1});
        im.Fill([](float x, float y) { return Circle(x, y, C - 26, C - 20, 8); }, RGBA{1, 1, 1, 0.5f});
    } else if (name == "LobbyIcon_shield") {
        Pts sh = Shield(C, C, 42);
        im.Fill([&](float x, float y) { return Polygon(x, y, sh); }, RGBA{0.4f, 0.65f, 1, 1});
        Pts in = Shield(C, C, 28);
        im.Fill([&](float x, float y) { return Polygon(x, y, in); }, RGBA{0.7f, 0.85f, 1, 1});
    } else if (name == "LobbyIcon_music") {  // a double note
        im.Fill([](float x, float y) { return std::min(Circle(x, y, C - 24, C + 28, 14), Circle(x, y, C + 26, C + 18, 14)); }, w);
        im.Fill([](float x, float y) { return std::min(RoundRect(x, y, C - 16, C - 34, C - 8, C + 28, 2), RoundRect(x, y, C + 34, C - 44, C + 42, C + 18, 2)); }, w);
        // The slanted beam follows the stem tops, from C - 34 on the left to C - 44 on the right.
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 16, C - 34}, {C + 42, C - 44}, {C + 42, C - 28}, {C - 16, C - 18}}); }, w);
    } else if (name == "LobbyIcon_sound") {  // a speaker with waves
        im.Fill([](float x, float y) { return Polygon(x, y, {{C - 44, C - 14}, {C - 24, C - 14}, {C, C - 38}, {C, C + 38}, {C - 24, C + 14}, {C - 44, C + 14}}); }, w);
        // The last term drops everything left of C + 6, so only the arc in front of the speaker
        // remains. The wider wave below is cut at C + 10.
        im.Fill([](float x, float y) { return std::max(std::abs(Circle(x, y, C, C, 22)) - 4, C + 6 - x); }, w);
        im.Fill([](float x, float y) { return std::max(std::abs(Circle(x, y, C, C, 40)) - 4, C + 10 - x); }, w);
    } else if (name == "LobbyIcon_shake") {  // a phone between two buzz marks
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 20, C - 40, C + 20, C + 40, 8); }, w);
        im.Fill([](float x, float y) { return RoundRect(x, y, C - 14, C - 30, C + 14, C + 26, 3); }, RGBA{0.2f, 0.3f, 0.5f, 1});
        // The sign s mirrors the mark to the other side. Each side is a zigzag of three strokes,
        // each starting where the one before it ends.
        for (float s : {-1.0f, 1.0f}) {
            im.Fill([=](float x, float y) { return Segment(x, y, C + s * 32, C - 20, C + s * 40, C - 6, 3); }, w);
            im.Fill([=](float x, float y) { return Segment(x, y, C + s * 40, C - 6, C + s * 32, C + 8, 3); }, w);
            im.Fill([=](float x, float y) { return Segment(x, y, C + s * 32, C + 8, C + s * 40, C + 22, 3); }, w);
        }
    } else {
        Generic(im, name);
    }
}

// Each name needs a matching branch in LobbyIcon; without one the icon would still be drawn, but
// by Generic. Names already in the set are left as they are.
void AddLobbyIconNames(std::set<std::string>& names) {
    for (const char* n : {"LobbyBtn_choujiang", "LobbyBtn_sign", "LobbyBtn_chengjiu", "LobbyBtn_paihang", "LobbyTab_pifu",
                          "LobbyTab_shouye", "LobbyTab_tianfu", "LobbyTab_shangdian", "LobbyIcon_lock", "LobbyIcon_video",
                          "LobbyIcon_plus", "LobbyIcon_edit", "LobbyIcon_close", "LobbyIcon_check", "LobbyIcon_arrow",
                          "LobbyIcon_play", "LobbyIcon_sword", "LobbyIcon_heart", "LobbyIcon_shield", "LobbyIcon_music",
                          "LobbyIcon_sound", "LobbyIcon_shake"})
        names.insert(n);
}

// Sparkles wrapped around the tile edges, so the column repeats without seams.
void Sparkles(Img& im, int count, std::uint32_t seed, float rMin, float rMax, RGBA c) {
    // A linear congruential generator; unsigned overflow wraps by definition and is part of the
    // method. Dropping the low 8 bits leaves 24, which a float holds exactly, so dividing by 2^24
    // gives values from 0 up to but not including 1.
    std::uint32_t h = seed;
    auto next = [&h] {
        h = h * 1664525u + 1013904223u;
        return static_cast<float>(h >> 8) / 16777216.0f;
    };
    for (int i = 0; i < count; ++i) {
        // Each sparkle uses four draws in a fixed order: x, y, size and opacity. Adding or moving
        // a draw shifts the sequence and rearranges the sparkles after it.
        float x = next() * static_cast<float>(im.w()), y = next() * static_cast<float>(im.h());
        float r = rMin + (rMax - rMin) * next();
        RGBA k = c;
        // Varies the opacity between 40% and 100% of the given colour.
        k.a *= 0.4f + 0.6f * next();
        // Draws the sparkle one tile higher and one lower as well. At height 408, with y 405 and r
        // 3, the glow reaches 414; the copy at y -3 paints the missing part at the top, down to 6.
        // Only the vertical direction wraps.
        for (float oy : {-static_cast<float>(im.h()), 0.0f, static_cast<float>(im.h())}) {
            // Skips copies whose glow, the widest part at three times r, misses the picture
            // entirely.
            if (y + oy + r * 3 < 0 || y + oy - r * 3 > static_cast<float>(im.h())) continue;
            Glow(im, x, y + oy, r * 3, RGBA{k.r, k.g, k.b, k.a * 0.35f});
            Pts s = Star(x, y + oy, r, r * 0.3f, 4);
            FillBox(im, x - r, y + oy - r, x + r, y + oy + r, [&](float px, float py) { return Polygon(px, py, s); }, k);
        }
    }
}

void LobbyShapes(const std::string& dir, int& written) {
    // Counts only files that were really written; a failed write adds nothing and the remaining
    // pictures are still made.
    auto save = [&](Img& im, const std::string& n) {
        if (im.Write(dir + "/" + n + ".png")) ++written;
    };
    {  // far layer of the lobby sky: deep blue with diagonal light bands and stars (tiles vertically)
        Img im(360, 408);
        im.Rect(0, 0, 360, 408, RGBA{0.10f, 0.13f, 0.30f, 1});
        // Three bands 136 apart fill the height of 408 evenly, so the spacing also holds across
        // the seam.
        for (int b = 0; b < 3; ++b) {
            float off = static_cast<float>(b) * 136.0f;
            // The bands slope down by 0.45 per pixel, or 162 over the width of 360. The one
            // starting at 272 leaves through the bottom at the right, and its copy 408 higher
            // continues it at the top.
            for (float oy : {-408.0f, 0.0f, 408.0f}) {
                im.Fill([=](float x, float y) {
                    float d = (y - oy - off) - x * 0.45f;
                    // The distance is measured vertically, which makes each band 52 high with 84
                    // between bands.
                    return std::abs(d) - 26.0f;
                }, RGBA{0.25f, 0.3f, 0.6f, 0.16f});
            }
        }
        Sparkles(im, 26, 7u, 1.5f, 3.5f, RGBA{0.8f, 0.85f, 1.0f, 0.9f});
        save(im, "lobby_bg_far");
    }
    {  // near layer: soft floating lights on transparency (tiles vertically)
        Img im(360, 972);
        // The same generator as in Sparkles, with its own seed and state, so changing one layer
        // leaves the other as it was.
        std::uint32_t h = 99u;
        auto next = [&h] {
            h = h * 1664525u + 1013904223u;
            return static_cast<float>(h >> 8) / 16777216.0f;
        };
        for (int i = 0; i < 9; ++i) {
            float x = next() * 360, y = next() * 972, r = 40 + next() * 70;
            RGBA c = next() < 0.5f ? RGBA{0.45f, 0.55f, 1.0f, 0.22f} : RGBA{0.95f, 0.6f, 1.0f, 0.16f};
            // The radius stays below 110, far less than the tile height, so one copy above and one
            // below are enough. Glow clips them itself.
            for (float oy : {-972.0f, 0.0f, 972.0f}) Glow(im, x, y + oy, r, c);
        }
        Sparkles(im, 14, 31u, 3.0f, 6.0f, RGBA{1.0f, 0.92f, 0.7f, 0.9f});
        save(im, "lobby_bg_near");
    }
    {  // a round glow (spotlights, button halos)
        Img im(128, 128);
        // A radius of half the image lets the light reach 0 just at the borders, so no square edge
        // shows.
        Glow(im, 64, 64, 64, RGBA{1, 1, 1, 1});
        save(im, "lobby_glow");
    }
    {  // a vertical fade, opaque at the top
        Img im(8, 128);
        for (int y = 0; y < 128; ++y) {
            // Dividing by 127 rather than 128 makes the last row fully clear. Squaring then leaves
            // about a quarter of the opacity halfway down.
            float a = 1.0f - static_cast<float>(y) / 127.0f;
            for (int x = 0; x < 8; ++x) im.Blend(x, y, RGBA{1, 1, 1, 1}, a * a);
        }
        save(im, "lobby_fade");
    }
    {  // the hero's pedestal: a lit disc seen from the front
        Img im(320, 120);
        // Scales the point to a unit circle, subtracts 1 and multiplies by the vertical half axis
        // to get back to roughly pixels. It is exact straight above and below the centre: (160,
        // 116) gives (52 / 50 - 1) * 50 = 2. Towards the left and right ends the value is smaller
        // than the true distance, so the edge is softer there.
        im.Fill([](float x, float y) { return (std::hypot((x - 160) / 156.0f, (y - 64) / 50.0f) - 1.0f) * 50.0f; }, RGBA{0.08f, 0.1f, 0.25f, 0.9f});
        // The lit face ends at y 100 and the dark base at 114, and the strip between them reads as
        // the disc's thickness.
        im.Fill([](float x, float y) { return (std::hypot((x - 160) / 150.0f, (y - 56) / 44.0f) - 1.0f) * 44.0f; }, RGBA{0.35f, 0.5f, 0.95f, 1});
        im.Fill([](float x, float y) { return (std::hypot((x - 160) / 138.0f, (y - 54) / 38.0f) - 1.0f) * 38.0f; }, RGBA{0.2f, 0.28f, 0.62f, 1});
        // Taking abs() of the same measure turns the ellipse into a thin ring.
        im.Fill([](float x, float y) { return std::abs((std::hypot((x - 160) / 110.0f, (y - 54) / 28.0f) - 1.0f) * 28.0f) - 1.5f; }, RGBA{0.6f, 0.8f, 1, 0.8f});
        save(im, "lobby_pedestal");
    }
    {  // a ring frame for the avatar
        Img im(128, 128);
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, 64, 64, 59)) - 5; }, RGBA{1, 0.82f, 0.3f, 1});
        // Lies on the inner side of the gold ring, which covers radius 54 to 64, and gives it a
        // dark inner edge.
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, 64, 64, 53)) - 1.5f; }, RGBA{0.6f, 0.4f, 0.05f, 1});
        save(im, "lobby_ring");
    }
    {  // a card: rounded, a lit top edge, a darker foot (nine-sliced)
        Img im(64, 64);
        im.Fill([](float x, float y) { return RoundRect(x, y, 0.5f, 0.5f, 63.5f, 63.5f, 16); }, RGBA{0.72f, 0.72f, 0.72f, 1});
        // The white face stops at y 58 while the grey shape below it runs to 63.5, which leaves
        // the darker foot.
        im.Fill([](float x, float y) { return RoundRect(x, y, 2.5f, 2.5f, 61.5f, 58, 14); }, RGBA{1, 1, 1, 1});
        im.Fill([](float x, float y) { return std::max(RoundRect(x, y, 2.5f, 2.5f, 61.5f, 58, 14), y - 8.0f); }, RGBA{1, 1, 1, 0.6f});
        save(im, "lobby_card");
    }
}
