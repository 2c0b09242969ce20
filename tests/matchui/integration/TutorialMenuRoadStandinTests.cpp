#include <gtest/gtest.h>

// Before the garage headers, whose names hide the engine's namespaces.
#include "backend/UserAuthenticationManager.h"
#include "platform/ui/ScrollRect.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../../menus/integration/MenuStandinWorld.h"
#include "app/SceneManager.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "backend/PlayerNameValidation.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/CurrentKartActionButtonContext.h"
#include "garage/CurrentKartDialogContext.h"
#include "garage/GarageViews.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/KartCardsContainerContext.h"
#include "garage/KartCartItemContext.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "matchui/tutorial/TutorialInfoDialogContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/KartPartsItemContext.h"
#include "menus/LobbyDialogContext.h"
#include "menus/MenuViews.h"
#include "menus/ProfileDialogContext.h"
#include "menus/ProfileViews.h"
#include "menus/ShopDialogContext.h"
#include "menus/ShopViews.h"
#include "menus/SignInViews.h"
#include "platform/engine/Find.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/DailyRewardsManager.h"
#include "progression/LootboxOpeningContext.h"
#include "progression/PerksManager.h"
#include "progression/ProgressionViews.h"
#include "progression/TrophyViews.h"
#include "standin/StandinDatabase.h"
#include "support/StandinClientFixture.h"
#include "support/TestAppRoot.h"

namespace TutorialTest {
namespace {

namespace fs = std::filesystem;
using Marvane::TutorialHighlightObject;
using Marvane::Contexts::CurrentKartDialogContext;
using Marvane::Contexts::KartCartItemContext;
using Marvane::Contexts::LobbyDialogContext;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Enumerators::KartId;
using Section = Marvane::TutorialSectionType;
using nlohmann::json;

// A new guest of a stand-in whose starter leaves OffTrackKart1 out (the kart the garage lesson
// assembles), funded with its parts and the coins to assemble it, driven through the menu
// lessons by a player who presses what the tutorial lifts.
class TutorialMenuRoadTest : public MarvaneTest::StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        fs::path authored = fs::path(MARVANE_SOURCE_DIR) / "content";
        fs::create_directories(folder / "content");
        // Works on a copy under the test's folder, so the starter edit below never reaches the
        // source tree that other tests read.
        for (const char* part : {"titledata", "backend", "staticdata"})
            fs::copy(authored / part, folder / "content" / part, fs::copy_options::recursive);
        fs::copy_file(authored / "profanity.txt", folder / "content" / "profanity.txt");
        fs::path starterFile = folder / "content" / "backend" / "starter.json";
        json starter = json::parse(std::ifstream(starterFile));
        json items = json::array();
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. It drops "OffTrackKart1" and also "OffTrackKart1_Part", and would drop any other
        // id that begins the same way.
        for (const auto& item : starter["Items"])
            if (item.get<std::string>().rfind("OffTrackKart1", 0) != 0) items.push_back(item);
        starter["Items"] = items;
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before StartStandin is given the folder.
        std::ofstream(starterFile) << starter.dump();
        // A failed ASSERT inside a helper only leaves that helper; this wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(StartStandin({}, folder / "content"));

