/*
 * Turns SDL's preferred locale list into lower-case language codes, keeping its order and dropping
 * the country, so en_US and en_GB give "en" twice.
 */
#include "platform/render/Locale.h"

#include <SDL.h>

#include <cctype>

namespace rt {

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string code = l->language;
        for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "C" and "POSIX" state no language.
        if (code.empty() || code == "c" || code == "posix") continue;
        out.push_back(code);
    }
    // The list is one SDL allocation, freed once after the codes are copied out.
    SDL_free(locales);
    return out;
}

}  // namespace rt
