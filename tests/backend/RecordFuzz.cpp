/*
 * Reads arbitrary text into the record types the game takes from outside and aborts when a refusal
 * gives no reason or a written record does not survive being read again. RecordTypes is the
 * central table: Entry hides a C++ type behind plain function pointers, so one byte can choose the
 * type at run time. FuzzRecords decodes that byte and calls the row's reader, while RecordSeeds
 * encodes it through Seed, so the two must agree on its layout. A row's position in the table is
 * part of the input format.
 */
#include "RecordFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProjectPaths.h"
#include "app/Enumerators.h"
#include "backend/BackendError.h"
#include "backend/dto/FunctionResults.h"
#include "backend/dto/HostedBackendRecords.h"
#include "backend/dto/SeasonEventRewards.h"
#include "backend/model/CustomizationSettingsContainer.h"
#include "backend/model/UserDailyRewards.h"
#include "backend/model/UserKartData.h"
#include "backend/model/UserProfileDataContainer.h"
#include "backend/model/UserProgressContainer.h"
#include "backend/model/UserSettingsDataContainer.h"
#include "backend/model/UserStatistics.h"
#include "backend/model/UserTermsDataContainer.h"
#include "backend/model/UserTutorialDataContainer.h"
#include "backend/staticdata/KartVehicleStats.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/json/JsonRecord.h"
#include "telemetry/AnalyticsTutorialClosedData.h"

