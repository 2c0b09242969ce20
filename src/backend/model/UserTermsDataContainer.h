#pragma once

#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

struct TermsData {
    bool isAccepted = false;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("isAccepted", &TermsData::isAccepted));
    }
};

// Whether the player accepted the terms of use ("terms").
class UserTermsDataContainer {
public:
    static constexpr const char KEY[] = "terms";

    bool IsAcceptedTerms() const { return _data.isAccepted; }
    // Takes the stored value; without (or with an unreadable) record the current value stays.
    void Update(const GameBackend::UserDataMap& userData);
    // Marks the terms accepted and, when signed in, stores {"isAccepted": true}.
    void AcceptTerms();

private:
    TermsData _data;
};

}  // namespace Model
