/*
 * Turns numbers, shares and raw text into the strings the reports print, and gives heroes their
 * chart colours. The functions keep no state, and Pct builds on Fixed.
 */
#pragma once
// Number and text forms shared by arena-sim's report files and page.

#include <cstdio>
#include <iterator>
#include <string>

namespace sim::text {

inline std::string Fixed(double v, int digits = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

inline std::string Pct(double v) { return Fixed(v * 100.0, 1) + "%"; }

inline std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

inline const char* kHeroColours[] = {"#e8533c", "#3c8de8", "#a45ee5", "#e8a43c", "#3cc48a"};
// Hero numbers outside 0 to 4 get grey, so the table is never indexed out of range.
inline const char* HeroColour(int hero) { return hero >= 0 && hero < static_cast<int>(std::size(kHeroColours)) ? kHeroColours[hero] : "#888888"; }

}  // namespace sim::text
