/*
 * Holds the wallet amounts in a map by currency; Update overwrites both from the backend, and Add
 * and Subtract adjust them in between. OnChanged is raised after the amounts are in place, and
 * ignored or refused requests raise nothing.
 */
#include "backend/model/UserGameResourceContainer.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"

namespace Model {

void UserGameResourceContainer::Update(const GameBackend::CurrencyAmounts& userVirtualCurrency) {
    auto amount = [&](const char* code) {
        const std::uint32_t* value = userVirtualCurrency.Find(code);
        return value ? static_cast<std::int32_t>(*value) : 0;
    };
    std::int32_t soft = amount("SC");
    std::int32_t hard = amount("HC");
    _amounts[GameResourceId::SoftCurrency] = soft;
    _amounts[GameResourceId::HardCurrency] = hard;
    Engine::Debug::Log("Resources update: SoftCurrency = " + std::to_string(soft) +
                       ", HardCurrency = " + std::to_string(hard));
    // Raised once after both amounts are set, so a listener does not see a new soft amount beside
    // an old hard one.
    OnChanged.Raise();
}

void UserGameResourceContainer::Add(GameResourceId id, std::int32_t count) {
    Engine::Debug::Log("AddCurrencyUserCommand: " + std::to_string(count) + " for " +
                       std::string(Marvane::Enumerators::EnumName(id)));
    if (count <= 0) return;
    _amounts[id] += count;
    OnChanged.Raise();
}

bool UserGameResourceContainer::Subtract(GameResourceId id, std::int32_t count) {
    if (count <= 0) return true;
    auto it = _amounts.find(id);
    // A currency without an entry is refused like one that is too low: with 100 held, subtracting
    // 150 returns false and leaves 100, while subtracting 100 leaves 0.
    if (it == _amounts.end() || it->second < count) return false;
    it->second -= count;
    OnChanged.Raise();
    return true;
}

std::int32_t UserGameResourceContainer::GetCount(GameResourceId id) const {
    auto it = _amounts.find(id);
    // Reads with find rather than operator[], so asking for an amount adds no entry.
    return it == _amounts.end() ? 0 : it->second;
}

std::int32_t UserGameResourceContainer::GetCount(std::string_view resourceId) const {
    if (resourceId == "HC") return GetCount(GameResourceId::HardCurrency);
    if (resourceId == "SC") return GetCount(GameResourceId::SoftCurrency);
    throw std::invalid_argument("There is no such currency");
}

}  // namespace Model