        staticData = std::make_unique<Model::StaticDatas::StaticData>();
        std::string error;
        ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(folder / "content" / "staticdata", *staticData, error))
            << error;
        // Hands out a raw pointer to data the fixture owns, which is why TearDown sets it back to
        // null before the member is destroyed.
        Model::StaticDatas::StaticDataLoader::SetCurrent(staticData.get());
        Engine::GameObject::CreateInScene("AppModel", engine->Scenes().PersistentScene())->AddComponent<MarvaneTest::TestAppRoot>();
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        Engine::UI::Input::ResetForTests();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::ProgressionViews::RegisterAll();
        Marvane::Contexts::MenuViews::RegisterAll();
        Marvane::Contexts::ProfileViews::RegisterAll();
        Marvane::Contexts::SignInViews::RegisterAll();
        Marvane::Contexts::SignInViews::RegisterLobby();
        Marvane::Contexts::TrophyViews::RegisterAll();
        Marvane::Contexts::ShopViews::RegisterAll();
        Marvane::Garage::GarageViews::RegisterTemplates();
        // The match search is left out: its screen only shows that play opened it.
        Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(DialogTypeId::MatchmakingWaitDialog),
                                            [](Engine::GameObject& root) { root.AddComponent<WaitScreen>(); });
        // The fixture owns these two and lends them to the world by reference. They are destroyed
        // after TearDown has disposed the registry, so the services never outlive them.
        shop = std::make_unique<Core::Managers::ShopManager>();
        authentication = std::make_unique<Marvane::UserAuthenticationManager>();
        MarvaneTest::MenuStandinWorld world =
            MarvaneTest::MenuStandinWorld::Build(*engine, "TutorialRoadScene", *shop, *authentication, [this](auto& registry) {
                // The registry takes ownership; the pointer kept here is borrowed and ends with
                // the Dispose call in TearDown.
                titleData = registry.AddOwned(std::make_unique<Marvane::TitleDataManager>());
                registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
                registry.AddOwned(std::make_unique<Marvane::PerksManager>());
                registry.AddOwned(std::make_unique<Marvane::DailyRewardsManager>());
            });
        dialogs = world.dialogs;
        popups = world.popups;
        data = world.data;
        tutorial = Marvane::ServiceLocator::Get<Marvane::TutorialManager>();
        Frame();
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) {
            // Screens and popups close, and one frame runs, while the services still exist;
            // disposing first would leave closing screens without the services they use.
            dialogs->CloseAll();
            while (popups->GetLast() != nullptr) popups->CloseLast();
            Frame();
            Marvane::ServiceLocator::Instance()->Dispose();
        }
        // The session and credentials are static state shared by the whole process, so they are
        // cleared for the next test.
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        I18n::LocalizationSystem::ResetForTests();
        StandinClientFixture::TearDown();
    }

    // Has no behaviour of its own. Its type is what matters: TopScreen<WaitScreen>() finds it at
    // the end of the walk.
    class WaitScreen : public Marvane::Dialogs::BaseDialogContext {};

    // A new guest, the parts and coins of an assembly put in its account, then the whole player
    // loaded as the game's sign-in does.
    void SignInFundedGuest() {
        // The process id keeps the account name apart from that of another test process.
        account = standin->SignInTestAccount("tutorial-road-" + std::to_string(::getpid()));
        ASSERT_TRUE(account.SignedIn()) << account.error;
        // The new player's starter, as the game's first sign-in asks for it.
        account.UseAsSession();
        // The body is a bare JSON string, not an object. A reply without a "code" counts as 0 and
        // fails the check.
        EXPECT_EQ(Post("api/NewPlayerCreated", json("PROD1")).value("code", 0), 200);
        // The price is read from the static data, so the parts granted below follow the content
        // when it changes.
        const auto* kart = staticData->KartsData().Get(KartId::OffTrackKart1);
        ASSERT_NE(kart, nullptr);
        {
            // The inner block ends this direct access to the database before the client loads the
            // player, so the rows are already there when the first load asks for them.
            Standin::StandinDatabase database;
            std::string error;
            ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
            // The parts go in as one row whose remaining uses equal the price: a kart that costs
            // 10 parts gets a single row with 10 uses, not 10 rows.
            ASSERT_TRUE(database.Execute("INSERT INTO inventory (item_instance_id, player_id, item_id, item_class, "
                                         "catalog_version, display_name, remaining_uses, purchase_unix, custom_data) "
                                         "VALUES ('road-parts', ?1, 'OffTrackKart1_Part', 'KartPart', 'PROD1', '', ?2, 1, NULL)",
                                         {account.playerId, std::int64_t{kart->unlockPriceParts}}, error))
                << error;
            // Adds to the wallet instead of replacing it. A player without an 'SC' row gets
            // 100000; one whose starter gave 500 ends with 100500.
            ASSERT_TRUE(database.Execute("INSERT INTO wallet (player_id, currency, amount) VALUES (?1, 'SC', 100000) "
                                         "ON CONFLICT(player_id, currency) DO UPDATE SET amount = amount + 100000",
                                         {account.playerId}, error))
                << error;
        }
        account.UseAsSession();
        GameBackend::LoginResult login;
        login.PlayerId = account.playerId;
        login.SessionTicket = account.sessionTicket;
        bool loaded = false;
        // The callback writes to a local variable, so it has to run before this method returns.
        // WaitForReplies gives it that chance and the ASSERT stops the test if it did not.
        authentication->UpdateUserAfterLogin(login, [&] { loaded = true; });
        WaitForReplies(5);
        ASSERT_TRUE(loaded);
        // Catalog, inventory and title data are separate requests from the player load, and the
        // shop and reward lessons come after them, so their replies are awaited here too.
        shop->GetCatalogItemsFromBackend({});
        shop->GetUserInventory();
        titleData->FetchTitleData({}, {}, false);
        WaitForReplies(5);
        // Changed on the client's user only, after the replies above have arrived.
        User().NumberOfStationKartSlots = 3;
        // A player whose tutorial is already complete would make the whole walk meaningless, so
        // this is checked up front.
        ASSERT_FALSE(tutorial->IsTutorialCompleted());
    }

    Model::User& User() { return *data->CurrentUser(); }
    Section Current() const { return tutorial->CurrentTutorialStage().CurrentTutorialSection(); }
    // Null both when no dialog is open and when the top one has another type, so a single
    // ASSERT_NE covers both cases.
    template <typename T>
    T* TopScreen() const {
        return dynamic_cast<T*>(dialogs->GetLast());
    }
    Marvane::TutorialInfoDialogContext* Message() const {
        return dynamic_cast<Marvane::TutorialInfoDialogContext*>(popups->GetLast());
    }
    // The player taps the message away.
    void Dismiss() {
        Marvane::TutorialInfoDialogContext* popup = Message();
        ASSERT_NE(popup, nullptr) << "no tutorial message";
        Engine::Transform* ok = popup->transform()->Find("OkButton");
        ASSERT_NE(ok, nullptr);
        ok->gameObject()->GetComponent<Engine::UI::Button>()->Press();
        // Lets game time pass instead of a single frame, so that the message can finish closing
        // and the lesson can take its next step before the test looks.
        Simulate(0.6);
    }
    // True only when the element carries a highlight tag whose canvas overrides sorting with an
    // order above 0. A null element, a missing tag or a missing canvas gives false, so callers may
    // pass the result of At unchecked.
    static bool Lifted(Engine::GameObject* element) {
        auto* tag = element ? element->GetComponent<TutorialHighlightObject>() : nullptr;
        Engine::UI::Canvas* canvas = tag ? tag->ElementCanvas() : nullptr;
        return canvas && canvas->overrideSorting && canvas->sortingOrder > 0;
    }
    // The player presses the element the tutorial lifted: it must be lifted.
    void PressLifted(Engine::GameObject* element) {
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(Lifted(element)) << element->name() << " is not lifted";
        // Searches the children too, because the lifted object may be a container with the button
        // somewhere below it.
        auto* button = element->GetComponentInChildren<Engine::UI::Button>();
        ASSERT_NE(button, nullptr) << element->name();
        button->Press();
        Frame();
    }
    // Follows a slash-separated path of child names from the root. A null root or an unknown path
    // gives null, which PressLifted reports as a failure.
    static Engine::GameObject* At(Engine::Component* root, const std::string& path) {
        Engine::Transform* at = root ? root->transform()->Find(path) : nullptr;
        return at ? at->gameObject() : nullptr;
    }
    // Returns a borrowed pointer to a card the garage's container owns, or null when the kart has
    // no card. Use it only while that garage screen lives.
    static KartCartItemContext* CardOf(CurrentKartDialogContext* screen, KartId id) {
        for (const auto& card : screen->kartCardsContainerContext->KartItems())
            if (card->KartId() == id) return card.get();
        return nullptr;
    }
    json Post(const std::string& path, const json& body) {
        Http::HttpResponse response = standin->Post(path, body.dump(), {{"X-EntityToken", account.entityToken}});
        return json::parse(response.body, nullptr, false);
    }
    // Counts inventory entries with exactly this id, adding 1 or 0 for each. It does not add up
    // uses: a row of 10 parts counts as 1.
    int StoredItems(const std::string& itemId) {
        json inventory = Post("Client/GetUserInventory", json::object());
        int count = 0;
        for (const auto& item : inventory["data"]["Inventory"]) count += item.value("ItemId", "") == itemId;
        return count;
    }

    std::unique_ptr<Model::StaticDatas::StaticData> staticData;
    std::unique_ptr<Core::Managers::ShopManager> shop;
    std::unique_ptr<Marvane::UserAuthenticationManager> authentication;
    // This pointer and the four after it are borrowed from the registry and the world, and are
    // null until SetUp has built them.
    Marvane::TitleDataManager* titleData = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::NotificationManager* popups = nullptr;
    Marvane::DataManager* data = nullptr;
    Marvane::TutorialManager* tutorial = nullptr;
    MarvaneTest::TestAccount account;
};

