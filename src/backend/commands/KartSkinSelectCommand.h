#pragma once

#include "backend/commands/BaseKartSkinCommand.h"

namespace Model::Commands::UserCommands {

// Selects one skin of a kart and stores the kart's record. A skin number the record lacks
// leaves none of its skins selected and stores nothing.
class KartSkinSelectCommand : public BaseKartSkinCommand {
public:
    KartSkinSelectCommand(::Model::User& user, Marvane::Enumerators::KartId kartId, std::int32_t skinId)
        : BaseKartSkinCommand(user, kartId, skinId) {}

protected:
    void ExecuteImpl() override;
};

}  // namespace Model::Commands::UserCommands
