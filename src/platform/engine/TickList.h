#pragma once

#include <cstdint>

namespace Engine {

// The frame loop keeps the components it ticks in a list and walks every scene again only when
// something that list depends on has changed: an object or component made, destroyed or asked to
// be, activated, enabled, reparented, moved to another scene, or started. Every such change in
// the engine layer calls TickListChanged().
inline std::uint64_t& TickListGeneration() {
    static std::uint64_t generation = 0;
    return generation;
}
inline void TickListChanged() { ++TickListGeneration(); }

}  // namespace Engine
