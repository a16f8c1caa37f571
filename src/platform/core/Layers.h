#pragma once
// The 32 named collision layers of content/layers.json:
//   { "layers": { "0": "Default", "8": "wall_not", ... } }
// Masks are bit sets of layer numbers.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace rt {

using LayerMask = std::uint32_t;

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr LayerMask kAll = 0xffffffffu;

    // Loads content/layers.json (done by the engine at start); false with a log line.
    static bool Load();
    static bool LoadFile(const std::string& path);
    // Layer number of a name, -1 when unknown.
    static int NameToLayer(const std::string& name);
    static const std::string& LayerToName(int layer);
    static LayerMask Mask(std::initializer_list<const char*> names);
    static LayerMask Bit(int layer) { return (layer >= 0 && layer < kCount) ? (1u << layer) : 0u; }

private:
    static std::string names_[kCount];
    static bool loaded_;
};

}  // namespace rt
