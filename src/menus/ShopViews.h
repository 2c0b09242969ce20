#pragma once

namespace Marvane::Contexts {

// The view templates of the shop screen, its loader popup, its sections, grid and tiles, built in
// code. Registering again changes nothing.
class ShopViews {
public:
    static void RegisterAll();
};

}  // namespace Marvane::Contexts
