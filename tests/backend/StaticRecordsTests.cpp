#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/staticdata/CameraVariationContainer.h"
#include "backend/staticdata/ControlsContainer.h"
#include "backend/staticdata/InfoPanelContainer.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/PerksSettings.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

namespace E = Marvane::Enumerators;
using Marvane::ControlType;
using Marvane::DriftOption;
using Marvane::StaticDatas::Karts::KartVehicleStatId;
using Model::StaticDatas::StaticSprites;

TEST(KartStaticDataTest, TheShopPriceIsSoftCurrencyFirstThenHardCurrencyElseNone) {
    LogCapture logs;
    Marvane::StaticDatas::Karts::KartStaticData kart;
    kart.id = E::KartId::BattleKart3;
    struct Case {
        int sc, hc;
        const char* currency;
        const char* text;
    };
    for (const Case& c : {Case{1200, 50, "SC", "1200"}, Case{0, 50, "HC", "50"}, Case{-5, 80, "HC", "80"}}) {
        kart.buyPrice.softCurrency = c.sc;
        kart.buyPrice.hardCurrency = c.hc;
        auto price = kart.GetShopItemPrice();
        ASSERT_TRUE(price.has_value());
        EXPECT_EQ(price->Currency, c.currency);
        EXPECT_EQ(price->StrValue, c.text);
        EXPECT_FLOAT_EQ(price->Value, std::stof(c.text));
        EXPECT_TRUE(price->LocalizedPrice.empty());
    }
    kart.buyPrice = {};
    EXPECT_FALSE(kart.GetShopItemPrice().has_value());
    EXPECT_TRUE(logs.Contains("Price is null for this kart: BattleKart3"));
}

TEST(KartVehicleStatsTest, EachStatComesWithItsLocalisationKey) {
    Marvane::StaticDatas::Karts::KartVehicleStats stats;
    struct Case {
        KartVehicleStatId id;
        int value;
        const char* key;
    };
    const Case cases[] = {
        {KartVehicleStatId::Acceleration, 2, "garage_vehicles_stats_acceleration"},
        {KartVehicleStatId::Speed, 2, "garage_vehicles_stats_speed"},
        {KartVehicleStatId::Offroad, 3, "garage_vehicles_stats_offtrack"},
        {KartVehicleStatId::Durability, 3, "garage_vehicles_stats_durability"},
        {KartVehicleStatId::Maneuverability, 4, "garage_vehicles_stats_manevunering"},
        {KartVehicleStatId::Damage, 7, "garage_vehicles_stats_damage"},
        {KartVehicleStatId::Health, 90, "garage_vehicles_stats_health"},
    };
    for (const Case& c : cases) {
        auto item = stats.Get(c.id);
        EXPECT_EQ(item.Id(), c.id);
        EXPECT_EQ(item.Value(), c.value);
        EXPECT_EQ(item.LocalizationKey(), c.key);
    }
    EXPECT_THROW(stats.Get(static_cast<KartVehicleStatId>(7)), std::out_of_range);
}

Model::StaticDatas::ControlsContainer Presets() {
    Model::StaticDatas::ControlsContainer controls;
    Model::StaticDatas::ControlTypeSettings swipes;
    swipes.controlType = ControlType::Swipes;
    swipes.driftOption = DriftOption::SwipeDrifting;
    swipes.autoAcceleration = true;
    swipes.fixedJoystick = false;
    Model::StaticDatas::ControlTypeSettings buttons;
    buttons.controlType = ControlType::SteerButtons;
    buttons.driftOption = DriftOption::ButtonDrifting;
    buttons.autoAcceleration = false;
    buttons.fixedJoystick = true;
    controls.settings = {swipes, buttons};
    return controls;
}

