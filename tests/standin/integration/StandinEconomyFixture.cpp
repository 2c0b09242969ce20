#include "standin/integration/StandinEconomyFixture.h"

#include <unistd.h>

#include <chrono>
#include <fstream>

#include "standin/Sha256.h"
#include "support/AgentAllocation.h"
#include "ProjectPaths.h"

namespace MarvaneTest {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string Refused(const json& envelope) {
    if (envelope.value("code", 0) == 200) return "";
    if (!envelope.contains("data") || !envelope["data"].is_object()) return "<no error record>";
    return envelope["data"].value("ErrorMessage", "<no message>");
}

void StandinEconomyTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "marvane-economy-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    fs::path authored = fs::path(MARVANE_SOURCE_DIR) / "content";
    fs::create_directories(folder / "content");
    for (const char* part : {"titledata", "backend", "staticdata"}) {
        fs::copy(authored / part, folder / "content" / part, fs::copy_options::recursive);
    }
    fs::copy_file(authored / "profanity.txt", folder / "content" / "profanity.txt");
    // Level n is reached at the n-th border.
    std::ofstream(folder / "content" / "titledata" / "XpTable_PROD1.json")
        << "[0, 100, 300, 600, 1000, 1500, 2100, 2800, 3600, 4500, 5500, 6600, 7800, 9100, 10500]";
}

