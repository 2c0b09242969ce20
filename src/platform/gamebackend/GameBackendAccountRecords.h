#pragma once

#include <string>

#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace GameBackend {

// The account lookup by title display name (the nickname's uniqueness check).
struct GetAccountInfoRequest {
    std::string TitleDisplayName;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("TitleDisplayName", &GetAccountInfoRequest::TitleDisplayName));
    }
};

struct GetAccountInfoResult {
    std::optional<UserAccountInfo> AccountInfo;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("AccountInfo", &GetAccountInfoResult::AccountInfo));
    }
};

}  // namespace GameBackend
