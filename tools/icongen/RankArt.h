#pragma once
// Included by icongen.cpp inside its private namespace, after the drawing
// helpers (Img, the distance functions, Shade) it uses.

// ---- leaderboard art: the medals of the first three places --------------------------
// "RankMedal_1" gold, "_2" silver, "_3" bronze: a medal on a two-tailed ribbon,
// left plain in the middle so the place number can be written over it.

void RankMedal(Img& im, int place) {
    const RGBA metal = place == 1 ? RGBA{1.0f, 0.78f, 0.2f, 1} : place == 2 ? RGBA{0.8f, 0.84f, 0.9f, 1} : RGBA{0.85f, 0.52f, 0.3f, 1};
    const RGBA band = place == 1 ? RGBA{0.85f, 0.2f, 0.25f, 1} : place == 2 ? RGBA{0.2f, 0.45f, 0.85f, 1} : RGBA{0.25f, 0.6f, 0.35f, 1};
    // Ribbon tails behind the medal.
    Pts left = {{30, 4}, {58, 4}, {74, 64}, {50, 70}};
    Pts right = {{98, 4}, {70, 4}, {54, 64}, {78, 70}};
    im.Fill([&](float x, float y) { return Polygon(x, y, left); }, Shade(band, 0.8f));
    im.Fill([&](float x, float y) { return Polygon(x, y, right); }, band);
    // The medal: shadow, dark rim, face, inner ring, light.
    im.Fill([](float x, float y) { return Circle(x, y, C, 82, 42); }, RGBA{0, 0, 0, 0.3f});
    im.Fill([](float x, float y) { return Circle(x, y, C, 78, 42); }, Shade(metal, 0.6f));
    im.Fill([](float x, float y) { return Circle(x, y, C, 76, 37); }, metal);
    im.Fill([](float x, float y) { return std::abs(Circle(x, y, C, 76, 29)) - 2; }, Shade(metal, 0.75f));
    im.Fill([](float x, float y) { return std::max(Circle(x, y, C, 76, 37), Circle(x, y, C - 6, 44, 36)); }, RGBA{1, 1, 1, 0.3f});
}

bool RankIcon(Img& im, const std::string& name) {
    if (name.rfind("RankMedal_", 0) != 0) return false;
    RankMedal(im, std::clamp(TrailingNumber(name), 1, 3));
    return true;
}

void RankIconNames(std::set<std::string>& names) {
    for (int i = 1; i <= 3; ++i) names.insert("RankMedal_" + std::to_string(i));
}
