#pragma once

#include <gtest/gtest.h>

// First: these two name namespaces that later garage headers would shadow.
#include "backend/UserAuthenticationManager.h"
#include "platform/ui/ScrollRect.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../GarageScreensFixture.h"
#include "app/AppConfig.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "platform/http/CurlHttpClient.h"
#include "standin/Sha256.h"
#include "standin/StandinDatabase.h"
#include "support/StandinFixture.h"

namespace GarageTest {

using nlohmann::json;

// The client's HTTP traffic as sent, passed on to the real client.
class RecordingHttpClient : public Http::IHttpClient {
public:
    Http::RequestId Send(Http::HttpRequest request, Http::Completion onComplete) override {
        sent.push_back(request);
        return inner.Send(std::move(request), std::move(onComplete));
    }
    void Abort(Http::RequestId id) override { inner.Abort(id); }
    void Poll() override { inner.Poll(); }
    std::size_t RunningCount() const override { return inner.RunningCount(); }
    void Defer(std::function<void()> action) override { inner.Defer(std::move(action)); }

    // The requests whose address holds `part`, in order.
    std::vector<Http::HttpRequest> To(const std::string& part) const {
        std::vector<Http::HttpRequest> found;
        for (const auto& request : sent)
            if (request.url.find(part) != std::string::npos) found.push_back(request);
        return found;
    }

    std::vector<Http::HttpRequest> sent;
    Http::CurlHttpClient inner;
};

// The garage screens of a guest whose account the test funds in the stand-in's database before
// the stand-in starts, over the authored content: 15000 soft currency (and `fundedHardCurrency`
// hard currency), enough XP, 120 parts of SportKart2 (a Common kart, 100 parts to assemble at the
// assembly price 10000) and two more owned karts.
class GarageStandinTest : public GarageScreensFixture {
protected:
    void SetUp() override {
        GarageScreensFixture::SetUp();
        folder = dataFolder / "standin";
        std::filesystem::create_directories(folder);
        Http::HttpClient::Override(&http);
        for (KartId id : {KartId::SportKart1, KartId::OffTrackKart1, KartId::BattleKart1}) AddKart(id, 100);
        AddKart(KartId::SportKart2, 100);
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        Http::HttpClient::Override(nullptr);
        standin.reset();
        Marvane::AppConfig::Reset();
        GarageScreensFixture::TearDown();
    }
    void AddServices(Marvane::ServiceLocator& registry) override {
        GarageScreensFixture::AddServices(registry);
        authentication = registry.AddOwned(std::make_unique<Marvane::UserAuthenticationManager>());
    }

