/*
 * Draws the battle icons, the kill-streak crests and a set of free-standing interface shapes out
 * of distance functions that are negative inside a shape. Subtracting a number grows a shape,
 * abs() minus a number turns its edge into an outline, min() joins two shapes and max() keeps
 * their overlap. Later fills cover earlier ones, so shadows and dark edges come first and
 * highlights last. BattleScreenIcon picks a drawer by name for an image the caller owns, while
 * BattleScreenShapes creates its own images and hands each one to the save callback.
 */
#pragma once
// Included by icongen.cpp inside its private namespace, after the lobby art
// (its helpers and the distance functions) it uses.

// ---- battle HUD, match and result screens ---------------------------------------------
// Icons and shapes of the battle page, the match view and the result screens.

RGBA Mix(RGBA a, RGBA b, float t) {
    // The clamp lets gradient callers pass positions outside 0 to 1, which then take the nearer
    // end colour.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Projects the point onto the segment, clamps to its ends and subtracts the radius. For (0, 0) to
// (0, -30) with radius 6, the point (6, -20) gives t = 600 / 900 and a distance of 6 - 6 = 0,
// right on the edge. The two ends must differ, or the division is by zero.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(px - ex * t, py - ey * t) - r;
}

// A sword along the line (ax, ay) → (bx, by): blade, guard and grip.
void Sword(Img& im, float ax, float ay, float bx, float by, float s, RGBA blade, RGBA hilt) {
    // The point (ax, ay) is the blade's tip and (bx, by) the pommel. The u vector runs from tip to
    // pommel and n is perpendicular to it. Both are divided by the length, so the points must not
    // coincide.
    float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    float gx = ax + ux * len * 0.72f, gy = ay + uy * len * 0.72f;  // the guard
    // The tip reaches 0.2 s past (ax, ay), and the blade widens to 2 s at the guard, 72% of the
    // way along.
    Pts b = {{ax - ux * s * 0.2f, ay - uy * s * 0.2f}, {gx + nx * s, gy + ny * s}, {gx - nx * s, gy - ny * s}};
    // The darker copy is 1.5 larger and goes down first, leaving a thin outline around the blade.
    im.Fill([&](float x, float y) { return Polygon(x, y, b) - 1.5f; }, Shade(blade, 0.45f));
    im.Fill([&](float x, float y) { return Polygon(x, y, b); }, blade);
    // Guard, grip and pommel follow in this order, each hiding the joint with the part before it.
    im.Fill([=](float x, float y) { return Capsule(x, y, gx + nx * s * 2.2f, gy + ny * s * 2.2f, gx - nx * s * 2.2f, gy - ny * s * 2.2f, s * 0.55f); }, hilt);
    im.Fill([=](float x, float y) { return Capsule(x, y, gx, gy, bx, by, s * 0.5f); }, Shade(hilt, 0.75f));
    im.Fill([=](float x, float y) { return Circle(x, y, bx, by, s * 0.75f); }, hilt);
}

void HudKill(Img& im) {
    RGBA steel{0.93f, 0.95f, 1.0f, 1}, gold{1.0f, 0.78f, 0.22f, 1};
    Sword(im, 22, 22, 104, 104, 9, steel, gold);
    Sword(im, 106, 22, 24, 104, 9, steel, gold);
}

void HudAlive(Img& im) {
    RGBA w{1, 1, 1, 1};
    im.Fill([](float x, float y) { return Circle(x, y, C, 42, 24) - 4; }, RGBA{0, 0, 0, 0.35f});
    im.Fill([](float x, float y) { return Circle(x, y, C, 42, 24); }, w);
    // A large disc cut off at y 116 makes the shoulders. Its top is at 124 - 50 = 74 and the head
    // ends at 42 + 24 = 66, which leaves a gap of 8.
    im.Fill([](float x, float y) { return std::max(Circle(x, y, C, 124, 50), y - 116.0f); }, w);
}

void HudPause(Img& im) {
    im.Fill([](float x, float y) { return std::min(RoundRect(x, y, 34, 26, 56, 102, 7), RoundRect(x, y, 72, 26, 94, 102, 7)); }, RGBA{1, 1, 1, 1});
}

void HudVideo(Img& im) {
    RGBA w{1, 1, 1, 1};
    // An outline is centred on the edge it follows: the left side at x 12 is painted from 6 to 18.
    im.Fill([](float x, float y) { return std::abs(RoundRect(x, y, 12, 26, 116, 102, 16)) - 6; }, w);
    im.Fill([](float x, float y) { return Polygon(x, y, {{52, 44}, {88, 64}, {52, 84}}) - 3; }, w);
}

