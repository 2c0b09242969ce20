#include <gtest/gtest.h>

// Before the engine class, whose name hides the engine namespace in this header.
#include "platform/ui/ScrollRect.h"

#include <string>
#include <utility>
#include <vector>

#include "GarageScreensFixture.h"
#include "app/OptionalService.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "backend/commands/KartSkinSelectCommand.h"
#include "garage/CurrentKartDialogState.h"
#include "garage/GarageTexts.h"
#include "garage/KartSkinsScene.h"
#include "garage/SkinDialogActionButtonContext.h"
#include "garage/SkinDialogContext.h"
#include "garage/SkinDialogState.h"
#include "garage/SkinViews.h"
#include "garage/UIKartRotator.h"
#include "platform/engine/Find.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::KartSkinsScene;
using Marvane::Contexts::SkinActionState;
using Marvane::Contexts::SkinDialogActionButtonContext;
using Marvane::Contexts::SkinDialogContext;
using Marvane::Enumerators::KartSkinRarity;
using Marvane::StaticDatas::Karts::KartSkinStaticData;

// (slot, skin) of every kart in the showroom, in slot order.
using Row = std::vector<std::pair<int, int>>;

// The skins screen over the main scene's preview stage for SportKart2, owned and selected, whose
// five skins are: 0 the free default, 1 (soft 2000) not in the game, 2 Rare for 6000 soft,
// 3 Epic for 250 hard, 4 (hard 300) not in the game. The wallet holds nothing.
class SkinScreenTest : public GarageScreensFixture {
protected:
    void SetUp() override {
        GarageScreensFixture::SetUp();
        // Other tests put a stand-in of their own under this name.
        Marvane::Garage::SkinViews::RegisterTemplates();
        auto& kart = AddKart(KartId::SportKart2, 10);
        kart.skins.clear();
        struct Skin {
            KartSkinRarity rarity;
            int soft, hard;
            bool inGame;
        };
        const Skin skins[] = {{KartSkinRarity::Default, 0, 0, true},
                              {KartSkinRarity::Common, 2000, 0, false},
                              {KartSkinRarity::Rare, 6000, 0, true},
                              {KartSkinRarity::Epic, 0, 250, true},
                              {KartSkinRarity::Epic, 0, 300, false}};
        for (int id = 0; id < 5; ++id) {
            KartSkinStaticData skin;
            skin.id = id;
            skin.rarity = skins[id].rarity;
            skin.prefab = "Kart_SportKart2_Skin" + std::to_string(id);
            // A key the table holds, so a shown name differs from "Unknown".
            skin.localizationKey = "shop_name_of_item_group_coins";
            skin.price.softCurrency = skins[id].soft;
            skin.price.hardCurrency = skins[id].hard;
            skin.availableInGame = skins[id].inGame;
            skin.availableToPurchase = id != 0;
            kart.skins.push_back(skin);
        }
        Owned(KartId::SportKart2, 0, true);
        SetCoins(0, 0);
        stage = Marvane::Garage::GarageViews::BuildPreviewStage();
        showroom = stage->GetComponentInChildren<KartSkinsScene>();
        Frame();
    }

    KartSkinStaticData& Skin(int id) { return *staticData->kartStaticData.Get(KartId::SportKart2)->FindSkin(id); }
    Model::UserKartSkinData& Record(int id) { return User().KartsDataContainer().Get(KartId::SportKart2).skinData.Get(id); }
    // The player owns `id` and has it selected (with only the default skin besides).
    void Wear(int id) {
        auto& kart = User().KartsDataContainer().Get(KartId::SportKart2);
        kart.skinData.skinData = {{0, true, id == 0}};
        if (id != 0) kart.skinData.skinData.push_back({id, true, true});
    }

    SkinDialogContext* Open(Marvane::Dialogs::DialogStatePtr state) {
        auto* screen = dynamic_cast<SkinDialogContext*>(dialogs->Open(DialogTypeId::SkinDialog, std::move(state)));
        Frame();
        return screen;
    }
    SkinDialogContext* OpenSkins() { return Open(std::make_shared<Marvane::Dialogs::SkinDialogState>(KartId::SportKart2)); }