// The steps depend on each other: each lesson starts from the state the one before left behind, so
// the ASSERTs stop the walk at the first step that goes wrong.
TEST_F(TutorialMenuRoadTest, ANewGuestWalksTheMenuLessonsFromTheFirstLobbyToThePlayButton) {
    ASSERT_NO_FATAL_FAILURE(SignInFundedGuest());
    // Answers false at once for whatever name is asked about, so the outcome of the nickname
    // lesson does not hang on an account lookup. The hook is static and is reset once the name has
    // been accepted.
    Marvane::PlayerNameErrorReporting::SetAccountLookup(
        [](const std::string&, std::function<void(bool)> onAnswer, std::function<void(const Marvane::BackendError&)>) {
            onAnswer(false);
        });

    // Nickname.
    dialogs->Open(DialogTypeId::LobbyDialog);
    Frames(2);
    auto* lobby = TopScreen<LobbyDialogContext>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(Current(), Section::SetNickname);
    ASSERT_NO_FATAL_FAILURE(Dismiss());
    ASSERT_NO_FATAL_FAILURE(PressLifted(At(lobby, "MenuGroup/ProfileButton")));
    auto* profile = TopScreen<Marvane::Contexts::ProfileDialogContext>();
    ASSERT_NE(profile, nullptr);
    ASSERT_NO_FATAL_FAILURE(Dismiss());
    ASSERT_TRUE(Lifted(At(profile, "Panel/NameField")));
    // Empties the field without raising its change events, so that typing starts from nothing and
    // the name ends as exactly "RoadRunner". EndEdit then submits it, and the replies are awaited
    // before the next message is expected.
    profile->NameInputField()->SetTextWithoutNotify("");
    profile->NameInputField()->Type("RoadRunner");
    profile->NameInputField()->EndEdit();
    WaitForReplies(3);
    ASSERT_NO_FATAL_FAILURE(Dismiss());
    ASSERT_EQ(Current(), Section::Gameplay);
    Marvane::PlayerNameErrorReporting::ResetAccountLookup();

    // The match is left out: its single-player start is called off, and the main scene comes
    // back to the daily road as after it.
    Marvane::ServiceLocator::Get<Marvane::SceneManager>()->StopSceneLoading();
    dialogs->CloseAll();
    auto* rewards = Marvane::ServiceLocator::Get<Marvane::DailyRewardsManager>();
    auto road = std::make_shared<Marvane::Contexts::DailyRewards::DailyRewardsDialogState>(
        true, true, rewards->GetFirstContainerTrophies(), true);
    auto* daily =
        dynamic_cast<Marvane::Contexts::DailyRewardsDialogContext*>(dialogs->Open(DialogTypeId::DailyRewardsDialog, road));
    ASSERT_NE(daily, nullptr);
    WaitForReplies(3);
    ASSERT_EQ(Current(), Section::Rewards);
    ASSERT_NO_FATAL_FAILURE(Dismiss());
    // The wait is derived from the progress bar's own setting: a value of 1 gives 1.2 seconds. The
    // claim button is expected to be lifted only after that.
    Simulate(daily->progressBarContext->_barAnimationSpeed + 0.2);
    ASSERT_NO_FATAL_FAILURE(PressLifted(At(daily, "Cards/Card0/ClaimButton")));
    // Checked before waiting for replies, so the claim has to be noted at the press and not when
    // the backend confirms it.
    EXPECT_TRUE(tutorial->ClaimedDailyRewards());
    WaitForReplies(5);
    auto* box = TopScreen<Marvane::Contexts::LootboxOpeningContext>();
    ASSERT_NE(box, nullptr);
    // Calls the close handler directly instead of going through PressLifted, so this step says
    // nothing about the box's button being lifted.
    box->OnCloseButtonClickHandler();
    Frames(2);

    // Garage.
    lobby = TopScreen<LobbyDialogContext>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(Current(), Section::Garage);
    ASSERT_NO_FATAL_FAILURE(Dismiss());
    ASSERT_NO_FATAL_FAILURE(PressLifted(At(lobby, "GarageGroup/CarButton")));
    auto* garage = TopScreen<CurrentKartDialogContext>();
    ASSERT_NE(garage, nullptr);
    Simulate(0.5);
    KartCartItemContext* offroad = CardOf(garage, KartId::OffTrackKart1);
    ASSERT_NE(offroad, nullptr);
    // Assembling takes two presses: first the kart's card, then the screen's action button. The
    // second is expected to be lifted only after the first has been handled.
    ASSERT_NO_FATAL_FAILURE(PressLifted(offroad->KartUpgrader->gameObject()));
    Frame();
    ASSERT_NO_FATAL_FAILURE(PressLifted(At(garage, "ActionButton")));
    WaitForReplies(5);
    // Read from the client's user, so it shows that the reply was applied; the stored item is
    // checked separately at the end.
    ASSERT_TRUE(User().KartsDataContainer().Find(KartId::OffTrackKart1)->bought);
    ASSERT_NO_FATAL_FAILURE(Dismiss());
    Frame();
    // SquadButton sits beside the upgrader, not below it, so the path has to start from their
    // shared parent. At expects a component, hence the detour through the Transform.
    Engine::GameObject* offroadCard = offroad->KartUpgrader->transform()->parent()->gameObject();
    ASSERT_NO_FATAL_FAILURE(PressLifted(At(offroadCard->GetComponent<Engine::Transform>(), "SquadButton")));
    WaitForReplies(5);
    // Pressing the squad button leads back to the lobby without the test closing the garage.
    lobby = TopScreen<LobbyDialogContext>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_NO_FATAL_FAILURE(Dismiss());

    // Shop.
    ASSERT_NO_FATAL_FAILURE(PressLifted(At(lobby, "ShopButton")));
    auto* shopScreen = TopScreen<Marvane::Dialogs::ShopDialogContext>();
    ASSERT_NE(shopScreen, nullptr);
    // Waits twice: replies requested on opening come first, then time passes on the screen, then
    // anything requested in the meantime is answered.
    WaitForReplies(5);
    Simulate(1.5);
    WaitForReplies(3);
    ASSERT_EQ(Current(), Section::Shop);
    Marvane::Contexts::DailyBonusItemContext* bonus = nullptr;
    // Keeps the last tile found. One is enough, and the ASSERT below only rules out there being
    // none.
    for (auto* tile : Engine::FindObjectsOfType<Marvane::Contexts::DailyBonusItemContext>()) bonus = tile;
    ASSERT_NE(bonus, nullptr);
    Engine::GameObject* free = bonus->gameObject();
    // The highlight tag may sit on an ancestor of the tile, so this climbs to the nearest object
    // that has one. With a tagged row above the tile, `free` becomes the row. Without any tag it
    // stops at the root, and Lifted then returns false.
    while (free && !free->GetComponent<TutorialHighlightObject>() && free->transform()->parent())
        free = free->transform()->parent()->gameObject();
    ASSERT_TRUE(Lifted(free));
    bonus->TryBuyItem();
    Frame();
    // A confirmation popup is accepted but not required. If none is open, or the open one has no
    // ConfirmButton, the purchase is left to go on by itself.
    if (auto* confirm = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(popups->GetLast())) {
        if (Engine::GameObject* yes = At(confirm, "ConfirmButton")) yes->GetComponent<Engine::UI::Button>()->Press();
    }
    WaitForReplies(5);
    // The test does not close the shop; taking the free item must itself bring the lobby back.
    lobby = TopScreen<LobbyDialogContext>();
    ASSERT_NE(lobby, nullptr);
    Frames(2);

    // Matchmaking.
    ASSERT_EQ(Current(), Section::Matchmaking);
    ASSERT_NO_FATAL_FAILURE(PressLifted(At(lobby, "PlayButton")));
    EXPECT_NE(TopScreen<WaitScreen>(), nullptr) << "play still searches a match";
    EXPECT_FALSE(tutorial->IsTutorial());
    WaitForReplies(5);

    // What the stand-in keeps.
    EXPECT_EQ(StoredItems("LootboxTutorial"), 1);
    // Repeats the grant by hand for an item the player already has. The count must stay at 1, so
    // the rule is tested on the backend and does not depend on the client asking once.
    json again = Post("api/GrantItemForTrophies", {{"ItemId", "LootboxTutorial"}, {"CatalogVersion", "PROD1"}});
    EXPECT_EQ(StoredItems("LootboxTutorial"), 1) << "a second request naming it grants nothing: " << again.dump();
    // The starter was stripped of this kart, so the one entry comes from the assembly. Leftover
    // "OffTrackKart1_Part" rows do not count, because ids are compared whole.
    EXPECT_EQ(StoredItems("OffTrackKart1"), 1);
    // The key is built from the enum's number: a kart numbered 7 would be stored under "kart_7".
    json record = Post("Client/GetUserData", {{"Keys", {"kart_" + std::to_string(static_cast<int>(KartId::OffTrackKart1))}}});
    // The stored value is itself JSON inside a string, so it is parsed a second time. A missing
    // value becomes an empty object, which reads as not favourite and fails the check below.
    json kart = json::parse(
        record["data"]["Data"]["kart_" + std::to_string(static_cast<int>(KartId::OffTrackKart1))].value("Value", "{}"));
    EXPECT_TRUE(kart.value("favourite", false)) << record.dump();
    json deals = Post("api/GetPersonalizedStoreItems", json("PROD1"));
    EXPECT_TRUE(deals["data"]["ClaimedItems"].value("DailyBonus", false)) << "the free daily item taken: " << deals.dump();
}

}  // namespace
}  // namespace TutorialTest
