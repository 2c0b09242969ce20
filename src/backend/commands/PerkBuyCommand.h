#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/BackendError.h"
#include "backend/commands/BaseCommand.h"
#include "backend/dto/FunctionRequests.h"
#include "platform/engine/Event.h"

namespace Marvane {
class DataManager;
class PerksManager;
}  // namespace Marvane

namespace Model::Commands::UserCommands {

// Buys and/or removes one perk of a kart through the backend function UpgradeKart. The change is
// shown at once (OnLocalChanged) and taken back before OnError when the backend refuses; on
// success the kart's perks become the backend's answer and an added perk is paid for.
//
// Build it with std::make_shared: it lives until the backend answers.
class PerkBuyCommand : public BaseUserCommand, public std::enable_shared_from_this<PerkBuyCommand> {
public:
    using Perk = Marvane::Enumerators::Perk;

    PerkBuyCommand(::Model::User& user, Marvane::Enumerators::KartId kartId, std::optional<Perk> addPerkId,
                   std::optional<Perk> removePerkId, std::function<void()> onLocalChange = {},
                   std::function<void()> onSuccess = {}, std::function<void()> onError = {});

    Engine::Event<> OnSuccess;
    Engine::Event<> OnError;
    Engine::Event<> OnLocalChanged;

    void Execute() override;
    // Re-adds the removed perk, removes the added one, raises OnLocalChanged.
    virtual void UndoLocal();

    // Soft currency an added perk costs (PerksManager's upgrade price when built).
    std::int32_t Price() const { return price; }
    Marvane::DTO::KartUpgradeRequest BuildRequest() const;

private:
    void ChangeLocal();

    std::int32_t price = 0;
    Marvane::Enumerators::KartId kartId;
    std::optional<Perk> addPerkId;
    std::optional<Perk> removePerkId;
    Marvane::DataManager* DataManager = nullptr;
    Marvane::PerksManager* PerksManager = nullptr;
};

}  // namespace Model::Commands::UserCommands
