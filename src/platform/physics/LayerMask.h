#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

// The 32 physics layers. Layer numbers are what game objects carry; a mask has bit n set for
// layer n. Named layers: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast" (skipped by casts
// with the default mask), 4 "Water", 5 "UI", 8 "Kart" (the kart bodies), 9 "Obstacle".
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int kLayerCount = 32;
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Kart = 8;
    static constexpr int Obstacle = 9;

    // The layer's number, or -1 for a name no layer carries.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (mask & (1 << layer)) != 0;
    }
};

}  // namespace Engine