    Row Shown() const {
        Row row;
        for (const auto& model : showroom->KartSkins()) row.emplace_back(model->slotIndex, model->skinId);
        return row;
    }
    // Kart and podium objects left under the slots.
    int ObjectsInSlots() const {
        int count = 0;
        for (const auto& slot : showroom->_slots) count += static_cast<int>(slot->childCount());
        return count;
    }
    static bool Shown(const Engine::Ref<Engine::GameObject>& go) { return go && go->activeSelf(); }
    std::string Text(const std::string& key) const {
        return Marvane::Garage::Translate(Marvane::OptionalService<Marvane::LocalizationManager>(), key);
    }
    // Past a move's cooldown and the end-of-frame destruction of what left the row.
    void Settle() { Simulate(KartSkinsScene::ANIMATION_DURATION + 0.1); }

    Engine::GameObject* stage = nullptr;
    KartSkinsScene* showroom = nullptr;
};

TEST_F(SkinScreenTest, OpeningPutsTheCurrentSkinInTheCentreBetweenItsNearestSkinsInTheGame) {
    struct Case {
        const char* what;
        int current;
        Row row;
        bool next, previous;
    };
    const Case cases[] = {
        {"skin 0 leaves slot 0 empty and skips skin 1", 0, {{1, 0}, {2, 2}}, false, true},
        // Skin 1 below is not in the game: the default takes slot 0 and skin 2 stays in the centre.
        {"skin 2 reaches past skin 1 for its lower neighbour", 2, {{0, 0}, {1, 2}, {2, 3}}, true, true},
        {"skin 3 is the highest in the game: slot 2 stays empty", 3, {{0, 2}, {1, 3}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wear(c.current);
        SkinDialogContext* screen = OpenSkins();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Shown(), c.row);
        EXPECT_EQ(ObjectsInSlots(), 2 * static_cast<int>(c.row.size()));
        ASSERT_NE(screen->CurrentKartModel(), nullptr);
        EXPECT_EQ(screen->CurrentKartModel()->skinId, c.current);
        EXPECT_EQ(screen->PreviewedSkinId(), c.current);
        EXPECT_EQ(Shown(screen->buttonNext), c.next);
        EXPECT_EQ(Shown(screen->buttonPrevious), c.previous);
        EXPECT_EQ(screen->actionButtonContext->State(), SkinActionState::Selected);
        // Nothing moves on opening: the rotator holds the centre kart at once.
        EXPECT_EQ(screen->kartRotator->Kart(), screen->CurrentKartModel()->kart.Get());
        dialogs->CloseLast();
        Frame();
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(ObjectsInSlots(), 0);
    }
}

TEST_F(SkinScreenTest, WalkingTheRowNeverShowsASkinThatIsNotInTheGame) {
    SkinDialogContext* screen = OpenSkins();
    struct Step {
        bool previous;
        Row row;
        bool next, previousShown;
    };
    const Step steps[] = {
        {true, {{0, 0}, {1, 2}, {2, 3}}, true, true},
        {true, {{0, 2}, {1, 3}}, true, false},
        {false, {{0, 0}, {1, 2}, {2, 3}}, true, true},
        {false, {{1, 0}, {2, 2}}, false, true},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        Press(screen, step.previous ? "PreviousButton" : "NextButton");
        Settle();
        EXPECT_EQ(Shown(), step.row);
        EXPECT_EQ(ObjectsInSlots(), 2 * static_cast<int>(step.row.size()));
        EXPECT_EQ(Shown(screen->buttonNext), step.next);
        EXPECT_EQ(Shown(screen->buttonPrevious), step.previousShown);
        // Every kart has come to rest on its slot, its podium at the offset beside it.
        for (const auto& model : showroom->KartSkins()) {
            EXPECT_EQ(model->kart->parent(), showroom->_slots[static_cast<std::size_t>(model->slotIndex)].Get());
            EXPECT_LT(Engine::Vector3::Distance(model->kart->localPosition(), Engine::Vector3::Zero()), 1e-3f);
            EXPECT_LT(Engine::Vector3::Distance(model->podium->localPosition(), showroom->_podiumPositionOffset), 1e-3f);
        }
    }
}

TEST_F(SkinScreenTest, ASecondPressWithinTheMoveIsIgnoredAndTheRotatorWaitsForTheRest) {
    SkinDialogContext* screen = OpenSkins();
    Press(screen, "PreviousButton");
    EXPECT_EQ(screen->kartRotator->Kart(), nullptr);  // released for the move
    EXPECT_EQ(screen->CurrentKartModel()->skinId, 2);
    Simulate(0.2);
    Press(screen, "PreviousButton");
    EXPECT_EQ(screen->CurrentKartModel()->skinId, 2);
    Settle();
    EXPECT_EQ(Shown(), (Row{{0, 0}, {1, 2}, {2, 3}}));
    EXPECT_EQ(screen->kartRotator->Kart(), screen->CurrentKartModel()->kart.Get());
    // Once the move has ended the next press moves again.
    Press(screen, "PreviousButton");
    EXPECT_EQ(screen->CurrentKartModel()->skinId, 3);
}

TEST_F(SkinScreenTest, TheButtonFollowsTheCentreSkinsStateAndPricesInItsOwnCurrency) {
    struct Case {
        const char* what;
        int skin;
        bool bought;
        int soft, hard;
        SkinActionState state;
        const char* label;
        const char* price;
        const char* background;
        const char* icon;
    };
    const Case cases[] = {
        {"an owned skin", 2, true, 0, 0, SkinActionState::Select, "customization_buttons_select", "", "button_green", ""},
        {"soft price covered", 2, false, 6000, 0, SkinActionState::Buy, "garage_buttons_buy", "6000", "button_blue",
         "icon_coins"},
        {"soft price not covered", 2, false, 5999, 1000, SkinActionState::CannotAfford, "garage_buttons_buy", "6000",
         "button_grey", "icon_coins"},
        {"hard price covered", 3, false, 0, 250, SkinActionState::Buy, "garage_buttons_buy", "250", "button_blue",
         "icon_gems"},
        {"hard price not covered", 3, false, 9000, 249, SkinActionState::CannotAfford, "garage_buttons_buy", "250",
         "button_grey", "icon_gems"},
    };
    SkinDialogContext* screen = OpenSkins();
    SkinDialogActionButtonContext* button = screen->actionButtonContext.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record(c.skin).bought = c.bought;
        SetCoins(c.soft, c.hard);  // the wallet's change redraws the button
        button->UpdateView(KartId::SportKart2, c.skin, &Skin(c.skin));
        EXPECT_EQ(button->State(), c.state);
        EXPECT_EQ(button->_text->text, Text(c.label));
        EXPECT_EQ(button->_priceText->text, c.price);
        EXPECT_EQ(button->_text->color, Engine::Color::White());
        EXPECT_EQ(button->BackgroundImage()->name, c.background);
        const bool priced = *c.icon != 0;
        EXPECT_EQ(button->_priceIcon->gameObject()->activeSelf(), priced);
        EXPECT_EQ(button->_priceGroup->activeSelf(), priced);
        if (priced) EXPECT_EQ(button->_priceIcon->sprite->name, c.icon);
        EXPECT_TRUE(button->Interactable());
    }
}

