#pragma once
// Included by icongen.cpp inside its private namespace, after the lobby art
// (Segment and the distance functions) it uses.

// ---- store art: the mall's and the reward boxes' pictograms ---------------------------
// Icons are "StoreIcon_…" names.

void StoreIcon(Img& im, const std::string& name) {
    RGBA w{1, 1, 1, 1};
    if (name == "StoreIcon_refresh") {  // two arrows chasing round a circle
        auto arc = [](float x, float y, float from, float to) {
            float a = std::atan2(y - C, x - C);
            if (a < 0) a += 6.2831853f;
            float ring = std::abs(Circle(x, y, C, C, 34)) - 8;
            float inside = a >= from && a <= to ? -1.0f : 1.0f;
            return std::max(ring, inside);
        };
        im.Fill([&](float x, float y) { return std::min(arc(x, y, 0.35f, 2.75f), arc(x, y, 3.5f, 5.9f)); }, w);
        auto head = [](float a, float dir) {
            float cx = C + std::cos(a) * 34, cy = C + std::sin(a) * 34;
            float tx = -std::sin(a) * dir, ty = std::cos(a) * dir;  // along the circle
            float nx = std::cos(a), ny = std::sin(a);                // across it
            return Pts{{cx + nx * 20, cy + ny * 20}, {cx - nx * 20, cy - ny * 20}, {cx + tx * 22, cy + ty * 22}};
        };
        Pts h1 = head(2.75f, 1), h2 = head(5.9f, 1);
        im.Fill([&](float x, float y) { return std::min(Polygon(x, y, h1), Polygon(x, y, h2)); }, w);
    } else {
        Generic(im, name);
    }
}

void AddStoreIconNames(std::set<std::string>& names) {
    for (const char* n : {"StoreIcon_refresh"}) names.insert(n);
}
