/*
 * Maps layer numbers to names from a JSON file and turns lists of names into bit masks. LoadFile
 * fills the shared names_ table, which the lookups then read; Load skips the work once a file has
 * been read successfully.
 */
#include "platform/core/Layers.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <cstdlib>

namespace rt {

std::string Layers::names_[Layers::kCount];
bool Layers::loaded_ = false;

bool Layers::Load() {
    if (loaded_) return true;
    return LoadFile(Paths::Join(Paths::Content(), "layers.json"));
}

bool Layers::LoadFile(const std::string& path) {
    // The table is reset before reading, so a failed load leaves just "Default" at 0.
    for (auto& n : names_) n.clear();
    names_[0] = "Default";
    std::string text;
    if (!ReadTextFile(path, text)) {
        LogError(Cat("layers: cannot read ", path, "; only \"Default\" is known"));
        return false;
    }
    std::string error;
    auto json = ParseJsonObject(text, &error);
    if (!json || !json->contains("layers") || !(*json)["layers"].is_object()) {
        LogError(Cat("layers: ", path, " must hold {\"layers\": {\"<number>\": \"<name>\"}} ", error));
        return false;
    }
    for (const auto& [key, value] : (*json)["layers"].items()) {
        char* end = nullptr;
        long n = std::strtol(key.c_str(), &end, 10);
        // The whole key must be a number from 0 to 31: "8" passes, while "8a", "-1" and "32" are
        // logged and skipped without stopping the rest.
        if (*end != '\0' || n < 0 || n >= kCount || !value.is_string()) {
            LogError(Cat("layers: bad entry ", key, " in ", path));
            continue;
        }
        names_[n] = value.get<std::string>();
    }
    loaded_ = true;
    return true;
}

int Layers::NameToLayer(const std::string& name) {
    // Unnamed slots hold empty text, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (names_[i] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    return (layer >= 0 && layer < kCount) ? names_[layer] : empty;
}

LayerMask Layers::Mask(std::initializer_list<const char*> names) {
    LayerMask m = 0;
    // An unknown name yields -1, for which Bit gives 0, so it adds nothing. Layers 0 and 8 give 1
    // | 256 = 257.
    for (const char* n : names) m |= Bit(NameToLayer(n));
    return m;
}

}  // namespace rt