TEST_F(SkinScreenTest, AShortWalletOpensTheNotEnoughPopupOfTheSkinsCurrency) {
    struct Case {
        int skin;
        const char* group;
    };
    for (const Case& c : {Case{2, "shop_name_of_item_group_coins"}, Case{3, "shop_name_of_item_group_keys"}}) {
        SCOPED_TRACE(c.skin);
        SkinDialogContext* screen = OpenSkins();
        screen->actionButtonContext->UpdateView(KartId::SportKart2, c.skin, &Skin(c.skin));
        ASSERT_EQ(screen->actionButtonContext->State(), SkinActionState::CannotAfford);
        Press(screen, "ActionButton/Body");
        ASSERT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::ConfirmationDialog}));
        auto* popup = dynamic_cast<Marvane::Dialogs::ConfirmationDialogContext*>(notifications->GetLast());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->TitleText(), Text("info_popup_not_enough_resources"));
        EXPECT_EQ(popup->ContentText(), Marvane::Garage::FormatFirst(Text("popup_shop_enter"), Text(c.group)));
        while (!Popups().empty()) notifications->CloseLast();
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(SkinScreenTest, AnAffordableSkinAsksForConfirmationShowingThatSkin) {
    SetCoins(7000);
    SkinDialogContext* screen = OpenSkins();
    Press(screen, "PreviousButton");
    Settle();
    ASSERT_EQ(screen->actionButtonContext->State(), SkinActionState::Buy);
    Press(screen, "ActionButton/Body");
    ASSERT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::InfoNotificationDialog}));
    auto* confirm = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
    ASSERT_NE(confirm, nullptr);
    // Nothing is bought or debited before the confirmation.
    EXPECT_FALSE(Record(2).bought);
    EXPECT_EQ(User().GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency), 7000);
}

