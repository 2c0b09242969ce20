#pragma once

#include <vector>

#include "platform/ui/Sprite.h"

namespace Marvane::Enumerators {

// The outside accounts the account screen offers.
enum class AccountType : int { None = 0, Facebook = 1, Google = 2, Apple = 3 };

}  // namespace Marvane::Enumerators

namespace UI::Contexts::AccountSettings {

// The look of one provider's button.
struct AccountSettingsButtonContainer {
    Marvane::Enumerators::AccountType accountType = Marvane::Enumerators::AccountType::None;
    Engine::UI::SpriteRef logInSprite;
    Engine::UI::SpriteRef logOutSprite;
    Engine::UI::SpriteRef brendSprite;
};

// The provider buttons' looks, authored with the account screen.
struct AccountSettingsObject {
    std::vector<AccountSettingsButtonContainer> accountButtonsContainers;

    // The first look of that type; none when there is none.
    const AccountSettingsButtonContainer* Get(Marvane::Enumerators::AccountType type) const {
        for (const auto& container : accountButtonsContainers)
            if (container.accountType == type) return &container;
        return nullptr;
    }
};

}  // namespace UI::Contexts::AccountSettings
