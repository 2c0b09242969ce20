#pragma once

#include "backend/commands/BaseKartCommand.h"

namespace Model::Commands::UserCommands {

// Makes one kart the one the player drives next. The record that loses the selection is stored,
// then the kart's own record (also when it was already selected); whether the kart is bought is
// not looked at.
class KartSelectCommand : public BaseKartCommand {
public:
    KartSelectCommand(::Model::User& user, Marvane::Enumerators::KartId kartId) : BaseKartCommand(user, kartId) {}

protected:
    void ExecuteImpl() override;
};

}  // namespace Model::Commands::UserCommands