void StandinEconomyTest::TearDown() {
    _standin.reset();
    _database.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

Standin::StandinDatabase& StandinEconomyTest::Database() {
    if (!_database) {
        _database = std::make_unique<Standin::StandinDatabase>();
        std::string error;
        EXPECT_TRUE(_database->Open(folder / "economy.sqlite", error)) << error;
    }
    return *_database;
}

StandinEconomyTest::Account& StandinEconomyTest::AddAccount(const std::string& name) {
    auto account = std::make_unique<Account>();
    account->customId = "economy-" + name + "-" + std::to_string(::getpid());
    account->playerId = "P" + Standin::RandomHex(7);
    std::string error;
    EXPECT_TRUE(Database().Execute(
        "INSERT INTO accounts (player_id, custom_id_hash, created_unix, last_login_unix) VALUES (?1, ?2, ?3, ?3)",
        {account->playerId, Standin::Sha256Hex(account->customId), Now()}, error))
        << error;
    _owned.push_back(std::move(account));
    return *_owned.back();
}

void StandinEconomyTest::SetWallet(const Account& account, const std::string& currency, std::int64_t amount) {
    std::string error;
    EXPECT_TRUE(Database().Execute("INSERT INTO wallet (player_id, currency, amount) VALUES (?1, ?2, ?3) "
                                   "ON CONFLICT(player_id, currency) DO UPDATE SET amount = excluded.amount",
                                   {account.playerId, currency, amount}, error))
        << error;
}

void StandinEconomyTest::AddItem(const Account& account, const std::string& itemId, const std::string& itemClass,
                                 std::optional<std::int64_t> remainingUses, const std::string& customData) {
    std::string error;
    Standin::DbValue uses = nullptr;
    if (remainingUses) uses = *remainingUses;
    Standin::DbValue custom = nullptr;
    if (!customData.empty()) custom = customData;
    EXPECT_TRUE(Database().Execute(
        "INSERT INTO inventory (item_instance_id, player_id, item_id, item_class, catalog_version, display_name, "
        "remaining_uses, purchase_unix, custom_data) VALUES (?1, ?2, ?3, ?4, 'PROD1', '', ?5, ?6, ?7)",
        {Standin::RandomHex(8), account.playerId, itemId, itemClass, uses, Now(), custom}, error))
        << error;
}

void StandinEconomyTest::SetReadOnly(const Account& account, const std::string& key, const std::string& jsonText) {
    std::string error;
    EXPECT_TRUE(Database().Execute("INSERT INTO player_data (player_id, read_only, key, value, updated_unix) "
                                   "VALUES (?1, 1, ?2, ?3, ?4) ON CONFLICT(player_id, read_only, key) "
                                   "DO UPDATE SET value = excluded.value",
                                   {account.playerId, key, jsonText, Now()}, error))
        << error;
}

void StandinEconomyTest::SetXp(const Account& account, std::int64_t xp) {
    SetReadOnly(account, "playerProgress", json{{"XP", xp}}.dump());
}

void StandinEconomyTest::Start() {
    _database.reset();
    Database();  // the schema exists even for a test that added nothing
    _database.reset();
    StandinProcess::Options options;
    options.contentDir = folder / "content";
    options.extraArgs = {"--db", (folder / "economy.sqlite").string()};
    options.extraArgs.insert(options.extraArgs.end(), extraArgs.begin(), extraArgs.end());
    if (_port != 0) options.extraArgs.insert(options.extraArgs.end(), {"--port", std::to_string(_port)});
    options.extraArgs.insert(options.extraArgs.end(), extraArgs.begin(), extraArgs.end());
    _standin = std::make_unique<StandinProcess>(options);
    ASSERT_TRUE(_standin->Running()) << _standin->Error();
    _port = _standin->Port();
    for (auto& account : _owned) {
        TestAccount signedIn = _standin->SignInTestAccount(account->customId);
        ASSERT_TRUE(signedIn.SignedIn()) << signedIn.error;
        ASSERT_EQ(signedIn.playerId, account->playerId);
        account->entityToken = signedIn.entityToken;
        account->sessionTicket = signedIn.sessionTicket;
    }
}

void StandinEconomyTest::Stop() { _standin.reset(); }

json StandinEconomyTest::Post(const std::string& path, const json& body, Account& account) {
    Http::HttpResponse response = _standin->Post(path, body.dump(), {{"X-EntityToken", account.entityToken}});
    EXPECT_EQ(response.statusCode, 200) << path << ": " << response.body;
    return json::parse(response.body, nullptr, false);
}

json StandinEconomyTest::Call(const std::string& function, const json& body, Account& account) {
    return Post("api/" + function, body, account);
}

void StandinEconomyTest::OpenMatch(const std::string& sessionId, const std::vector<const Account*>& players) {
    AgentAllocation allocation = AllocateByHand(*_standin, sessionId);
    ASSERT_TRUE(allocation.Allocated()) << allocation.error;
    for (const Account* player : players) {
        std::string error = CheckInPlayer(*_standin, sessionId, player->sessionTicket);
        ASSERT_EQ(error, "") << player->customId;
    }
}

json StandinEconomyTest::EndMatch(const json& body, const std::string& sessionId, bool withCredential) {
    std::vector<std::pair<std::string, std::string>> headers = {{"X-MatchSessionId", sessionId}};
    if (withCredential) headers.emplace_back("X-ServerCredential", _standin->ServerCredential());
    Http::HttpResponse response = _standin->Post("api/EndMatch", body.dump(), headers);
    EXPECT_EQ(response.statusCode, 200) << response.body;
    return json::parse(response.body, nullptr, false);
}

json StandinEconomyTest::Wallet(Account& account) {
    json info = Post("Client/GetPlayerCombinedInfo",
                     {{"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}}, account);
    return info["data"]["InfoResultPayload"]["UserVirtualCurrency"];
}

json StandinEconomyTest::Inventory(Account& account) {
    return Post("Client/GetUserInventory", json::object(), account)["data"]["Inventory"];
}

std::vector<json> StandinEconomyTest::Items(Account& account, const std::string& itemId) {
    std::vector<json> items;
    for (const auto& item : Inventory(account)) {
        if (item.value("ItemId", "") == itemId) items.push_back(item);
    }
    return items;
}

json StandinEconomyTest::ReadOnly(Account& account, std::uint32_t* version) {
    json reply = Post("Client/GetUserReadOnlyData", {{"Keys", nullptr}}, account);
    if (version) *version = reply["data"].value("DataVersion", 0u);
    json records = json::object();
    for (const auto& [key, record] : reply["data"]["Data"].items()) {
        records[key] = json::parse(record.value("Value", ""), nullptr, false);
    }
    return records;
}

}  // namespace MarvaneTest