namespace MarvaneTest {

namespace {

// A finding: abort, so that libFuzzer and the seeded test both stop on it.
void Require(bool condition, const char* what, const std::string& detail) {
    if (!condition) {
        // Goes to stderr, which is not fully buffered, because abort need not flush streams and
        // the message could be lost.
        std::fprintf(stderr, "record fuzz: %s: %s\n", what, detail.c_str());
        std::abort();
    }
}

template <typename T>
bool ReadAs(const std::string& text, bool ordered, T& out, std::string& error) {
    return ordered ? JsonRecords::ReadOrderedText(text, out, error) : JsonRecords::ReadText(text, out, error);
}

template <typename T>
void ReadRecord(const std::string& text, bool ordered) {
    // The braces value-initialise the record, so members the text does not mention hold defined
    // values and both writes can be compared.
    T record{};
    std::string error;
    if (!ReadAs(text, ordered, record, error)) {
        // A refusal is a normal outcome for fuzzed text, as long as the reader says why.
        Require(!error.empty(), "a refused text gives no reason", text);
        return;
    }
    const std::string written = JsonRecords::Write(record).dump();
    T again{};
    // Read back in the same order mode as the first time, so both reads go through the same
    // reader.
    Require(ReadAs(written, ordered, again, error), "a record written does not read back", written + " (" + error + ")");
    // Compares texts, so T needs no equality operator. The input itself is not compared, because
    // the first write normalises it: "[1, 2]" read as a list of int is written "[1,2]", and just
    // that form must stay stable.
    Require(JsonRecords::Write(again).dump() == written, "a record changes when written and read back", written);
}

template <typename T>
std::string WrittenDefault() {
    return JsonRecords::Write(T{}).dump();
}

// One row of the table. The two function pointers have the same signature for all record types,
// which lets unrelated types share one vector.
struct RecordType {
    const char* name;
    void (*read)(const std::string& text, bool ordered);
    std::string (*written)();
    // An authored text of this type under content/, if any.
    const char* contentFile;
};

template <typename T>
constexpr RecordType Entry(const char* name, const char* contentFile = nullptr) {
    return RecordType{name, &ReadRecord<T>, &WrittenDefault<T>, contentFile};
}

using KartRarity = Marvane::Enumerators::KartRarity;
using KartVehicleStats = Marvane::StaticDatas::Karts::KartVehicleStats;

// What the game reads from outside: the hosted backend's replies, the game's own backend
// functions' replies, title-data entries and the player records it stores.
const std::vector<RecordType>& RecordTypes() {
    // Built once, on the first call, so the returned reference stays valid. Reordering rows
    // changes which type a saved input selects. The row index has seven bits in the input byte, so
    // the table must not grow past 128 rows or seeds for later rows would reach the wrong type.
    static const std::vector<RecordType> types = {
        Entry<GameBackend::BackendError>("BackendError"),
        Entry<GameBackend::LoginResult>("LoginResult"),
        Entry<GameBackend::GetCatalogItemsResult>("GetCatalogItemsResult", "backend/catalogs/PROD1.json"),
        Entry<GameBackend::GetStoreItemsResult>("GetStoreItemsResult", "backend/stores/MainStore.json"),
        Entry<GameBackend::GetUserInventoryResult>("GetUserInventoryResult"),
        Entry<GameBackend::GetPlayerCombinedInfoResult>("GetPlayerCombinedInfoResult"),
        Entry<GameBackend::GetUserDataResult>("GetUserDataResult"),
        Entry<GameBackend::UpdateUserDataResult>("UpdateUserDataResult"),
        Entry<GameBackend::GetPlayerStatisticsResult>("GetPlayerStatisticsResult"),
        Entry<GameBackend::UpdatePlayerStatisticsResult>("UpdatePlayerStatisticsResult"),
        Entry<GameBackend::GetLeaderboardAroundPlayerResult>("GetLeaderboardAroundPlayerResult"),
        Entry<GameBackend::GetPlayerStatisticVersionsResult>("GetPlayerStatisticVersionsResult"),
        Entry<GameBackend::GetAccountInfoResult>("GetAccountInfoResult"),
        Entry<GameBackend::AuthenticateSessionTicketResult>("AuthenticateSessionTicketResult"),
        Entry<Marvane::FunctionResponse>("FunctionResponse"),
        Entry<Marvane::DTO::QuestProgressList>("QuestProgressList"),
        Entry<Marvane::DTO::AchievementProgressList>("AchievementProgressList"),
        Entry<Marvane::DTO::SingleplayerServerResponse>("SingleplayerServerResponse"),
        Entry<Marvane::DTO::UserKartPerksData>("UserKartPerksData"),
        Entry<Marvane::DTO::PersonalizedStore>("PersonalizedStore"),
        Entry<Marvane::DTO::MatchmakingMatch>("MatchmakingMatch"),
        Entry<Marvane::DTO::MatchmakingTicket>("MatchmakingTicket"),
        Entry<Marvane::DTO::PurchaseItemResult>("PurchaseItemResult"),
        Entry<Marvane::DTO::BattlePassRewards>("BattlePassRewards"),
        Entry<std::map<KartRarity, int>>("RarityPartsCounts", "titledata/RarityPartsCounts_PROD1.json"),
        Entry<std::map<std::string, KartVehicleStats>>("KartsVehicleStats", "titledata/KartsVehicleStats_PROD1.json"),
        Entry<std::vector<int>>("XpTable"),
        Entry<Model::UserKartData>("UserKartData"),
        Entry<Model::UserKartSkinData>("UserKartSkinData"),
        Entry<Model::UserProgressData>("UserProgressData"),
        Entry<Model::TrophiesRewards>("TrophiesRewards"),
        Entry<Model::TermsData>("TermsData"),
        Entry<Model::SelectedCustomizationSettings>("SelectedCustomizationSettings"),
        Entry<Model::TutorialUserData>("TutorialUserData"),
        Entry<Model::FavouriteStatistics>("FavouriteStatistics"),
        Entry<Model::AdditionalSettingsData>("AdditionalSettingsData"),
        Entry<Model::UserValueToDateData>("UserValueToDateData"),
        Entry<Marvane::AnalyticsTutorialClosedData>("AnalyticsTutorialClosedData"),
    };
    return types;
}

// Packs the input the way FuzzRecords unpacks it. Row 3 with order kept becomes 3 | 0x80 = 0x83;
// masking with 0x7F gives 3 again and the top bit gives the flag. An index above 127 would run
// into that flag.
std::vector<std::uint8_t> Seed(std::size_t type, bool ordered, const std::string& text) {
    std::vector<std::uint8_t> seed;
    seed.push_back(static_cast<std::uint8_t>(type | (ordered ? 0x80u : 0u)));
    seed.insert(seed.end(), text.begin(), text.end());
    return seed;
}

// The authored data with every list cut to its first few entries: a seed of the shape, short
// enough to mutate quickly.
nlohmann::ordered_json Trimmed(const nlohmann::ordered_json& json) {
    if (json.is_array()) {
        // Starts as an explicit array because a default-constructed value is null: an empty list
        // would otherwise be written as null and lose its type.
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        // The limit of three applies at each depth through the recursion: a list of ten lists of
        // ten becomes three lists of three.
        for (std::size_t i = 0; i < json.size() && i < 3; ++i) out.push_back(Trimmed(json[i]));
        return out;
    }
    if (json.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        // Objects keep all their members in the authored order; just the lists inside them get
        // shorter. A table keyed by name therefore stays at full length.
        for (auto it = json.begin(); it != json.end(); ++it) out[it.key()] = Trimmed(it.value());
        return out;
    }
    return json;
}

}  // namespace

void FuzzRecords(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no type to pick, and data[0] must not be read.
    if (size == 0) return;
    const auto& types = RecordTypes();
    // The remainder makes any byte valid. With 38 rows, 0x26 (38) wraps to row 0 and 0x81 selects
    // row 1 with order kept.
    const RecordType& type = types[(data[0] & 0x7Fu) % types.size()];
    // The length is passed along, so zero bytes inside the text reach the reader. An input of one
    // byte gives an empty text.
    type.read(std::string(reinterpret_cast<const char*>(data + 1), size - 1), (data[0] & 0x80u) != 0);
}

std::vector<std::vector<std::uint8_t>> RecordSeeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    const auto& types = RecordTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        seeds.push_back(Seed(i, true, types[i].written()));
        if (types[i].contentFile == nullptr) continue;
        // A file that cannot be opened leaves the text empty. That does not parse, so the row
        // keeps just its default seed and the list comes out one shorter.
        std::ifstream file(std::filesystem::path(MARVANE_CONTENT_DIR) / types[i].contentFile, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // The last argument turns exceptions off; a text that does not parse yields a discarded
        // value, which is tested next.
        nlohmann::ordered_json authored = nlohmann::ordered_json::parse(text.str(), nullptr, false);
        if (authored.is_discarded()) continue;
        seeds.push_back(Seed(i, true, Trimmed(authored).dump()));
    }
    return seeds;
}

}  // namespace MarvaneTest
