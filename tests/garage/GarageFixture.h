/*
 * Builds the small, fully known world that the garage tests run in. GarageWorld holds the static
 * data and the helpers that change the player's karts, perks, level and wallet; GarageFixture adds
 * the engine and the services and fills in the manager pointers those helpers need. Static data is
 * published through a global pointer, so it is set before the services start and cleared after
 * they are disposed. Helpers that touch the player work only once the data manager exists, which
 * is the case when GarageFixture::SetUp returns.
 */
#pragma once

#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GarageViews.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Scene.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Sprite.h"
#include "progression/CalendarEventsManager.h"
#include "progression/PerksManager.h"
#include "support/EngineFixture.h"

namespace GarageTest {

using Marvane::Enumerators::KartId;
using Marvane::Enumerators::KartRarity;
using Marvane::Enumerators::KartTypeId;

// Lets a test switch the tutorial state by hand through the flag inherited from the manager.
class TestTutorialManager : public Marvane::TutorialManager {
public:
    void SetTutorial(bool on) { _isTutorial = on; }
};

// The garage's static data and mirror helpers: static data with no kart until a test adds some,
// named perk sprites and colours, card settings with named sprites, and a level table of ten
// levels 100 XP apart. A fixture sets `dataManager` and `perksManager` once its registry holds them.
class GarageWorld {
public:
    // The three fill colours differ clearly, so a test can tell from the colour alone which state
    // a bar is in.
    static inline const Engine::Color DefaultFill{0.2f, 0.4f, 0.8f, 1};
    static inline const Engine::Color CanUpgradeFill{0.1f, 0.9f, 0.2f, 1};
    static inline const Engine::Color NotUnlockedFill{0.5f, 0.5f, 0.5f, 1};

    // Fills in the data and makes it the current one for the loader. It needs no services, so it
    // can run before the registry is built.
    void MakeStaticData() {
        staticData = std::make_unique<Model::StaticDatas::StaticData>();
        auto& perks = staticData->perksData;
        perks.defaultFillColor = DefaultFill;
        perks.canUpgradeFillColor = CanUpgradeFill;
        perks.notUnlockedFillColor = NotUnlockedFill;
        perks.unlockSprite = Engine::UI::MakeSprite("icon_unlock");
        perks.upgradeSprite = Engine::UI::MakeSprite("icon_upgrade");
        // Clearing first leaves exactly the three levels added below, whatever the new object came
        // with.
        perks._perkLevelIcons.clear();
        for (int level = 1; level <= 3; ++level)
            perks._perkLevelIcons.push_back({level, Engine::UI::MakeSprite("perk_active_" + std::to_string(level)),
                                             Engine::UI::MakeSprite("perk_inactive_" + std::to_string(level))});
        auto& levels = staticData->levelProgressStaticData.LevelProgress.progressLevelDatas;
        levels.clear();
        // Level 1 starts at 0 XP, level 2 at 100 and level 10 at 900. SetLevel uses the same
        // formula, so both must change together.
        for (int level = 1; level <= 10; ++level) levels.emplace_back(level, (level - 1) * 100, 0);
        auto& cards = staticData->kartStaticData.kartCardSettings;
        // Pairs the address of each sprite field with a name. The loop copies the pointer, not the
        // sprite, so the assignment reaches the card settings themselves.
        for (auto [sprite, name] : std::initializer_list<std::pair<Engine::UI::SpriteRef*, const char*>>{
                 {&cards.backgroundImageOpen1, "open1"}, {&cards.backgroundImageOpen2, "open2"},
                 {&cards.backgroundImageCanBuy1, "canbuy1"}, {&cards.backgroundImageCanBuy2, "canbuy2"},
                 {&cards.backgroundImageCannotBuy1, "cannotbuy1"}, {&cards.backgroundImageCannotBuy2, "cannotbuy2"},
                 {&cards.backgroundImageSelected1, "selected1"}, {&cards.backgroundImageSelected2, "selected2"},
                 {&cards.backgroundImageCannotUnlock1, "cannotunlock1"},
                 {&cards.backgroundImageCannotUnlock2, "cannotunlock2"}, {&cards.frameImageSelected1, "frame1"},
                 {&cards.frameImageSelected2, "frame2"}, {&cards.buttonImageAdd, "add"},
                 {&cards.buttonImageRemove, "remove"}, {&cards.starImage1, "star1"}, {&cards.starImage2, "star2"},
                 {&cards.priceIconSoftCurrency, "coins"}, {&cards.priceIconDetails, "details"},
                 {&cards.priceBackgroundImageCanBuy, "pricecanbuy"},
                 {&cards.priceBackgroundImageCannotBuy, "pricecannotbuy"}, {&cards.sportTypeImage, "sport"},
                 {&cards.offroadTypeImage, "offroad"}, {&cards.battleTypeImage, "battle"}})
            *sprite = Engine::UI::MakeSprite(name);
        cards.blockedMaterial = "blocked";
        cards.kartRaritySettings = {
            {KartRarity::Common, Engine::UI::MakeSprite("podium_common"), nullptr, Engine::Color(0.5f, 0.5f, 0.5f, 1)},
            {KartRarity::Rare, Engine::UI::MakeSprite("podium_rare"), nullptr, Engine::Color(0, 0, 1, 1)},
            {KartRarity::Epic, Engine::UI::MakeSprite("podium_epic"), nullptr, Engine::Color(1, 0, 1, 1)},
            {KartRarity::Legendary, Engine::UI::MakeSprite("podium_legendary"), nullptr, Engine::Color(1, 0.5f, 0, 1)}};
        // Passes a plain pointer while this object keeps ownership, so the loader must be given
        // null before staticData is destroyed.
        Model::StaticDatas::StaticDataLoader::SetCurrent(staticData.get());
    }

