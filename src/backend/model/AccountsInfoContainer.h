#pragma once

#include <optional>

#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Marvane::Users {

// Which outside accounts are linked to the player's backend account; each part is none when
// that kind is not linked. The account screen reads it.
class AccountsInfoContainer {
public:
    std::optional<GameBackend::UserGoogleInfo> GoogleAcc;
    std::optional<GameBackend::UserAppleIdInfo> AppleAcc;
    std::optional<GameBackend::UserCustomIdInfo> CustomIdAcc;
    std::optional<GameBackend::UserFacebookInfo> FacebookAcc;

    // Takes the four parts as they are; a missing part (or a missing account info) gives none.
    void Update(const std::optional<GameBackend::UserAccountInfo>& accountInfo) {
        GoogleAcc = accountInfo ? accountInfo->GoogleInfo : std::nullopt;
        AppleAcc = accountInfo ? accountInfo->AppleAccountInfo : std::nullopt;
        CustomIdAcc = accountInfo ? accountInfo->CustomIdInfo : std::nullopt;
        FacebookAcc = accountInfo ? accountInfo->FacebookInfo : std::nullopt;
    }
};

}  // namespace Marvane::Users
