#include "match/DeathController.h"

#include <algorithm>

#include "karts/Kart.h"

namespace Marvane {

void DeathController::Register(Kart* kart) {
    if (kart == nullptr || IsRegistered(kart)) return;
    _karts.emplace_back(kart);
}

void DeathController::UnRegister(Kart* kart) {
    std::erase_if(_karts, [kart](const Engine::Ref<Kart>& entry) { return !entry || entry.Get() == kart; });
}

void DeathController::Dispose() {
    _karts.clear();
    OnDeath.Clear();
    OnLastPlayerDied.Clear();
}

bool DeathController::IsRegistered(const Kart* kart) const {
    return kart != nullptr && std::any_of(_karts.begin(), _karts.end(),
                                          [kart](const Engine::Ref<Kart>& entry) { return entry.Get() == kart; });
}

std::vector<DeathController::Kart*> DeathController::Karts() const {
    std::vector<Kart*> alive;
    for (const auto& entry : _karts)
        if (entry) alive.push_back(entry.Get());
    return alive;
}

}  // namespace Marvane
