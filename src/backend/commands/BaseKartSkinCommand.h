#pragma once

#include <cstdint>

#include "backend/commands/BaseKartCommand.h"

namespace Model::Commands::UserCommands {

// A change of one skin of one kart; the skin is its number within the kart.
class BaseKartSkinCommand : public BaseKartCommand {
public:
    BaseKartSkinCommand(::Model::User& user, Marvane::Enumerators::KartId kartId, std::int32_t skinId)
        : BaseKartCommand(user, kartId), skinId(skinId) {}

protected:
    std::int32_t skinId;
};

}  // namespace Model::Commands::UserCommands