    void Execute(Standin::StandinDatabase& db, const std::string& sql, const std::vector<Standin::DbValue>& values) {
        std::string error;
        ASSERT_TRUE(db.Execute(sql, values, error)) << error;
    }
    void AddItem(Standin::StandinDatabase& db, const std::string& itemId, const std::string& itemClass,
                 Standin::DbValue uses = nullptr) {
        Execute(db,
                "INSERT INTO inventory (item_instance_id, player_id, item_id, item_class, catalog_version, display_name, "
                "remaining_uses, purchase_unix, custom_data) VALUES (?1, ?2, ?3, ?4, 'PROD1', '', ?5, 1, NULL)",
                {Standin::RandomHex(8), playerId, itemId, itemClass, uses});
    }
    // Before Start: a guest account with the wallet and XP described above, `parts` parts of
    // `partsKart` and the `owned` karts.
    void Fund(const std::string& name, std::int64_t parts, const std::string& partsKart = "SportKart2",
              const std::vector<std::string>& owned = {"OffTrackKart1", "BattleKart1"}) {
        const std::string id = name + "-" + std::to_string(::getpid());
        const std::string player = "P" + Standin::RandomHex(7);
        players[id] = player;
        Standin::StandinDatabase db;
        std::string error;
        ASSERT_TRUE(db.Open(folder / "players.sqlite", error)) << error;
        playerId = player;
        Execute(db, "INSERT INTO accounts (player_id, custom_id_hash, created_unix, last_login_unix) VALUES (?1, ?2, 1, 1)",
                {player, Standin::Sha256Hex(id)});
        Execute(db, "INSERT INTO wallet (player_id, currency, amount) VALUES (?1, 'SC', 15000)", {player});
        if (fundedHardCurrency > 0)
            Execute(db, "INSERT INTO wallet (player_id, currency, amount) VALUES (?1, 'HC', ?2)", {player, fundedHardCurrency});
        Execute(db,
                "INSERT INTO player_data (player_id, read_only, key, value, updated_unix) VALUES (?1, 1, "
                "'playerProgress', ?2, 1)",
                {player, json{{"XP", 5000}}.dump()});
        AddItem(db, partsKart + "_Part", "KartPart", parts);
        for (const std::string& kart : owned) {
            AddItem(db, kart, "Kart");
            AddItem(db, kart + "_Skin0", "KartSkin");
        }
    }
    // The stand-in over the funded database (and `content`, else the authored content).
    void Start(const std::filesystem::path& content = {}) {
        MarvaneTest::StandinProcess::Options options;
        if (!content.empty()) options.contentDir = content;
        options.extraArgs = {"--db", (folder / "players.sqlite").string()};
        standin = std::make_unique<MarvaneTest::StandinProcess>(options);
        ASSERT_TRUE(standin->Running()) << standin->Error();
        Marvane::AppConfig::SetCurrent(standin->Config());
    }
    // Signs the funded guest in and loads the whole player into a blank mirror.
    void Load(const std::string& name) {
        const std::string id = name + "-" + std::to_string(::getpid());
        MarvaneTest::TestAccount account = standin->SignInTestAccount(id);
        ASSERT_TRUE(account.SignedIn()) << account.error;
        ASSERT_EQ(account.playerId, players[id]);
        account.UseAsSession();
        playerId = account.playerId;
        entityToken = account.entityToken;
        dataManager->ResetUser();
        GameBackend::LoginResult login;
        login.PlayerId = account.playerId;
        login.SessionTicket = account.sessionTicket;
        bool loaded = false;
        authentication->UpdateUserAfterLogin(login, [&] { loaded = true; });
        WaitForReplies();
        ASSERT_TRUE(loaded);
        User().NumberOfStationKartSlots = 3;
        SetAssemblePrice(10000);
        http.sent.clear();
    }
    void StartFunded() {
        ASSERT_NO_FATAL_FAILURE(Fund("garage", 120));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Load("garage"));
    }
    void WaitForReplies(int settleFrames = 2) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            Frame(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (http.RunningCount() > 0 && std::chrono::steady_clock::now() < deadline);
        for (int i = 0; i < settleFrames; ++i) Frame(0.001f);
    }
    json Post(const std::string& path, const json& body) {
        Http::HttpResponse response = standin->Post(path, body.dump(), {{"X-EntityToken", entityToken}});
        return json::parse(response.body, nullptr, false);
    }
    // The stand-in's balance of "SC" or "HC"; -1 when it has none.
    std::int64_t StoredCurrency(const std::string& code) {
        json info = Post("Client/GetPlayerCombinedInfo", {{"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}});
        return info["data"]["InfoResultPayload"]["UserVirtualCurrency"].value(code, std::int64_t{-1});
    }
    std::int64_t StoredSoftCurrency() { return StoredCurrency("SC"); }
    int StoredItems(const std::string& itemId) {
        json inventory = Post("Client/GetUserInventory", json::object());
        int count = 0;
        for (const auto& item : inventory["data"]["Inventory"]) count += item.value("ItemId", "") == itemId;
        return count;
    }

    RecordingHttpClient http;
    std::filesystem::path folder;
    std::unique_ptr<MarvaneTest::StandinProcess> standin;
    Marvane::UserAuthenticationManager* authentication = nullptr;
    // Hard currency the accounts funded from now on start with (none unless a test says so).
    std::int64_t fundedHardCurrency = 0;
    std::map<std::string, std::string> players;
    std::string playerId, entityToken;
};

}  // namespace GarageTest