TEST(ControlsContainerTest, DefaultsComeFromThePresetOrTheJoystickDefaults) {
    auto controls = Presets();
    auto swipes = controls.GetDefaultControlsData(ControlType::Swipes);
    EXPECT_EQ(swipes.controlType, ControlType::Swipes);
    EXPECT_EQ(swipes.driftOption, DriftOption::SwipeDrifting);
    EXPECT_FALSE(swipes.useSpeedSlider);
    EXPECT_FALSE(swipes.fixedJoystick);
    auto buttons = controls.GetDefaultControlsData(ControlType::SteerButtons);
    EXPECT_TRUE(buttons.useSpeedSlider);
    EXPECT_TRUE(buttons.fixedJoystick);
    auto none = controls.GetDefaultControlsData(ControlType::Gyroscope);
    EXPECT_EQ(none.controlType, ControlType::Joystick);
    EXPECT_EQ(none.driftOption, DriftOption::ClearOnBrakeDrifting);
    EXPECT_FALSE(none.useSpeedSlider);
    EXPECT_TRUE(none.fixedJoystick);
    for (const auto& data : {swipes, buttons, none}) {
        EXPECT_FALSE(data.useJoystickBrake);
        EXPECT_TRUE(data.joystickIsLeft);
        EXPECT_FLOAT_EQ(data.steer, 1.0f);
        EXPECT_FLOAT_EQ(data.xThreshold, 0.1f);
    }
}

TEST(ControlsContainerTest, StoredSettingsAreCorrectedWhereTheyDisagreeWithThePresets) {
    LogCapture logs;
    auto controls = Presets();
    Model::StaticDatas::ControlsData stored;
    stored.controlType = ControlType::Swipes;
    stored.driftOption = DriftOption::SwipeDrifting;
    stored.steer = 0.7f;
    auto [same, sameMismatch] = controls.ConsistencyCheck(stored);
    EXPECT_FALSE(sameMismatch);
    EXPECT_EQ(same, stored);

    stored.driftOption = DriftOption::BrakesDrifting;
    auto [fixed, fixedMismatch] = controls.ConsistencyCheck(stored);
    EXPECT_TRUE(fixedMismatch);
    EXPECT_EQ(fixed.driftOption, DriftOption::SwipeDrifting);
    EXPECT_FLOAT_EQ(fixed.steer, 0.7f);
    EXPECT_TRUE(logs.Contains(
        "User driftOption doesn't match with settings. User option: BrakesDrifting vs settings: SwipeDrifting"));

    stored.controlType = ControlType::Gyroscope;
    stored.useJoystickBrake = true;
    stored.joystickIsLeft = false;
    auto [reset, resetMismatch] = controls.ConsistencyCheck(stored);
    EXPECT_TRUE(resetMismatch);
    EXPECT_EQ(reset.controlType, ControlType::Joystick);
    EXPECT_EQ(reset.driftOption, DriftOption::ClearOnBrakeDrifting);
    EXPECT_TRUE(reset.useJoystickBrake);
    EXPECT_TRUE(reset.joystickIsLeft);
    EXPECT_FLOAT_EQ(reset.steer, 1.0f);
    EXPECT_TRUE(logs.Contains("Can't find Gyroscope in settings"));
}

// Both resets start from a record with every field changed; each keeps what it must not touch.
TEST(ControlsDataTest, TheFullResetKeepsTheJoystickBrakeAndTheInnerResetOnlyTheJoysticksOwnSettings) {
    Model::StaticDatas::ControlsData changed;
    changed.controlType = ControlType::Swipes;
    changed.driftOption = DriftOption::ButtonDrifting;
    changed.useJoystickBrake = true;
    changed.useSpeedSlider = true;
    changed.joystickIsLeft = false;
    changed.fixedJoystick = false;
    changed.steer = 1.5f;
    changed.xThreshold = 0.12f;

    Model::StaticDatas::ControlsData full = changed;
    full.SetDefault();
    Model::StaticDatas::ControlsData expected;
    expected.useJoystickBrake = true;
    EXPECT_EQ(full, expected);

    Model::StaticDatas::ControlsData inner = changed;
    inner.SetDefaultInternal();
    expected = changed;
    expected.joystickIsLeft = true;
    expected.fixedJoystick = true;
    expected.steer = 1.0f;
    expected.xThreshold = 0.1f;
    EXPECT_EQ(inner, expected);
}

