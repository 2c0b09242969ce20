/*
 * Translates between layer names and numbers through one fixed table, and builds masks from names.
 */
#include "platform/physics/LayerMask.h"

#include <array>

namespace Engine {

namespace {
// Indexed by layer number; the slots after "Obstacle" are empty views, meaning unnamed.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Kart", "Obstacle",
};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Otherwise an empty name would match the first unnamed slot, layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return std::string(kNames[layer]);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return LayerMask(mask);
}

}  // namespace Engine