    // Needs dataManager to be set and a current user to exist.
    Model::User& User() { return *dataManager->CurrentUser(); }

    // Appends a kart with two skins and returns the stored record, so changes made through the
    // reference reach the static data. Don't rely on the reference after another AddKart, which
    // may move the records. An id added twice gives two records.
    Marvane::StaticDatas::Karts::KartStaticData& AddKart(KartId id, int unlockPriceParts,
                                                         KartRarity rarity = KartRarity::Common,
                                                         KartTypeId type = KartTypeId::Sport) {
        Marvane::StaticDatas::Karts::KartStaticData kart;
        kart.id = id;
        kart.type = type;
        kart.rarity = rarity;
        kart.unlockPriceParts = unlockPriceParts;
        kart.localizationKey = "kart_name_" + std::to_string(static_cast<int>(id));
        // Skin ids are 0 and 1. Sprite names use the kart's enum number, prefab names use its enum
        // text.
        for (int skin = 0; skin < 2; ++skin) {
            Marvane::StaticDatas::Karts::KartSkinStaticData record;
            record.id = skin;
            record.sprite = Engine::UI::MakeSprite("kart_" + std::to_string(static_cast<int>(id)) + "_skin_" +
                                                   std::to_string(skin));
            record.prefab = "Kart_" + std::string(Marvane::Enumerators::EnumName(id)) + "_Skin" + std::to_string(skin);
            kart.skins.push_back(record);
        }
        staticData->kartStaticData.karts.push_back(kart);
        return staticData->kartStaticData.karts.back();
    }

