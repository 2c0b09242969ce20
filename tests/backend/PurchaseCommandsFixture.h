/*
 * Sets up the shared ground for tests of purchases: services in one registry, a signed-in player,
 * a small catalogue and one kart with priced skins. A test sets the wallet, starts a purchase,
 * finds its request by the end of the path and answers it, or turns it down with an error. The
 * wallet, the catalogue and the static data can each be replaced in the middle of a test. Because
 * the services share one global registry, the tests must not leave it filled, and the teardown
 * disposes of it first.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "progression/PerksManager.h"

namespace MarvaneTest {

using Core::Managers::ShopManager;
using Marvane::Enumerators::GameResourceId;
using nlohmann::json;

// The bundle costs 50 HC and holds 1000 SC, and the coupon costs 100 HC. The kart has no price
// here; what its skins cost comes from the static data set in UseKartStaticData.
inline const json kCatalog = json::array({
    {{"ItemId", "SoftBundle1"}, {"ItemClass", "CurrencyPack"}, {"VirtualCurrencyPrices", {{"HC", 50}}},
     {"Bundle", {{"BundledVirtualCurrencies", {{"SC", 1000}}}}}},
    {{"ItemId", "ChangeNameCoupon"}, {"ItemClass", "ChangeNameCoupon"}, {"VirtualCurrencyPrices", {{"HC", 100}}}},
    {{"ItemId", "BattleKart1"}, {"ItemClass", "Kart"}},
});

// The purchase services in one registry (store, sign-in, data holder with the player mirror,
// perk prices from title data), a signed-in player, the catalogue loaded, and every backend call
// answered by the fake HTTP client.
class PurchaseCommandsTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        // The address and the sign-in come before the services start, so a request sent from then
        // on has a target and a player.
        SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-A");
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::LocalizationManager>(&localization);
        registry->Add<Marvane::TitleDataManager>(&titleData);
        registry->Add<ShopManager>(&shop);
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        registry->Add<Marvane::PerksManager>(&perks);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->InitServices();
        Marvane::TitleDataMap titleMap = {
            {"Perks_PROD1", R"({"AssemblePriceSC": 10000, "UpgradePriceSC": 1000, "PerksSettings": []})"}};
        // The title data is handed over directly, without a backend request: assembling costs
        // 10000 SC and an upgrade 1000 SC, with no settings for single perks.
        perks.OnGetTitleData(&titleMap);
        // Runs only after the services are initialised. It leaves its own request in the sent
        // list, so tests that count requests should filter by path or start from the current size.
        LoadCatalog(kCatalog);
        UseKartStaticData();
    }
    void TearDown() override {
        // The registry holds addresses of the members below, so it is emptied while they still
        // exist.
        Marvane::ServiceLocator::Instance()->Dispose();
        BackendTestFixture::TearDown();
    }

    void LoadCatalog(const json& items) {
        shop.GetCatalogItemsFromBackend({});
        // The reply goes to the newest request, so the catalogue call must have sent its request
        // right away and as the last one. With an empty sent list the index would wrap round to a
        // huge number.
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Catalog", items}});
    }
    // BattleKart1 with a free default skin, skin 1 for 150 HC and skin 2 for 2000 SC.
    void UseKartStaticData() {
        auto statics = std::make_unique<Model::StaticDatas::StaticData>();
        Marvane::StaticDatas::Karts::KartStaticData kart;
        kart.id = Marvane::Enumerators::KartId::BattleKart1;
        // Each tuple is id, soft price, hard price. Skin 2 carries both, 2000 soft and 300 hard,
        // while skin 1 has a hard price only and skin 0 costs nothing.
        for (auto [id, soft, hard] : {std::tuple{0, 0, 0}, std::tuple{1, 0, 150}, std::tuple{2, 2000, 300}}) {
            Marvane::StaticDatas::Karts::KartSkinStaticData skin;
            skin.id = id;
            skin.price.softCurrency = soft;
            skin.price.hardCurrency = hard;
            kart.skins.push_back(skin);
        }
        statics->KartsData().karts.push_back(kart);
        // Ownership passes to the data holder, so the local pointer is empty afterwards.
        data->UseStaticData(std::move(statics));
    }

    Model::User& User() { return *data->CurrentUser(); }
    // Goes through the container's own Update with both currencies at once, so after Wallet(1000,
    // 50) the helpers SC and HC read 1000 and 50.
    void Wallet(std::uint32_t soft, std::uint32_t hard) {
        GameBackend::CurrencyAmounts amounts;
        amounts.Set("SC", soft);
        amounts.Set("HC", hard);
        User().GameResourceContainer().Update(amounts);
    }
    int SC() { return User().GameResourceContainer().GetCount(GameResourceId::SoftCurrency); }
    int HC() { return User().GameResourceContainer().GetCount(GameResourceId::HardCurrency); }

    // Requests sent to a path ending with `suffix`, in send order.
    std::vector<std::size_t> SentTo(const std::string& suffix) const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < http->sent.size(); ++i) {
            const std::string& url = http->sent[i].request.url;
            // The query is cut off first, so parameters do not hide the end of the path. Without a
            // question mark the whole address is kept.
            std::string path = url.substr(0, url.find('?'));
            // The length check has to come first: for a path shorter than the suffix the
            // subtraction would wrap and compare would throw.
            if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found.push_back(i);
            }
        }
        return found;
    }
    json BodyOf(std::size_t index) const { return json::parse(http->sent[index].request.body); }
    // Builds a refusal as the backend words it: the status is 400 throughout, and the code tells
    // the reasons apart.
    void Refuse(std::size_t index, int code, const std::string& message) {
        http->ReplyEnvelope(index, 400, {{"HttpCode", 400}, {"Error", code}, {"ErrorMessage", message}});
    }

    Marvane::LocalizationManager localization;
    Marvane::TitleDataManager titleData;
    ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    Marvane::PerksManager perks;
    // Created in SetUp, so it is null until then.
    Marvane::DataManager* data = nullptr;
};

// Builds a shop entry with prices by currency code, for example {"HC", 50}. An empty list gives an
// entry whose set of amounts is empty.
inline GameBackend::StoreItem StoreItem(const std::string& id, std::vector<std::pair<std::string, std::uint32_t>> prices) {
    GameBackend::StoreItem item;
    item.ItemId = id;
    GameBackend::CurrencyAmounts amounts;
    for (auto& [code, amount] : prices) amounts.Set(code, amount);
    item.VirtualCurrencyPrices = amounts;
    return item;
}

}  // namespace MarvaneTest