TEST_F(SkinScreenTest, SelectingAnOwnedSkinMakesItTheKartsSkin) {
    Record(2).bought = true;
    SkinDialogContext* screen = OpenSkins();
    Press(screen, "PreviousButton");
    Settle();
    SkinDialogActionButtonContext* button = screen->actionButtonContext.Get();
    ASSERT_EQ(button->State(), SkinActionState::Select);
    int changes = 0;
    User().KartsDataContainer().OnSkinChanged.Subscribe([&changes](Model::UserKartData&, Model::UserKartSkinData&) { ++changes; },
                                                        this);
    Press(screen, "ActionButton/Body");
    User().KartsDataContainer().OnSkinChanged.UnsubscribeOwner(this);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(User().KartsDataContainer().Get(KartId::SportKart2).skinData.CurrentKartSkin().id, 2);
    EXPECT_FALSE(Record(0).selected);
    EXPECT_EQ(button->State(), SkinActionState::Selected);
    EXPECT_EQ(button->_text->text, Text("garage_car_selected_text_selected"));
    EXPECT_EQ(button->BackgroundImage()->name, "button_selected");
    // Pressing the selected skin's button changes nothing.
    Press(screen, "ActionButton/Body");
    EXPECT_EQ(User().KartsDataContainer().Get(KartId::SportKart2).skinData.CurrentKartSkin().id, 2);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(SkinScreenTest, AKartThePlayerDoesNotOwnShowsItsSkinsButTheButtonDoesNotReact) {
    User().KartsDataContainer().Get(KartId::SportKart2).bought = false;
    SetCoins(7000);
    Record(3).bought = true;
    SkinDialogContext* screen = OpenSkins();
    EXPECT_EQ(Shown(), (Row{{1, 0}, {2, 2}}));
    SkinDialogActionButtonContext* button = screen->actionButtonContext.Get();
    for (int skin : {2, 3}) {
        SCOPED_TRACE(skin);
        button->UpdateView(KartId::SportKart2, skin, &Skin(skin));
        EXPECT_FALSE(button->Interactable());
        EXPECT_FALSE(Find(screen, "ActionButton/Body")->GetComponent<Engine::UI::Button>()->interactable());
        button->OnButtonClicked();
        EXPECT_TRUE(Popups().empty());
        EXPECT_EQ(User().KartsDataContainer().Get(KartId::SportKart2).skinData.CurrentKartSkin().id, 0);
    }
}

TEST_F(SkinScreenTest, ASkinNeitherOwnedNorForSaleNamesItsSeasonOrReadsUnavailable) {
    Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", R"([{"$type": "Marvane.DTO.BattlePassEvent", "Dates": [
        {"startDate": "2026-02-01 00:00", "endDate": "2026-03-01 00:00", "seasonNumber": 2}]}])"}};
    Marvane::OptionalService<Marvane::CalendarEventsManager>()->OnGetTitleData(&map);
    struct Case {
        int rewardForSeason;
        std::string label;
    };
    const Case cases[] = {
        {2, Marvane::Garage::Upper(Marvane::Garage::FormatFirst(Text("label_season_reward"), "2"))},
        {5, Marvane::Garage::Upper(Text("garage_car_card_unavailable"))},
        {0, Marvane::Garage::Upper(Text("garage_car_card_unavailable"))},
    };
    SetCoins(9000, 9000);
    SkinDialogContext* screen = OpenSkins();
    SkinDialogActionButtonContext* button = screen->actionButtonContext.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewardForSeason);
        Skin(3).availableToPurchase = false;
        Skin(3).rewardForSeason = c.rewardForSeason;
        button->UpdateView(KartId::SportKart2, 3, &Skin(3));
        EXPECT_EQ(button->State(), SkinActionState::Unavailable);
        EXPECT_EQ(button->_text->text, c.label);
        EXPECT_EQ(button->BackgroundImage()->name, "button_grey");
        EXPECT_FALSE(button->_priceGroup->activeSelf());
        button->OnButtonClicked();
        EXPECT_TRUE(Popups().empty());
    }
}