TEST(InfoPanelContainerTest, PicturesByIdAndPartsContainersByRarity) {
    LogCapture logs;
    Model::StaticDatas::InfoPanelContainer panel;
    using Id = E::InfoPanelSpriteId;
    for (Id id : {Id::CommonParts, Id::RareParts, Id::EpicParts, Id::SoftBundle1}) {
        panel.items.push_back({id, StaticSprites::Named(std::string(E::EnumName(id)))});
    }
    panel.items.push_back({Id::SoftBundle1, StaticSprites::Named("second")});
    EXPECT_EQ(panel.Get(Id::SoftBundle1)->name, "SoftBundle1");
    EXPECT_EQ(panel.Get(Id::HardBundle2), nullptr);
    EXPECT_EQ(panel.GetPartsContainerSprite(E::KartRarity::Common)->name, "CommonParts");
    EXPECT_EQ(panel.GetPartsContainerSprite(E::KartRarity::Rare)->name, "RareParts");
    EXPECT_EQ(panel.GetPartsContainerSprite(E::KartRarity::Epic)->name, "EpicParts");
    EXPECT_EQ(panel.GetPartsContainerSprite(E::KartRarity::Legendary), nullptr);
    EXPECT_TRUE(logs.Contains("Don't have data!!!"));
    EXPECT_EQ(panel.GetPartsContainerSprite(static_cast<E::KartRarity>(9)), nullptr);
    EXPECT_TRUE(logs.Contains("Wrong rarity!!!"));
}

TEST(PerksSettingsTest, IconsByNumberOfPerksBoughtAndFreshPictureLists) {
    LogCapture logs;
    Model::StaticDatas::PerksSettings perks;
    for (int level = 0; level < 4; ++level) {
        perks._perkLevelIcons.push_back({level, StaticSprites::Named("on" + std::to_string(level)), nullptr});
    }
    EXPECT_EQ(perks.GetIconsData(4).Level, 3);
    EXPECT_EQ(perks.GetIconsData(2).Level, 2);
    EXPECT_EQ(perks.GetIconsData(0).ActiveSprite->name, "on0");
    EXPECT_TRUE(logs.Contains("No icons data for 0 perk level. Retrieving first item"));
    perks._perkLevelIcons[1].Level = 7;
    EXPECT_EQ(perks.GetIconsData(1).ActiveSprite, nullptr);
    EXPECT_EQ(Model::StaticDatas::PerksSettings{}.GetIconsData(2).ActiveSprite, nullptr);

    perks.perkDatas = {{E::Perk::Ghost, StaticSprites::Named("ghost")}};
    auto first = perks.PerkDatas();
    auto second = perks.PerkDatas();
    EXPECT_NE(first.data(), second.data());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].sprite, second[0].sprite);
    EXPECT_EQ(perks.GetPerkData(E::Perk::Ghost)->sprite->name, "ghost");
    EXPECT_EQ(perks.GetPerkData(E::Perk::Amped), nullptr);
}

TEST(CameraVariationsTest, TheDefaultPresetIsTheFirstCloserOne) {
    Marvane::StaticDatas::CameraVariationContainer cameras;
    Marvane::StaticDatas::CameraConfig far;
    far.cameraType = E::CameraViewType::FarAway;
    far.fieldOfView = 70;
    Marvane::StaticDatas::CameraConfig closer = far;
    closer.cameraType = E::CameraViewType::Closer;
    closer.fieldOfView = 55;
    closer.localizationKey = "closer";
    Marvane::StaticDatas::CameraConfig secondCloser = closer;
    secondCloser.fieldOfView = 10;
    cameras.cameraVariations = {far, closer, secondCloser};

    Marvane::StaticDatas::CameraConfig preset;
    ASSERT_TRUE(preset.SetDefault(cameras));
    EXPECT_EQ(preset.cameraType, E::CameraViewType::Closer);
    EXPECT_FLOAT_EQ(preset.fieldOfView, 55);
    EXPECT_EQ(preset.localizationKey, "closer");
    EXPECT_FALSE(preset.SetDefault(Marvane::StaticDatas::CameraVariationContainer{}));
    EXPECT_EQ(preset.localizationKey, "closer");
}

TEST(StaticSpritesTest, OnePictureObjectPerName) {
    EXPECT_EQ(StaticSprites::Named("icon_a"), StaticSprites::Named("icon_a"));
    EXPECT_NE(StaticSprites::Named("icon_a"), StaticSprites::Named("icon_b"));
    EXPECT_EQ(StaticSprites::Named(""), nullptr);
}

}  // namespace
}  // namespace MarvaneTest
