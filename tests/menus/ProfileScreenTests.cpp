/*
 * Drives the profile screen against a fake backend: a test opens the dialog, submits a name, runs
 * a frame, then reads the popup stack, the recorded requests and the user model. Outside the
 * tutorial a changed name passes the local checks, the account lookup and a confirmation popup,
 * and the stored name changes once the reply to ChangeNickname arrives. Replies are sent by hand,
 * so the state between request and answer can be checked too. The account lookup and the profanity
 * list are shared hooks, which the fixture installs in SetUp and resets in TearDown. The last
 * tests cover the name shown for unnamed players and the statistics labels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "RewardScreensFixture.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "backend/PlayerNameValidation.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "menus/ProfileDialogContext.h"
#include "menus/ProfileViews.h"
#include "platform/mobile/ProfanityList.h"
#include "platform/ui/InputField.h"

namespace MarvaneTest {
namespace {

using Marvane::PlayerNameErrorReporting;
using Marvane::Contexts::ProfileDialogContext;
using Marvane::Dialogs::ConfirmationDialogContext;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Dialogs::PopUpNotificationDialogContext;
using Marvane::Enumerators::GameResourceId;
using nlohmann::json;

// What the backend grants in reply to a successful rename. The instance id "coupon-1" appears
// nowhere else in the setup, so finding it in the player's settings proves that the coupon was
// taken from the reply.
json CouponItem() { return {{"ItemId", "ChangeNameCoupon"}, {"ItemInstanceId", "coupon-1"}, {"ItemClass", "Coupon"}}; }

// The profile screen of the player "Racer1" over a fake backend whose catalogue prices the
// rename coupon at 50 hard currency; the account lookup answers from `taken` (or fails with
// `lookupError`), and the profanity list holds "badword".
class ProfileScreenTest : public RewardScreensTest::RewardScreensFixture {
protected:
    // The registry takes ownership and `shop` is a borrowed pointer. LoadCatalog dereferences it,
    // so the service has to be registered before SetUp reaches that call.
    void AddServices(Marvane::ServiceLocator& registry) override {
        shop = registry.AddOwned(std::make_unique<Core::Managers::ShopManager>());
    }
    // The base SetUp comes first: loading the catalogue and reaching the current user both depend
    // on services that must already be in place.
    void SetUp() override {
        RewardScreensFixture::SetUp();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::ProfileViews::RegisterAll();
        // The word is found inside a longer name and regardless of case: "XxBadword" is refused
        // below although the list holds "badword".
        Mobile::ProfanityList::SetShared(std::make_shared<const Mobile::ProfanityList>("badword\n"));
        // Replaces the real account query. The answer is given before the call returns, so no
        // lookup is left pending between a test's steps. The lambda captures the fixture, which
        // ties its life to the reset in TearDown.
        PlayerNameErrorReporting::SetAccountLookup(
            [this](const std::string& name, std::function<void(bool)> onAnswer,
                   std::function<void(const Marvane::BackendError&)> onError) {
                // Counted before the branch, so a failing lookup counts just like an answered one.
                ++lookups;
                if (lookupError) {
                    Marvane::BackendError error;
                    error.Error = *lookupError;
                    error.ErrorMessage = "lookup failed";
                    onError(error);
                    return;
                }
                // True means the name is in use. The comparison is exact, including case.
                onAnswer(taken.contains(name));
            });
        LoadCatalog(true);
        User().ChangeUserName("Racer1");
        User().backendPlayerId = "P1";
    }
    // The hooks go before the base fixture is taken down, because the installed lookup still
    // points at this object.
    void TearDown() override {
        PlayerNameErrorReporting::ResetAccountLookup();
        Mobile::ProfanityList::ResetShared();
        RewardScreensFixture::TearDown();
    }

    // Fetches the catalogue anew and answers the request at once. CoinsSmall is present either
    // way, so `withCoupon` false gives a catalogue that is filled but has no price for a rename.
    void LoadCatalog(bool withCoupon) {
        json catalog = json::array({{{"ItemId", "CoinsSmall"}, {"VirtualCurrencyPrices", {{"HC", 10}}}}});
        if (withCoupon)
            catalog.push_back({{"ItemId", "ChangeNameCoupon"}, {"ItemClass", "Coupon"}, {"VirtualCurrencyPrices", {{"HC", 50}}}});
        shop->GetCatalogItemsFromBackend({});
        Reply("GetCatalogItems", {{"Catalog", catalog}});
    }
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    // Sets an exact balance by taking out whatever the wallet holds and adding the wanted amount.
    // With 49 left over from an earlier round and 50 asked for, it subtracts 49 and adds 50;
    // adding alone would give 99.
    void SetHardCurrency(int amount) {
        auto& wallet = User().GameResourceContainer();
        wallet.Subtract(GameResourceId::HardCurrency, wallet.GetCount(GameResourceId::HardCurrency));
        wallet.Add(GameResourceId::HardCurrency, amount);
    }
    int HardCurrency() { return User().GameResourceContainer().GetCount(GameResourceId::HardCurrency); }
    // Marks the free rename as used up. The presence of the optional is what counts, so the item
    // id is enough and no request is made.
    void HoldCoupon() {
        GameBackend::ItemInstance coupon;
        coupon.ItemId = "ChangeNameCoupon";
        User().Customization().Settings.NameChangedCupon = coupon;
    }

    // The frame after opening lets the screen settle before a test reads it. The result is null if
    // the opened dialog has another type.
    ProfileDialogContext* OpenProfile() {
        auto* screen = dynamic_cast<ProfileDialogContext*>(dialogs->Open(DialogTypeId::ProfileDialog));
        Frame();
        return screen;
    }
    // Types `name` into the field and ends the edit, as the player does.
    static void Edit(ProfileDialogContext* screen, const std::string& name) {
        // Type appends to the text already there, so the field is emptied first. Without that,
        // "NewRacer" typed after "Racer1" would end up as "Racer1NewRac", cut at twelve
        // characters. EndEdit is what starts the check.
        screen->NameInputField()->SetTextWithoutNotify("");
        screen->NameInputField()->Type(name);
        screen->NameInputField()->EndEdit();
    }

    // Gives a null JSON value when no such request is waiting. Comparisons on its fields then fail
    // as ordinary expectations, and `sent` is not read past its end.
    json PendingBody(const std::string& what) const {
        std::size_t index = Pending(what);
        return index < http->sent.size() ? json::parse(http->sent[index].request.body) : json();
    }

    // Null when the stack is empty or another kind of popup is on top, which is why the tests
    // assert it before use.
    ConfirmationDialogContext* Confirmation() const {
        return dynamic_cast<ConfirmationDialogContext*>(notifications->GetLast());
    }
    // The text of the notice on top; empty when the top popup is no notice.
    std::string Notice() const {
        auto* notice = dynamic_cast<PopUpNotificationDialogContext*>(notifications->GetLast());
        return notice ? notice->ContentLabel() : std::string();
    }
    std::string Text(const std::string& key) const { return localization->GetTranslation(key); }

    Core::Managers::ShopManager* shop = nullptr;
    std::set<std::string> taken;
    // Takes precedence over `taken`: while it is set, the lookup fails whatever the name is.
    std::optional<int> lookupError;
    int lookups = 0;
};

TEST_F(ProfileScreenTest, TheFieldTakesOnlyLettersAndDigitsUpToTwelve) {
    ProfileDialogContext* screen = OpenProfile();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->NameInputField()->text(), "Racer1");
    screen->NameInputField()->SetTextWithoutNotify("");
    // The underscore, blank, hyphen, exclamation mark and both UTF-8 bytes of the accented letter
    // are dropped, which leaves six characters. The literal is split because a hex escape takes in
    // every hex digit that follows, so the 9 would otherwise become part of it.
    screen->NameInputField()->Type("a_b c-d!\xC3\xA9" "9Z");
    EXPECT_EQ(screen->NameInputField()->text(), "abcd9Z");
    // Six places are left of twelve, so the 7 is dropped and the rest of the input is kept.
    screen->NameInputField()->Type("1234567");
    EXPECT_EQ(screen->NameInputField()->text(), "abcd9Z123456");
}

TEST_F(ProfileScreenTest, RefusedNamesShowTheirReasonAndPutThePreviousNameBack) {
    struct Case {
        std::string name;
        std::string expected;
        std::optional<int> lookupError;
        // Whether the account lookup may be reached. Names that fail a local check must be refused
        // without asking the backend.
        bool looksUp;
    };
    taken = {"Taken1"};
    // The lengths sit just outside the accepted range: "Ab" has 2 characters where 3 are needed,
    // and "ThirteenChars" has 13 where 12 are allowed.
    const std::vector<Case> cases = {
        {"Ab", "The name must have at least 3 characters.", std::nullopt, false},
        {"ThirteenChars", "The name is too long.", std::nullopt, false},
        {"XxBadword", "This name is not allowed.", std::nullopt, false},
        {"bad-word99", "This name is not allowed.", std::nullopt, false},
        {"Taken1", "This name is already taken.", std::nullopt, true},
        // The backend's message stands in for a key; it has no translation.
        {"Fresh1", Text("lookup failed"), 1123, true},
    };
    for (const Case& c : cases) {
        ProfileDialogContext* screen = OpenProfile();
        // Assigned in every round, so an error from one case does not carry over. The counter
        // restarts too, which makes the expected count 0 or 1 per name.
        lookupError = c.lookupError;
        lookups = 0;
        // Set from code, past the typing filter, as a paste would.
        screen->CheckConditions(c.name);
        Frame();
        EXPECT_EQ(Notice(), c.expected) << c.name;
        EXPECT_EQ(lookups, c.looksUp ? 1 : 0) << c.name;
        EXPECT_EQ(screen->UserName(), "Racer1") << c.name;
        EXPECT_EQ(screen->NameInputField()->text(), "Racer1") << c.name;
        // A refusal has to leave the field usable again, with the loader gone and the text
        // visible.
        EXPECT_FALSE(screen->loader->activeSelf()) << c.name;
        EXPECT_TRUE(screen->textArea->activeSelf()) << c.name;
        EXPECT_EQ(Sent("ChangeNickname"), 0) << c.name;
        // Notices and screens live on separate stacks. Both are emptied so that the next case
        // opens a fresh screen and reads its own notice.
        notifications->CloseLast();
        dialogs->CloseLast();
    }
}

TEST_F(ProfileScreenTest, TheFirstRenameIsFreeAndGrantsTheCoupon) {
    // With an empty wallet, a rename that wrongly asked for a price would be refused here.
    SetHardCurrency(0);
    ProfileDialogContext* screen = OpenProfile();
    EXPECT_TRUE(screen->IsActiveChangeNameCoupon());
    EXPECT_EQ(screen->ChangeNameCouponLabel(), "Free");
    std::vector<std::string> validated, changed;
    screen->OnSuccessfullyValidated.Subscribe([&](const std::string& name) { validated.push_back(name); });
    // Old and new name are joined into one string, so a single comparison checks both arguments,
    // their order and the number of calls.
    screen->OnUserNameChanged.Subscribe(
        [&](const std::string& before, const std::string& after) { changed.push_back(before + ">" + after); });

    Edit(screen, "NewRacer");
    Frame();
    ConfirmationDialogContext* popup = Confirmation();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ContentText(), "Change name");
    EXPECT_EQ(popup->ConfirmButtonText(), Text("main_menu_button_confirm"));
    EXPECT_EQ(popup->CancelButtonText(), Text("shop_button_decline"));
    EXPECT_FALSE(popup->IsActiveConfirmSprite());
    // Passing the checks is not enough to report the name as validated; the player has to confirm
    // first.
    EXPECT_TRUE(validated.empty());

    popup->OnConfirmClick();
    // Validation is reported on the confirm click, before the backend has answered, whereas
    // OnUserNameChanged waits for the reply.
    EXPECT_EQ(validated, (std::vector<std::string>{"NewRacer"}));
    // Open with its loader until the backend answers.
    EXPECT_TRUE(notifications->Contains(popup));
    json body = PendingBody("ChangeNickname");
    EXPECT_EQ(body["Price"], 0);
    EXPECT_EQ(body["CustomTags"], (json{{"name", "NewRacer"}}));
    // The model keeps the old name while the request is under way, so a refusal has nothing to
    // undo there.
    EXPECT_EQ(User().Name, "Racer1");

    Reply("ChangeNickname", {{"Items", json::array({CouponItem()})}});
    EXPECT_EQ(User().Name, "NewRacer");
    EXPECT_EQ(screen->UserName(), "NewRacer");
    EXPECT_EQ(changed, (std::vector<std::string>{"Racer1>NewRacer"}));
    // Stops the test here if no coupon was stored, since the next line reads through the optional.
    ASSERT_TRUE(User().Customization().Settings.NameChangedCupon.has_value());
    EXPECT_EQ(User().Customization().Settings.NameChangedCupon->ItemInstanceId, "coupon-1");
    EXPECT_FALSE(screen->IsActiveChangeNameCoupon());
    EXPECT_TRUE(notifications->GetDialoguesChain().empty());
    EXPECT_EQ(HardCurrency(), 0);
}

TEST_F(ProfileScreenTest, ALaterRenameCostsTheCouponPriceAndAnEqualBalanceIsEnough) {
    struct Case {
        int balance;
        bool confirms;
    };
    // The balances lie around the catalogue price of 50: 49 is one short, 50 is spent down to 0,
    // and 51 leaves 1.
    for (const Case& c : {Case{49, false}, Case{50, true}, Case{51, true}}) {
        HoldCoupon();
        SetHardCurrency(c.balance);
        // A paid round ends with the player renamed, for instance to "Paid50", so each round
        // starts again from the same name.
        User().ChangeUserName("Racer1");
        ProfileDialogContext* screen = OpenProfile();
        EXPECT_FALSE(screen->IsActiveChangeNameCoupon());
        Edit(screen, "Paid" + std::to_string(c.balance));
        Frame();
        if (!c.confirms) {
            // The shortage is noticed before any confirmation opens. The notice puts the price
            // sentence and the shortage text together.
            EXPECT_EQ(Notice(), "Changing your name costs 50 Not enough resources");
            EXPECT_EQ(screen->UserName(), "Racer1");
            EXPECT_EQ(screen->NameInputField()->text(), "Racer1");
            EXPECT_FALSE(screen->loader->activeSelf());
            notifications->CloseLast();
            dialogs->CloseLast();
            continue;
        }
        ConfirmationDialogContext* popup = Confirmation();
        ASSERT_NE(popup, nullptr) << c.balance;
        EXPECT_EQ(popup->ContentText(), "Change name for 50");
        EXPECT_EQ(popup->ConfirmButtonText(), "50");
        // A paid rename shows the price on the button next to the currency sprite; the free one
        // shows a plain confirm text and no sprite.
        ASSERT_TRUE(popup->IsActiveConfirmSprite());
        EXPECT_EQ(popup->ConfirmSprite(), screen->hardCurrencySprite);
        popup->OnConfirmClick();
        json body = PendingBody("ChangeNickname");
        EXPECT_EQ(body["Price"], 50);
        EXPECT_EQ(body["VirtualCurrency"], "HC");
        Reply("ChangeNickname", {{"Items", json::array({CouponItem()})}});
        EXPECT_EQ(User().Name, "Paid" + std::to_string(c.balance));
        // The reply carries no balance, so the new amount is worked out on the client from the
        // price that was sent.
        EXPECT_EQ(HardCurrency(), c.balance - 50);
        EXPECT_TRUE(notifications->GetDialoguesChain().empty());
        dialogs->CloseLast();
    }
}

TEST_F(ProfileScreenTest, DecliningPutsThePreviousNameBackAndRenamesNothing) {
    ProfileDialogContext* screen = OpenProfile();
    Edit(screen, "Other1");
    Frame();
    ASSERT_NE(Confirmation(), nullptr);
    // Declining comes before any request, so putting the text back in the field is all there is to
    // undo.
    Confirmation()->OnDeclineClick();
    EXPECT_TRUE(notifications->GetDialoguesChain().empty());
    EXPECT_EQ(screen->NameInputField()->text(), "Racer1");
    EXPECT_EQ(Sent("ChangeNickname"), 0);
}

// Every failure closes the confirmation (its loader with it); only a refused name tells why.
TEST_F(ProfileScreenTest, AFailedRenameClosesTheConfirmationAndKeepsTheName) {
    struct Case {
        std::string label;
        bool withCoupon;
        // Empty when no request is expected, in which case the test has nothing to reply to.
        std::optional<json> refusal;
        std::string notice;
    };
    // Builds a refusal whose reason sits in a list under "name" in the error details. The screen's
    // text depends on that reason, not on the error message.
    auto refused = [](const std::string& reason) {
        return json{{"HttpCode", 400}, {"Error", 1058}, {"ErrorMessage", "NameNotAvailable"},
                    {"ErrorDetails", {{"name", {reason}}}}};
    };
    // The first four share one error code and differ in the detail; without a detail the general
    // "not allowed" text is used. Another code, or a coupon with no price, closes the popup
    // without a notice.
    const std::vector<Case> cases = {
        {"in use", true, refused("InUse"), "This name is already taken."},
        {"profane", true, refused("NotAllowed"), "This name is not allowed."},
        {"too short", true, refused("TooShort"), "The name must have at least 3 characters."},
        {"no detail", true, json{{"HttpCode", 400}, {"Error", 1058}, {"ErrorMessage", "NameNotAvailable"}},
         "This name is not allowed."},
        {"other error", true, json{{"HttpCode", 400}, {"Error", 1059}, {"ErrorMessage", "WrongPrice"}}, ""},
        {"no coupon in the catalogue", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        LoadCatalog(c.withCoupon);
        ProfileDialogContext* screen = OpenProfile();
        // `taken` is empty here, so the name passes the lookup. The "in use" case thus covers a
        // name that the lookup reports as free and the rename itself still refuses.
        Edit(screen, "Another1");
        Frame();
        ConfirmationDialogContext* popup = Confirmation();
        // The popup is expected even when the catalogue lacks the coupon, because this rename is
        // free. The missing entry shows up only on confirming.
        ASSERT_NE(popup, nullptr) << c.label;
        popup->OnConfirmClick();
        if (c.refusal) Reply("ChangeNickname", *c.refusal, 400);
        Frame();
        EXPECT_FALSE(notifications->Contains(popup)) << c.label;
        EXPECT_EQ(Notice(), c.notice) << c.label;
        // Notice() is also empty when a popup of another kind is on top, so the stack itself is
        // checked as well.
        if (c.notice.empty()) EXPECT_TRUE(notifications->GetDialoguesChain().empty()) << c.label;
        EXPECT_EQ(User().Name, "Racer1") << c.label;
        EXPECT_EQ(screen->UserName(), "Racer1") << c.label;
        EXPECT_EQ(screen->NameInputField()->text(), "Racer1") << c.label;
        while (!notifications->GetDialoguesChain().empty()) notifications->CloseLast();
        dialogs->CloseLast();
    }
    // Counted over the whole loop: six cases, of which the one without a coupon in the catalogue
    // sends no request.
    EXPECT_EQ(Sent("ChangeNickname"), 5);
}

TEST_F(ProfileScreenTest, AnUnchangedEditOnlyReportsTheNameAndTheTutorialRenamesAtOnce) {
    ProfileDialogContext* screen = OpenProfile();
    std::vector<std::string> validated;
    screen->OnSuccessfullyValidated.Subscribe([&](const std::string& name) { validated.push_back(name); });
    // Ending the edit with the text untouched reports the current name but skips the lookup and
    // the popup.
    screen->NameInputField()->EndEdit();
    EXPECT_EQ(validated, (std::vector<std::string>{"Racer1"}));
    EXPECT_EQ(lookups, 0);
    EXPECT_TRUE(notifications->GetDialoguesChain().empty());
    dialogs->CloseLast();

    // In the tutorial even a player holding the coupon renames for free, without a popup.
    HoldCoupon();
    tutorial->SetTutorial(true);
    screen = OpenProfile();
    validated.clear();
    // The name is expected once, so the subscription made before the screen was closed must no
    // longer fire.
    screen->OnSuccessfullyValidated.Subscribe([&](const std::string& name) { validated.push_back(name); });
    EXPECT_FALSE(screen->IsActiveChangeNameCoupon());
    Edit(screen, "Rookie7");
    Frame();
    EXPECT_EQ(validated, (std::vector<std::string>{"Rookie7"}));
    EXPECT_TRUE(notifications->GetDialoguesChain().empty());
    // The tutorial outweighs the held coupon, which would otherwise make this rename cost 50.
    EXPECT_EQ(PendingBody("ChangeNickname")["Price"], 0);
    Reply("ChangeNickname", {{"Items", json::array({CouponItem()})}});
    EXPECT_EQ(User().Name, "Rookie7");
    tutorial->SetTutorial(false);
}

TEST_F(ProfileScreenTest, ANamelessPlayerIsShownByTheBackendIdCutToTwelve) {
    struct Case {
        std::string name, id, shown;
    };
    // The prefix "Player_" takes seven of the twelve places, which leaves five for the id:
    // "ABCDE". With neither name nor id the fallback is "Unknown", and a real name of sixteen
    // characters is cut to its first twelve.
    for (const Case& c : {Case{"", "ABCDEFGHIJKLMNOP", "Player_ABCDE"}, Case{"", "", "Unknown"},
                          Case{"LongerThanTwelve", "X", "LongerThanTw"}}) {
        // Written before the screen opens, since the shown name is checked right after opening and
        // no change event is raised here.
        User().Name = c.name;
        User().backendPlayerId = c.id;
        ProfileDialogContext* screen = OpenProfile();
        EXPECT_EQ(screen->UserName(), c.shown);
        EXPECT_EQ(screen->NameInputField()->text(), c.shown);
        dialogs->CloseLast();
    }
}

TEST_F(ProfileScreenTest, TheStatisticsShowCountsAndTheMostUsedKartWeaponAndBooster) {
    auto& statistics = User().Statistics();
    // Cleared first, so that uses already recorded cannot outweigh the ones added below.
    statistics = {};
    statistics.ownedKarts = 3;
    statistics.totalKarts = 20;
    statistics.ownedSkins = 4;
    statistics.totalSkins = 60;
    statistics.TotalGamesPlayed = 12;
    statistics.vehiclesDestroyed = 30;
    statistics.firstPlace = 5;
    statistics.secondPlace = 2;
    statistics.thirdPlace = 1;
    statistics.maxPointsEarnedPerMatch = 840;
    // The first argument is the id and the second the number of uses. Id 5 wins with 9 uses
    // against 2 for id 1, so the test would notice if the first entry or the lowest id were taken.
    statistics.favouriteWeapon.Add(1, 2);
    statistics.favouriteWeapon.Add(5, 9);
    statistics.favouriteBooster.Add(100, 1);
    // 999 names no kart: the selected one stands in.
    statistics.favouriteKart.Add(999, 4);
    // The selection is kept in the player's data, while the name key changed below belongs to the
    // static data of the same kart.
    User().KartsDataContainer().Get(Marvane::Enumerators::KartId::SportKart1).selected = true;
    // The authored karts carry no name key yet; any translated key shows which kart was taken.
    auto* kart = staticData->KartsData().Get(Marvane::Enumerators::KartId::SportKart1);
    ASSERT_NE(kart, nullptr);
    kart->localizationKey = "gameplay_ui_destroyed";

    ProfileDialogContext* screen = OpenProfile();
    EXPECT_EQ(screen->OwnedKartsLabel(), "3/20");
    EXPECT_EQ(screen->OwnedSkinsLabel(), "4/60");
    EXPECT_EQ(screen->TotalGamesPlayedLabel(), "12");
    EXPECT_EQ(screen->VehiclesDestroyedLabel(), "30");
    EXPECT_EQ(screen->WasAtFirstPlaceLabel(), "5");
    EXPECT_EQ(screen->WasAtSecondPlaceLabel(), "2");
    EXPECT_EQ(screen->WasAtThirdPlaceLabel(), "1");
    EXPECT_EQ(screen->MaxPointsPerMatchLabel(), "840");
    EXPECT_EQ(screen->FavWeaponName(), localization->GetTranslation(Marvane::PowerupType::IceCannon));
    EXPECT_EQ(screen->FavBoosterName(), localization->GetTranslation(Marvane::PowerupType::Nitro));
    EXPECT_EQ(screen->FavKartName(), "Destroyed");

    // The view shows what the properties hold.
    auto* value = At<Engine::UI::Text>(screen, "Panel/Statistics/MaxPoints/Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text, "840");
}

// The labels follow the statistics while the screen is shown; the customise button opens the
// driver screen above it.
TEST_F(ProfileScreenTest, TheLabelsFollowNewStatisticsOnlyWhileTheScreenIsShown) {
    ProfileDialogContext* screen = OpenProfile();
    auto* statistics = Marvane::ServiceLocator::Get<Marvane::DataManager>()->UserStatistics();
    ASSERT_NE(statistics, nullptr);
    // Writing to the model does not tell the screen anything by itself; the event raised on the
    // next line makes the label follow.
    User().Statistics().TotalGamesPlayed = 13;
    statistics->OnChanged.Raise(User().Statistics());
    EXPECT_EQ(screen->TotalGamesPlayedLabel(), "13");

    ASSERT_TRUE(Press(screen, "Panel/CustomizeButton"));
    // The chain lists the topmost dialog first, so the profile screen is still open beneath the
    // driver screen.
    EXPECT_EQ(dialogs->GetDialoguesChain(),
              (std::vector<DialogTypeId>{DialogTypeId::CustomizeDriverDialog, DialogTypeId::ProfileDialog}));
    // A covered screen must not react, so the label stays at 13 although the event is raised.
    User().Statistics().TotalGamesPlayed = 14;
    statistics->OnChanged.Raise(User().Statistics());
    EXPECT_EQ(screen->TotalGamesPlayedLabel(), "13");

    dialogs->CloseLast();
    // A new value, so that the label can reach 15 only by hearing this event after the screen is
    // uncovered.
    User().Statistics().TotalGamesPlayed = 15;
    statistics->OnChanged.Raise(User().Statistics());
    EXPECT_EQ(screen->TotalGamesPlayedLabel(), "15");
    // Enabled again, the field checks edits again, once each.
    Edit(screen, "Ab");
    Frame();
    // Exactly one notice is expected. If the field's handler were attached a second time on being
    // shown again, the same edit would be checked twice and could stack two.
    EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::PopUpNotificationDialog}));
}

}  // namespace
}  // namespace MarvaneTest
