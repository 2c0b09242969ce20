#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "app/Enumerators.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Model {

// The player's wallet: soft ("SC") and hard ("HC") currency.
class UserGameResourceContainer {
public:
    using GameResourceId = Marvane::Enumerators::GameResourceId;

    Engine::Event<> OnChanged;

    // Takes both amounts from the backend's virtual currency (0 when absent), overwriting local changes.
    void Update(const GameBackend::CurrencyAmounts& userVirtualCurrency);
    // Adds a positive count; 0 or less changes nothing.
    void Add(GameResourceId id, std::int32_t count);
    // False (nothing changes) when the wallet holds less than `count`; a count of 0 or less is a no-op that succeeds.
    bool Subtract(GameResourceId id, std::int32_t count);
    std::int32_t GetCount(GameResourceId id) const;
    // By currency code, "SC" or "HC"; any other code is a programming error.
    std::int32_t GetCount(std::string_view resourceId) const;

private:
    std::map<GameResourceId, std::int32_t> _amounts;
};

}  // namespace Model
