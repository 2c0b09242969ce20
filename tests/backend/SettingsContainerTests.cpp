/*
 * Loads stored player records into the settings, customization and perk containers, alone or
 * through a whole User, and checks the resulting values, the events raised and the writes sent
 * back. Data wraps stored texts, Player builds a full payload around them, and Writes lists what
 * was sent for storing. A missing or unreadable record gives defaults and leaves the stored text
 * alone. The exception is a drift option that does not fit its control preset, which is corrected
 * and stored. Local changes made through the containers are sent by separate calls.
 */
#include <gtest/gtest.h>

#include "MirrorKartsFixture.h"

namespace MarvaneTest {
namespace {

using Model::User;
using View = Marvane::Enumerators::CameraViewType;
using Marvane::Enumerators::DriverSuit;

class SettingsContainerTest : public MirrorKartsFixture {
protected:
    // Fills the parts of a load that these tests need. The read-only data is present but empty,
    // and AccountInfo is created before PlayerId is set, since an empty optional must not be
    // dereferenced.
    static User::Payload Player(GameBackend::UserDataMap data, std::vector<GameBackend::ItemInstance> inventory = {}) {
        User::Payload payload;
        payload.UserData = std::move(data);
        payload.UserReadOnlyData.emplace();
        payload.UserInventory = std::move(inventory);
        payload.AccountInfo.emplace();
        payload.AccountInfo->PlayerId = "P1";
        return payload;
    }
};

TEST_F(SettingsContainerTest, AStoredDriftOptionThePresetDoesNotUseIsCorrectedAndWrittenOnce) {
    Model::UserSettingsDataContainer settings;
    int controlsRaised = 0;
    settings.OnControlsDataChanged.Subscribe([&](const auto&) { ++controlsRaised; });
    settings.Update(Data({{"settings_controls",
                           R"({"controlType":"Swipes","driftOption":"BrakesDrifting","useJoystickBrake":true,"steer":1.5})"}}));
    EXPECT_EQ(settings.Controls().controlType, Marvane::ControlType::Swipes);
    // The Swipes preset goes with SwipeDrifting, so the stored BrakesDrifting is replaced. Just
    // that member changes: the joystick flag and the steer value of 1.5 are kept.
    EXPECT_EQ(settings.Controls().driftOption, Marvane::DriftOption::SwipeDrifting);
    EXPECT_TRUE(settings.Controls().useJoystickBrake);
    EXPECT_FLOAT_EQ(settings.Controls().steer, 1.5f);
    // The correction happens inside the load and is not announced as a change of controls.
    EXPECT_EQ(controlsRaised, 0);
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    // The written value is itself a JSON text inside the write, so it has to be parsed a second
    // time.
    auto stored = nlohmann::json::parse(writes[0]["settings_controls"].get<std::string>());
    EXPECT_EQ(stored["controlType"], "Swipes");
    EXPECT_EQ(stored["driftOption"], "SwipeDrifting");
    EXPECT_EQ(stored["useJoystickBrake"], true);

    // Controls that match their preset (here written with numbers, as the older screen does) cause no write.
    http->sent.clear();
    settings.Update(Data({{"settings_controls", R"({"controlType":2,"driftOption":0})"}}));
    EXPECT_EQ(settings.Controls().controlType, Marvane::ControlType::Swipes);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(SettingsContainerTest, TheCorrectionIsWrittenOnceByAWholeSignInLoad) {
    User user;
    GameBackend::LoginResult login;
    login.PlayerId = "P1";
    user.UpdateAfterLogin(Player(Data({{"settings_controls", R"({"controlType":"Swipes","driftOption":"ButtonDrifting"})"},
                                       {"analytics_settings", "{}"}})),
                          login);
    // A sign-in may write other records too, so just the writes that carry the controls are
    // counted. A second one would mean the correction ran again during the same load.
    int controlWrites = 0;
    for (const auto& write : Writes()) controlWrites += write.contains("settings_controls") ? 1 : 0;
    EXPECT_EQ(controlWrites, 1);
}

TEST_F(SettingsContainerTest, ANewPlayersSignInLoadGivesTheDefaultsAndStoresNoSettingsOrKarts) {
    User user;
    GameBackend::LoginResult login;
    login.PlayerId = "P1";
    user.UpdateAfterLogin(Player({}), login);
    // With no karts in the inventory the player still has one, and it is selected; the size is
    // checked before that pointer is followed.
    ASSERT_EQ(user.KartsDataContainer().Karts.size(), 1u);
    EXPECT_EQ(user.KartsDataContainer().SelectedKart()->id, KartId::SportKart1);
    EXPECT_EQ(user.Customization().SelectedSettings.suit, DriverSuit::Suit1);
    ASSERT_EQ(user.Customization().Settings.Suits.size(), 1u);
    EXPECT_EQ(user.SettingsDataContainer().Controls(), Model::StaticDatas::ControlsData{});
    EXPECT_EQ(user.SettingsDataContainer().CurrentCameraViewType(), View::Closer);
    // Both flags are true when no record is stored, although a container that has not been updated
    // yet starts with useKm false. The load sets this default, not the constructor.
    EXPECT_TRUE(user.SettingsDataContainer().AdditionalSettings.useKm);
    EXPECT_TRUE(user.SettingsDataContainer().AdditionalSettings.showAllBattleNotifications);
    // Other writes are allowed during sign-in, so their keys are checked one by one. rfind with
    // position 0 tests whether the key starts with the prefix.
    for (const auto& write : Writes()) {
        for (const auto& [key, value] : write.items()) {
            EXPECT_EQ(key.rfind("settings_", 0), std::string::npos) << key;
            EXPECT_EQ(key.rfind("kart_", 0), std::string::npos) << key;
            EXPECT_NE(key, "customization_settings");
        }
    }
}

TEST_F(SettingsContainerTest, CameraViews) {
    struct Case {
        const char* stored;  // nullptr: no record
        View view;
        float fieldOfView;
    };
    // The stored values are JSON texts, so a view name carries its own quotes. The name "Close"
    // and the number 2 select the same view, with a field of view of 60.
    for (const Case& c : {Case{nullptr, View::Closer, 50}, Case{R"("Close")", View::Close, 60}, Case{"2", View::Close, 60},
                          // No preset for FarAway, or a view that is no view: the Closer preset and view.
                          Case{R"("FarAway")", View::Closer, 50}, Case{R"("Nearby")", View::Closer, 50},
                          Case{"{oops", View::Closer, 50}}) {
        SCOPED_TRACE(c.stored ? c.stored : "no record");
        Model::UserSettingsDataContainer settings;
        std::vector<View> raised;
        settings.OnCameraViewTypeChanged.Subscribe([&](const auto& config) { raised.push_back(config.cameraType); });
        // A null entry becomes an empty map, which is a player without a camera record, as opposed
        // to one with an unreadable record.
        settings.Update(c.stored ? Data({{"settings_camera", c.stored}}) : GameBackend::UserDataMap{});
        EXPECT_EQ(settings.CurrentCameraViewType(), c.view);
        EXPECT_EQ(settings.CurrCameraConfig().cameraType, c.view);
        EXPECT_FLOAT_EQ(settings.CurrCameraConfig().fieldOfView, c.fieldOfView);
        // Checks the event for readable views and leaves the other cases open. The null test comes
        // first because a std::string must not be built from null, and the strings are needed
        // because comparing char pointers would compare addresses.
        if (c.stored != nullptr && std::string(c.stored) != "{oops" && std::string(c.stored) != R"("Nearby")") {
            // The event names the view in use, not the stored one: for "FarAway" it carries
            // Closer.
            EXPECT_EQ(raised, (std::vector<View>{c.view}));
        }
    }
    EXPECT_TRUE(logs->Contains("No camera preset for view FarAway"));
    // Falling back to Closer is not stored, so the player's record keeps what it said.
    EXPECT_TRUE(Writes().empty());

    Model::UserSettingsDataContainer settings;
    settings.ChangeCameraViewType(View::Close);
    settings.SendCameraDataToServer();
    ASSERT_EQ(Writes().size(), 1u);
    // The view is written as its name in quotes, although a number can be read as well.
    EXPECT_EQ(Writes()[0]["settings_camera"].get<std::string>(), R"("Close")");
}

TEST_F(SettingsContainerTest, UnreadableSettingsReadAsMissingAndNothingIsWrittenOverThem) {
    Model::UserSettingsDataContainer settings;
    // Three ways to be unreadable: broken syntax, a value of the wrong type in a well-formed
    // object, and a list that is cut off.
    settings.Update(Data({{"settings_controls", "{not json"},
                          {"settings_additional", R"({"useKm":"sometimes"})"},
                          {"settings_camera", "[1"}}));
    EXPECT_EQ(settings.Controls(), Model::StaticDatas::ControlsData{});
    EXPECT_EQ(settings.CurrentCameraViewType(), View::Closer);
    // The same result as with no record at all: one bad member does not leave the flags half read.
    EXPECT_TRUE(settings.AdditionalSettings.useKm);
    EXPECT_TRUE(settings.AdditionalSettings.showAllBattleNotifications);
    for (const char* key : {"'settings_controls'", "'settings_additional'", "'settings_camera'"}) {
        EXPECT_TRUE(logs->Contains(key)) << key;
    }
    // Writing the defaults here would destroy the stored text for good.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(SettingsContainerTest, AdditionalSettingsAndTheTutorialSwap) {
    Model::UserSettingsDataContainer settings;
    // The value before any load; compare the sign-in test, where loading without a record turns it
    // to true.
    EXPECT_FALSE(settings.AdditionalSettings.useKm);
    int raised = 0;
    settings.OnAdditionalSettingsChanged.Subscribe([&](const auto&) { ++raised; });
    settings.Update(Data({{"settings_additional", R"({"useKm":false})"}}));
    EXPECT_FALSE(settings.AdditionalSettings.useKm);
    // The record exists but lacks this member, so it reads as false. The default of true applies
    // just when the whole record is missing or unreadable.
    EXPECT_FALSE(settings.AdditionalSettings.showAllBattleNotifications);
    EXPECT_EQ(raised, 1);
    settings.ChangeShowBattleNotifications(true);
    settings.SendAdditionalSettingsDataToServer();
    // Compared as text, so member order and the absence of spaces count too.
    EXPECT_EQ(Writes().back()["settings_additional"].get<std::string>(),
              R"({"useKm":false,"showAllBattleNotifications":true})");

    Model::StaticDatas::ControlsData custom;
    custom.controlType = Marvane::ControlType::Swipes;
    custom.steer = 1.2f;
    // Sets up the swap: ResetForTutorial puts these controls aside and shows the defaults, and
    // SwitchBackAfterTutorial brings them back.
    settings.ChangeControlsData(custom);
    settings.ResetForTutorial();
    EXPECT_EQ(settings.Controls(), Model::StaticDatas::ControlsData{});
    settings.SwitchBackAfterTutorial();
    EXPECT_EQ(settings.Controls(), custom);
    // A second switch back has nothing left to restore and must leave the controls as they are,
    // not reset them.
    settings.SwitchBackAfterTutorial();
    EXPECT_EQ(settings.Controls(), custom);
}

TEST_F(SettingsContainerTest, TheSelectedSuitNeedsAnOwnedSuitAndIsReadOncePerFullUpdate) {
    User user;
    // The stored selection is 3, while the inventory holds just Suit2. The payload is kept in a
    // variable because several updates below use it again.
    auto payload = Player(Data({{"customization_settings", R"({"suit":3})"}}), {Item("DriverSuit", "Suit2")});
    user.UpdateData(payload);
    auto& customization = user.Customization();
    // PredatorSkin is not owned: the selection falls back to Suit1, nothing is written.
    EXPECT_EQ(customization.SelectedSettings.suit, DriverSuit::Suit1);
    // Suit1 is listed first and counts as bought without an inventory item; the owned Suit2
    // follows it.
    ASSERT_EQ(customization.Settings.Suits.size(), 2u);
    EXPECT_EQ(customization.Settings.Suits[0].suit, DriverSuit::Suit1);
    EXPECT_TRUE(customization.Settings.Suits[0].bought);
    EXPECT_NE(customization.Get(DriverSuit::Suit2), nullptr);
    for (const auto& write : Writes()) EXPECT_FALSE(write.contains("customization_settings"));

    customization.Select(DriverSuit::Suit2);
    // The payload still stores suit 3, which is not owned. If a short update read the selection
    // again, the choice would fall back to Suit1, so keeping Suit2 shows that it does not.
    user.UpdateDataShort(payload);
    user.UpdateDataShort(payload);
    EXPECT_EQ(customization.SelectedSettings.suit, DriverSuit::Suit2);
    // The next full update reads the stored selection again.
    (*payload.UserData)["customization_settings"].Value = R"({"suit":"Suit2"})";
    user.UpdateData(payload);
    EXPECT_EQ(customization.SelectedSettings.suit, DriverSuit::Suit2);

    customization.SendToServer();
    // The suit is written as a number, 1 for Suit2, although the load above accepted the name.
    EXPECT_EQ(Writes().back()["customization_settings"].get<std::string>(), R"({"suit":1})");
}

TEST_F(SettingsContainerTest, UnknownSuitItemsAndAnUnreadableSelectionAreSkipped) {
    Model::CustomizationSettingsContainer customization;
    GameBackend::ItemInstance coupon = Item("Coupon", "ChangeNameCoupon");
    coupon.ItemInstanceId = "C1";
    // Suit9 is no known suit and is logged and dropped. The coupon is not a suit and goes to its
    // own place, so with the built-in Suit1 the list ends up as Suit1 and Suit3.
    customization.Update(Data({{"customization_settings", "{broken"}}),
                         {Item("DriverSuit", "Suit9"), Item("DriverSuit", "Suit3"), coupon});
    EXPECT_EQ(customization.SelectedSettings.suit, DriverSuit::Suit1);
    ASSERT_EQ(customization.Settings.Suits.size(), 2u);
    EXPECT_EQ(customization.Settings.Suits[1].suit, DriverSuit::Suit3);
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(customization.Settings.NameChangedCupon.has_value());
    EXPECT_EQ(customization.Settings.NameChangedCupon->ItemInstanceId, "C1");
    EXPECT_TRUE(logs->Contains("'Suit9'"));
    EXPECT_TRUE(logs->Contains("'customization_settings'"));
    // The coupon is kept by an update whose inventory lacks it.
    customization.Update({}, {});
    EXPECT_TRUE(customization.Settings.NameChangedCupon.has_value());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(SettingsContainerTest, KartPerksFromTheInventory) {
    using Perk = Marvane::Enumerators::Perk;
    Model::UserPerksDataContainer perks;
    int changed = 0;
    perks.OnChanged.Subscribe([&] { ++changed; });
    // The perks are stored as a JSON text under "perks" in the item's custom data, so that text
    // can be broken while the item itself is fine.
    auto withPerks = [](const std::string& kart, const std::string& text) {
        GameBackend::ItemInstance item = Item("Kart", kart);
        item.CustomData = GameBackend::TextMap{{"perks", text}};
        return item;
    };
    // Of the five items three get an entry: BattleKart1, BattleKart2 with an empty set because its
    // text is broken, and SportKart1 without perks. HoverKart is unknown and is logged, and a
    // KartSkin item is not a kart.
    perks.Update({}, {withPerks("BattleKart1", R"({"purchasedPerks":[6,"Monster"]})"), withPerks("BattleKart2", "{bad"),
                      Item("Kart", "SportKart1"), Item("Kart", "HoverKart"), Item("KartSkin", "SportKart2_Skin1")});
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(perks.userPerkDatas.size(), 3u);
    EXPECT_TRUE(perks.CheckKartContainsPerk(KartId::BattleKart1, Perk::Ghost));
    EXPECT_TRUE(perks.CheckKartContainsPerk(KartId::BattleKart1, Perk::Monster));
    EXPECT_TRUE(perks.userPerkDatas.at(KartId::BattleKart2).purchasedPerks.empty());
    EXPECT_TRUE(logs->Contains("'HoverKart'"));

    std::vector<std::int32_t> numbers;
    EXPECT_TRUE(perks.TryGetArrayOfPerksForKart(KartId::BattleKart1, numbers));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{6, 8}));
    // A kart without an entry gives false and a log message, which differs from an entry with an
    // empty set.
    EXPECT_FALSE(perks.TryGetArrayOfPerksForKart(KartId::BattleKart3, numbers));
    EXPECT_TRUE(logs->Contains("No perks for BattleKart3 available"));

    // A kart without an entry ignores local changes, but the change is still announced.
    perks.AddPerkLocal(KartId::BattleKart3, Perk::Ghost);
    EXPECT_FALSE(perks.CheckKartContainsPerk(KartId::BattleKart3, Perk::Ghost));
    perks.RemovePerkLocal(KartId::BattleKart1, Perk::Ghost);
    // SportKart1 came from the inventory without perks but has an entry, so the local change takes
    // hold, unlike the one for BattleKart3.
    perks.AddPerkLocal(KartId::SportKart1, Perk::Scavenger);
    EXPECT_FALSE(perks.CheckKartContainsPerk(KartId::BattleKart1, Perk::Ghost));
    EXPECT_TRUE(perks.CheckKartContainsPerk(KartId::SportKart1, Perk::Scavenger));
    // One for the update and one per local call: the ignored add, the removal and the add to
    // SportKart1, so 1 + 3 = 4.
    EXPECT_EQ(changed, 4);
    perks.RemoveKartPerksLocal(KartId::SportKart1);
    Marvane::DTO::UserKartPerksData record;
    // The whole entry is gone, not just its perks, so the lookup fails instead of returning an
    // empty record.
    EXPECT_FALSE(perks.TryGetPerksDataForKart(KartId::SportKart1, record));
}

}  // namespace
}  // namespace MarvaneTest
