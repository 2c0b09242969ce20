/*
 * Turns a matchmaking ticket's player attributes into JSON and back, writing them through the
 * shared record writer and reading them leniently, member by member.
 */
#include "netsession/matchmaking/MatchmakingProcessBase.h"

namespace Marvane {

JsonRecords::OrderedJson MatchmakingPlayerDataModel::ToJson() const { return JsonRecords::Write(*this); }

namespace {

// One body serves both JSON types, so the two FromJson overloads cannot drift apart.
template <typename J>
MatchmakingPlayerDataModel ReadModel(const J& json) {
    MatchmakingPlayerDataModel model;
    if (!json.is_object()) return model;
    // Member by member, so one member of the wrong type costs only itself.
    auto read = [&](const char* name, auto& field) {
        auto found = json.find(name);
        if (found == json.end() || found->is_null()) return;
        // Read into a fresh value and moved over only on success, so a failed read leaves the
        // field's default whole rather than half overwritten.
        std::decay_t<decltype(field)> value{};
        std::string error;
        if (JsonRecords::Read(*found, value, error)) field = std::move(value);
    };
    read("latencies", model.latencies);
    read("PlayerCount", model.PlayerCount);
    read("PlayerName", model.PlayerName);
    read("SelectedKartID", model.SelectedKartID);
    read("SelectedKartSkinID", model.SelectedKartSkinID);
    read("SelectedSuitID", model.SelectedSuitID);
    read("expectedBots", model.expectedBots);
    return model;
}

}  // namespace

MatchmakingPlayerDataModel MatchmakingPlayerDataModel::FromJson(const JsonRecords::Json& json) { return ReadModel(json); }

MatchmakingPlayerDataModel MatchmakingPlayerDataModel::FromJson(const JsonRecords::OrderedJson& json) {
    return ReadModel(json);
}

}  // namespace Marvane