void HudClock(Img& im) {
    RGBA w{1, 1, 1, 1};
    im.Fill([](float x, float y) { return std::abs(Circle(x, y, C, C, 46)) - 7; }, w);
    // Both hands start at the centre, so their round ends merge there; one is 30 long, the other
    // about 24.
    im.Fill([](float x, float y) { return std::min(Capsule(x, y, C, C, C, C - 30, 6), Capsule(x, y, C, C, C + 22, C + 10, 6)); }, w);
}

void HudSword(Img& im) { Sword(im, 104, 22, 30, 96, 10, RGBA{1, 1, 1, 1}, RGBA{1, 0.85f, 0.4f, 1}); }

void HudShield(Img& im) {
    Pts sh = Shield(C, C, 44);
    // Only the outline of the shield is drawn, so the inside stays clear around the zigzag mark.
    im.Fill([&](float x, float y) { return std::abs(Polygon(x, y, sh)) - 6; }, RGBA{1, 1, 1, 1});
    im.Fill([](float x, float y) { return Polygon(x, y, {{C + 6, 30}, {C - 10, 62}, {C + 6, 66}, {C - 8, 100}, {C + 22, 58}, {C + 4, 56}, {C + 16, 30}}); }, RGBA{1, 1, 1, 1});
}

// A kill-streak crest: a flaming medallion with crossed swords; one star per kill up to six.
void KillStreak(Img& im, int n) {
    // The number comes from the icon name, so it is limited here before colours, flame height and
    // star count depend on it.
    n = std::clamp(n, 1, 6);
    RGBA hot = Hsv(0.11f - 0.02f * static_cast<float>(n), 0.9f, 1.0f);
    // The comparison counts as 0 or 1: streaks below 5 keep hue 0 (red), 5 and 6 jump to 0.78
    // (violet).
    RGBA deep = Hsv(0.0f + 0.78f * static_cast<float>(n >= 5), 0.85f, 0.55f);
    // Flames behind the medallion, taller with the streak.
    for (int i = 0; i < 7; ++i) {
        // Angles are measured from straight up, from -1.45 to 1.45 radians; i = 3 gives 0, the
        // upright flame.
        float a = -1.45f + 2.9f * static_cast<float>(i) / 6.0f;
        // Even flames are 8 taller than odd ones. A streak of 1 gives 56 and 48, a streak of 6
        // gives 76 and 68.
        float tall = 44.0f + 4.0f * static_cast<float>(n) + (i % 2 ? 0.0f : 8.0f);
        float tx = C + std::sin(a) * tall, ty = C + 8 - std::cos(a) * tall;
        // The flame's foot lies at radius 30, inside the disc of radius 40 painted afterwards, so
        // its lower edge never shows.
        float bx0 = C + std::sin(a - 0.32f) * 30, by0 = C + 8 - std::cos(a - 0.32f) * 30;
        float bx1 = C + std::sin(a + 0.32f) * 30, by1 = C + 8 - std::cos(a + 0.32f) * 30;
        Pts f = {{bx0, by0}, {tx, ty}, {bx1, by1}};
        im.Paint([&](float x, float y) { return Polygon(x, y, f) - 2; },
                 [&](float, float y) { return Mix(RGBA{1, 0.92f, 0.45f, 1}, RGBA{1, 0.3f, 0.08f, 1}, (C + 8 - y) / 50.0f); });
    }
    im.Fill([](float x, float y) { return Circle(x, y, C, C + 8, 40); }, Shade(deep, 0.6f));
    // The gradient starts at the disc's top, C + 8 - 35 = C - 27, and spans its diameter of 70.
    im.Paint([](float x, float y) { return Circle(x, y, C, C + 8, 35); },
             [&](float, float y) { return Mix(Shade(hot, 1.1f), deep, (y - (C - 27)) / 70.0f); });
    im.Fill([](float x, float y) { return std::abs(Circle(x, y, C, C + 8, 29)) - 1.5f; }, RGBA{1, 0.95f, 0.7f, 0.8f});
    Sword(im, C - 22, C - 14, C + 20, C + 30, 4.5f, RGBA{1, 1, 1, 1}, RGBA{1, 0.85f, 0.3f, 1});
    Sword(im, C + 22, C - 14, C - 20, C + 30, 4.5f, RGBA{1, 1, 1, 1}, RGBA{1, 0.85f, 0.3f, 1});
    for (int i = 0; i < n; ++i) {
        // Centres the row for any count: 3 stars sit at -17, 0 and 17 from the middle, 2 stars at
        // -8.5 and 8.5.
        float sx = C + (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * 17.0f;
        Pts st = Star(sx, kSize - 10, 8, 3.5f, 5);
        im.Fill([&](float x, float y) { return Polygon(x, y, st) - 1.5f; }, RGBA{0.4f, 0.15f, 0.0f, 1});
        im.Fill([&](float x, float y) { return Polygon(x, y, st); }, RGBA{1, 0.9f, 0.3f, 1});
    }
}

// Draws a battle-screen icon; false for names that are not one.
bool BattleScreenIcon(Img& im, const std::string& name) {
    // The comma operator runs the drawer first and then yields true for the return.
    if (name == "HudIcon_kill") return HudKill(im), true;
    if (name == "HudIcon_alive") return HudAlive(im), true;
    if (name == "HudIcon_pause") return HudPause(im), true;
    if (name == "HudIcon_video") return HudVideo(im), true;
    if (name == "HudIcon_clock") return HudClock(im), true;
    if (name == "HudIcon_sword") return HudSword(im), true;
    if (name == "HudIcon_shield") return HudShield(im), true;
    // Any name with this prefix is accepted; KillStreak limits the number.
    if (StartsWith(name, "KillIcon_")) return KillStreak(im, TrailingNumber(name)), true;
    return false;
}

// Has to stay in step with BattleScreenIcon, which returns false for a listed name it has no
// branch for. The KillIcon_ names are not added here.
void BattleScreenIconNames(std::set<std::string>& names) {
    for (const char* n : {"HudIcon_kill", "HudIcon_alive", "HudIcon_pause", "HudIcon_video", "HudIcon_clock",
                          "HudIcon_sword", "HudIcon_shield"})
        names.insert(n);
}

// Each block uses literal coordinates for its own image size instead of C. Most shapes are white
// or grey.
void BattleScreenShapes(const std::function<void(Img&, const std::string&)>& save) {
    {  // the joystick's base: a glassy disc with a rim and four direction marks
        Img im(256, 256);
        // Opacity grows with the square of the distance, from 0.10 in the middle to 0.32 at the
        // rim.
        im.Paint([](float x, float y) { return Circle(x, y, 128, 128, 126); },
                 [](float x, float y) { float d = std::hypot(x - 128, y - 128) / 126.0f; return RGBA{1, 1, 1, 0.10f + 0.22f * d * d}; });
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, 128, 128, 121)) - 3.5f; }, RGBA{1, 1, 1, 0.75f});
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, 128, 128, 70)) - 1.5f; }, RGBA{1, 1, 1, 0.25f});
        for (int i = 0; i < 4; ++i) {
            float a = static_cast<float>(i) * 1.5707963f;
            float cx = 128 + std::sin(a) * 100, cy = 128 - std::cos(a) * 100;
            // The tip lies at radius 110 and the base at 94, so each mark points outwards. For i =
            // 0 the corners are (128, 18), (139, 34) and (117, 34).
            Pts t = {{cx + std::sin(a) * 10, cy - std::cos(a) * 10},
                     {cx + std::cos(a) * 11 - std::sin(a) * 6, cy + std::sin(a) * 11 + std::cos(a) * 6},
                     {cx - std::cos(a) * 11 - std::sin(a) * 6, cy - std::sin(a) * 11 + std::cos(a) * 6}};
            im.Fill([&](float x, float y) { return Polygon(x, y, t); }, RGBA{1, 1, 1, 0.8f});
        }
        save(im, "joy_base");
    }
    {  // the knob: a lit ball
        Img im(128, 128);
        im.Fill([](float x, float y) { return Circle(x, y, 64, 66, 60); }, RGBA{0, 0, 0, 0.3f});
        // Shading is measured from (50, 46), up and to the left of the ball's centre, which makes
        // the light seem to come from there.
        im.Paint([](float x, float y) { return Circle(x, y, 64, 64, 58); },
                 [](float x, float y) { float d = std::hypot(x - 50, y - 46) / 90.0f; return Mix(RGBA{1, 1, 1, 1}, RGBA{0.72f, 0.8f, 0.95f, 1}, d); });
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, 64, 64, 56)) - 2; }, RGBA{1, 1, 1, 0.9f});
        save(im, "joy_knob");
    }
    {  // the edge arrow, pointing up (the view turns it)
        Img im(64, 64);
        Pts a = {{32, 4}, {60, 52}, {32, 40}, {4, 52}};
        im.Fill([&](float x, float y) { return Polygon(x, y, a) - 3; }, RGBA{0.2f, 0.2f, 0.2f, 0.8f});
        im.Fill([&](float x, float y) { return Polygon(x, y, a); }, RGBA{1, 1, 1, 1});
        save(im, "arrow");
    }
    {  // a searching spinner: an arc fading along its length
        Img im(128, 128);
        im.Paint([](float x, float y) { return std::abs(Circle(x, y, 64, 64, 50)) - 8; },
                 [](float x, float y) {
                     float a = std::atan2(x - 64, -(y - 64));  // 0 at the top, clockwise
                     // atan2 gives negative angles for the left half. Adding a full turn makes the
                     // angle run from 0 to 2 pi, so opacity rises steadily round the ring.
                     if (a < 0) a += 6.2831853f;
                     return RGBA{1, 1, 1, std::pow(a / 6.2831853f, 1.6f)};
                 });
        // A dot as wide as the ring, centred on it at 64 - 50 = 14, rounds off the opaque end
        // where it meets the clear start.
        im.Fill([](float x, float y) { return Circle(x, y, 64, 14, 8); }, RGBA{1, 1, 1, 1});
        save(im, "spinner");
    }
    {  // a soft round glow
        Img im(128, 128);
        im.Paint([](float x, float y) { return Circle(x, y, 64, 64, 63); },
                 [](float x, float y) { float d = std::hypot(x - 64, y - 64) / 63.0f; return RGBA{1, 1, 1, std::pow(std::max(0.0f, 1 - d), 2.0f)}; });
        save(im, "glow");
    }
    {  // victory rays
        Img im(256, 256);
        im.Paint([](float x, float y) {
                     // Scales the angle so that a full turn is 16 units, one for each ray.
                     float a = std::atan2(y - 128, x - 128) * 16.0f / 6.2831853f;
                     float f = std::abs(a - std::round(a));  // 0 on a ray, 0.5 between
                     float r = std::hypot(x - 128, y - 128);
                     // A ray covers 0.44 of its spacing. Multiplying by r turns the angular
                     // distance into one that grows with the radius, as pixels do, and the second
                     // term clips the rays to a circle.
                     return std::max((f - 0.22f) * r * 0.8f, r - 127.0f);
                 },
                 [](float x, float y) { float d = std::hypot(x - 128, y - 128) / 128.0f; return RGBA{1, 1, 1, 0.9f * (1 - d)}; });
        save(im, "rays");
    }
    {  // a ribbon for titles, notched at both ends (nine-sliced between the notches)
        Img im(256, 72);
        Pts r = {{0, 8}, {256, 8}, {236, 36}, {256, 64}, {0, 64}, {20, 36}};
        im.Fill([&](float x, float y) { return Polygon(x, y, r); }, RGBA{0.75f, 0.75f, 0.75f, 1});
        // The front panel ends at y 58 and the tails at 64, so the grey tails hang 6 lower and
        // look folded behind it.
        Pts r2 = {{26, 8}, {230, 8}, {230, 58}, {26, 58}};
        im.Fill([&](float x, float y) { return Polygon(x, y, r2); }, RGBA{1, 1, 1, 1});
        im.Fill([](float x, float y) { return RoundRect(x, y, 26, 12, 230, 26, 3); }, RGBA{1, 1, 1, 0.4f});
        save(im, "ribbon");
    }
    {  // a portrait frame: a ring with a bevel
        Img im(128, 128);
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, 64, 64, 58)) - 6; }, RGBA{1, 1, 1, 1});
        im.Fill([](float x, float y) { return std::abs(Circle(x, y, 64, 64, 52)) - 1; }, RGBA{0, 0, 0, 0.35f});
        save(im, "ring");
    }
    {  // a bar with a lit top edge (filled horizontally by the views)
        Img im(128, 16);
        // The shade switches at y 6 without a blend, which gives a crisp lit strip.
        im.Paint([](float x, float y) { return RoundRect(x, y, 0.5f, 0.5f, 127.5f, 15.5f, 6); },
                 [](float, float y) { return y < 6 ? RGBA{1, 1, 1, 1} : RGBA{0.82f, 0.82f, 0.82f, 1}; });
        save(im, "bar");
    }
    {  // a vertical fade for panel shading (white to clear)
        Img im(8, 64);
        im.Paint([](float x, float y) { return RoundRect(x, y, 0, 0, 8, 64, 0); },
                 [](float, float y) { return RGBA{1, 1, 1, 1 - y / 64.0f}; });
        save(im, "fade");
    }
}