TEST_F(SkinScreenTest, TheNameAndTheInfoButtonFollowTheCentreSkin) {
    struct Case {
        const char* what;
        std::string key, info;
        std::string name, popup;  // popup empty: no info button
    };
    const Case cases[] = {
        {"a named skin without information", "shop_name_of_item_group_keys", "", Text("shop_name_of_item_group_keys"), ""},
        {"no name key", "", "", "Unknown", ""},
        {"information by key", "shop_name_of_item_group_keys", "popup_shop_enter", Text("shop_name_of_item_group_keys"),
         Text("popup_shop_enter")},
        {"information as plain text", "shop_name_of_item_group_keys", "Won in the winter cup",
         Text("shop_name_of_item_group_keys"), "Won in the winter cup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skin(2).localizationKey = c.key;
        Skin(2).additionalInfo = c.info;
        Wear(2);
        SkinDialogContext* screen = OpenSkins();
        EXPECT_EQ(screen->_skinNameText->text, c.name);
        EXPECT_EQ(Shown(screen->buttonInfo), !c.popup.empty());
        if (!c.popup.empty()) {
            Press(screen, "InfoButton");
            ASSERT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::PopUpNotificationDialog}));
            auto* toast = dynamic_cast<Marvane::Dialogs::PopUpNotificationDialogContext*>(notifications->GetLast());
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->ContentLabel(), c.popup);
        }
        while (!Popups().empty()) notifications->CloseLast();
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(SkinScreenTest, AStateOfAnotherTypeIsLoggedByItsTypeAndTheScreenCloses) {
    struct Case {
        const char* what;
        Marvane::Dialogs::DialogStatePtr state;
        const char* logged;
    };
    const Case cases[] = {
        {"the current-kart screen's state", std::make_shared<Marvane::Dialogs::CurrentKartDialogState>(KartId::SportKart2),
         "Marvane.Dialogs.CurrentKartDialogState"},
        {"no state", nullptr, "no state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs->Clear();
        Open(c.state);
        EXPECT_TRUE(Screens().empty());
        EXPECT_EQ(logs->Count(c.logged), 1);
        EXPECT_TRUE(logs->Contains("SkinDialogState"));
        EXPECT_TRUE(Shown().empty());
    }
    // A good screen below keeps its showroom when a bad one above it closes.
    SkinDialogContext* screen = OpenSkins();
    Open(nullptr);
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::SkinDialog}));
    EXPECT_EQ(Shown(), (Row{{1, 0}, {2, 2}}));
    EXPECT_NE(screen->CurrentKartModel(), nullptr);
}

TEST_F(SkinScreenTest, AfterClosingNeitherTheWalletNorASkinChangeReachesTheScreen) {
    SkinDialogContext* screen = OpenSkins();
    Engine::Ref<SkinDialogContext> ref(screen);
    Press(screen, "PreviousButton");
    dialogs->CloseLast();  // in the middle of the move
    EXPECT_TRUE(Shown().empty());
    Settle();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ObjectsInSlots(), 0);
    EXPECT_FALSE(showroom->IsAnimating());
    SetCoins(100, 100);
    Record(2).bought = true;
    Model::Commands::UserCommands::KartSkinSelectCommand(User(), KartId::SportKart2, 2).Execute();
    Frame();
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace GarageTest
