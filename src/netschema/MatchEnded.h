#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class MatchEnded;

class IMatchEndedListener {
public:
    virtual ~IMatchEndedListener() = default;
    virtual void OnEvent(const MatchEnded& evnt) = 0;
};

// Host to clients: the final in-match leaderboard.
class MatchEnded final : public NetworkEvent, public EventForms<MatchEnded, true, false, std::string_view> {
public:
    static constexpr int TypeIdValue = 20;
    enum PropertyIndex : int { LeaderboardProperty };

    MatchEnded();
    static const TypeDescriptor& StaticDescriptor();

    // The leaderboard rows as a JSON array of strings; ASCII, at most 4096 bytes.
    const std::string& Leaderboard() const { return TextValue(LeaderboardProperty); }
    void SetLeaderboard(std::string_view value) { SetTextValue(LeaderboardProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(std::string_view leaderboard);
};

}  // namespace Marvane