    // The player's record of the kart (made when missing).
    Model::UserKartData& Kart(KartId id, int parts, bool bought = false) {
        // Overwrites both the part count and the bought flag: calling it again with just a count
        // makes a bought kart unbought. Other fields keep their values.
        Model::UserKartData& kart = User().KartsDataContainer().Get(id);
        kart.partsCount = parts;
        kart.bought = bought;
        return kart;
    }
    // An owned kart in the squad at `index` (-1: outside it).
    Model::UserKartData& Owned(KartId id, int index = -1, bool selected = false) {
        // Goes through Kart, so the part count is set to 0. Index 0 is a squad place, so only a
        // negative index leaves the kart outside. Other karts keep their selected flag.
        Model::UserKartData& kart = Kart(id, 0, true);
        kart.favourite = index >= 0;
        kart.favouriteIndex = index;
        kart.selected = selected;
        return kart;
    }
    // Replaces the kart's perks with those numbered 1 to count, so 2 gives perks 1 and 2, and 0
    // leaves none.
    void SetPerks(KartId id, int count) {
        std::set<Marvane::Enumerators::Perk> perks;
        for (int i = 1; i <= count; ++i) perks.insert(static_cast<Marvane::Enumerators::Perk>(i));
        User().PerksDataContainer().userPerkDatas[id].purchasedPerks = perks;
    }
    // XP that reaches level `level` of the fixture's table.
    void SetLevel(int level) { User().ProgressContainer().ProgressData.XP = (level - 1) * 100; }
    // Empties both currencies before adding, so the wallet ends at exactly these amounts. Leaving
    // out the second argument therefore takes away all hard currency.
    void SetCoins(int soft, int hard = 0) {
        auto& wallet = User().GameResourceContainer();
        wallet.Subtract(Marvane::Enumerators::GameResourceId::SoftCurrency,
                        wallet.GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency));
        wallet.Subtract(Marvane::Enumerators::GameResourceId::HardCurrency,
                        wallet.GetCount(Marvane::Enumerators::GameResourceId::HardCurrency));
        wallet.Add(Marvane::Enumerators::GameResourceId::SoftCurrency, soft);
        wallet.Add(Marvane::Enumerators::GameResourceId::HardCurrency, hard);
    }
    // Sends the price the way title data arrives, as JSON text under the perks key. The upgrade
    // price goes along as 1000 each time, and perksManager must already be set.
    void SetAssemblePrice(int price) {
        Marvane::TitleDataMap map{{"Perks_PROD1", nlohmann::json{{"AssemblePriceSC", price}, {"UpgradePriceSC", 1000}}.dump()}};
        perksManager->OnGetTitleData(&map);
    }

    // Owned here. The two managers below are borrowed and stay null until a fixture sets them.
    std::unique_ptr<Model::StaticDatas::StaticData> staticData;
    Marvane::PerksManager* perksManager = nullptr;
    Marvane::DataManager* dataManager = nullptr;
};

// The garage's world: a registry with the data manager, localisation, title data, perks,
// calendar and tutorial services, the static data above, and a player with a squad of three
// places and nothing else.
class GarageFixture : public MarvaneTest::EngineFixture, public GarageWorld {
public:
    // The order matters: engine, then texts and static data, then the services that may read them,
    // and last the player's data.
    void SetUp() override {
        EngineFixture::SetUp();
        // The texts are global, so anything an earlier test loaded is dropped before the default
        // source is read.
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        MakeStaticData();

        // The registry owns the services added with AddOwned; the pointers kept here end with it.
        auto* registry = Marvane::ServiceLocator::Instance();
        localization = registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        titleData = registry->AddOwned(std::make_unique<Marvane::TitleDataManager>());
        perksManager = registry->AddOwned(std::make_unique<Marvane::PerksManager>());
        calendar = registry->AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
        // Registered under the base type, so code asking for the tutorial manager gets this one.
        // The cast back is valid because the object was created as the test type.
        tutorial = static_cast<TestTutorialManager*>(
            registry->AddOwned<Marvane::TutorialManager>(std::make_unique<TestTutorialManager>()));
        // The data manager is a component and belongs to its scene object, so the registry is
        // given it without ownership.
        auto* dataObject = Engine::GameObject::CreateInScene("DataManager", engine->Scenes().PersistentScene());
        dataManager = dataObject->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(dataManager);
        // Runs after everything is registered, so a service can find the others while it starts.
        registry->InitServices();
        User().NumberOfStationKartSlots = 3;
        // Leaves the player with no kart records, so a test sees just the karts it makes itself.
        User().KartsDataContainer().Karts.clear();
        Marvane::Garage::GarageViews::RegisterTemplates();
    }

    void TearDown() override {
        // Skipped when no registry is left, for instance because a test has disposed of it
        // already. Services go first, while the static data and the engine are still there.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        // The data itself dies with the fixture's members after this method, so the global pointer
        // is cleared before then.
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        I18n::LocalizationSystem::ResetForTests();
        EngineFixture::TearDown();
    }

    // These pointers are borrowed from the registry and must not be used after TearDown.
    Marvane::LocalizationManager* localization = nullptr;
    Marvane::TitleDataManager* titleData = nullptr;
    Marvane::CalendarEventsManager* calendar = nullptr;
    TestTutorialManager* tutorial = nullptr;
};

}  // namespace GarageTest
