/*
 * Prepares a signed-in player, static data and helpers for tests that check which player records
 * get written to the backend. A test builds stored records and inventory items with the helpers,
 * loads them into a user, acts on it, and then reads the writes back from the recorded requests.
 * The static data belongs to the fixture, while the loader refers to it by raw pointer from set-up
 * until tear-down.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendTestFixture.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"

namespace MarvaneTest {

// A signed-in player whose player-data writes reach the fake HTTP client, over a small static
// data set: every kart with skins 0..3, the Close and Closer camera presets (no FarAway) and the
// control presets Joystick (ClearOnBrakeDrifting) and Swipes (SwipeDrifting).
class MirrorKartsFixture : public BackendTestFixture {
protected:
    using KartId = Marvane::Enumerators::KartId;

    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        staticData = std::make_unique<Model::StaticDatas::StaticData>();
        // Each enumerator gets a record, which is what lets StaticKart dereference its lookup
        // directly.
        for (const auto& entry : Marvane::Enumerators::EnumValues<KartId>()) {
            Marvane::StaticDatas::Karts::KartStaticData kart;
            kart.id = entry.value;
            for (int skin = 0; skin < 4; ++skin) {
                Marvane::StaticDatas::Karts::KartSkinStaticData record;
                record.id = skin;
                kart.skins.push_back(record);
            }
            staticData->kartStaticData.karts.push_back(kart);
        }
        using Marvane::StaticDatas::CameraConfig;
        using View = Marvane::Enumerators::CameraViewType;
        // The differing fields of view, 60 and 50, let a check tell which of the two presets was
        // applied.
        CameraConfig close;
        close.cameraType = View::Close;
        close.fieldOfView = 60;
        CameraConfig closer;
        closer.cameraType = View::Closer;
        closer.fieldOfView = 50;
        staticData->cameraVariationsStaticData.cameraVariations = {close, closer};
        Model::StaticDatas::ControlTypeSettings joystick;
        joystick.controlType = Marvane::ControlType::Joystick;
        joystick.driftOption = Marvane::DriftOption::ClearOnBrakeDrifting;
        Model::StaticDatas::ControlTypeSettings swipes;
        swipes.controlType = Marvane::ControlType::Swipes;
        swipes.driftOption = Marvane::DriftOption::SwipeDrifting;
        staticData->controlsContainer.settings = {joystick, swipes};
        // Set once the data is complete. The loader gets a raw pointer; ownership stays with
        // staticData.
        Model::StaticDatas::StaticDataLoader::SetCurrent(staticData.get());
    }

    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        // Cleared before staticData is destroyed with the fixture, so the loader is not left
        // pointing at freed data.
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        BackendTestFixture::TearDown();
    }

    // Returns the live record, so a change made through it alters the static data the loader
    // points at. The kart must still be in the list; a test that removes one must not ask for it
    // here.
    Marvane::StaticDatas::Karts::KartStaticData& StaticKart(KartId id) { return *staticData->kartStaticData.Get(id); }

    static GameBackend::UserDataMap Data(std::initializer_list<std::pair<std::string, std::string>> records) {
        GameBackend::UserDataMap data;
        // A key given twice keeps the last text.
        for (const auto& [key, text] : records) data[key].Value = text;
        return data;
    }

    static GameBackend::ItemInstance Item(const std::string& itemClass, const std::string& itemId,
                                          std::optional<int> remainingUses = std::nullopt) {
        GameBackend::ItemInstance item;
        item.ItemClass = itemClass;
        item.ItemId = itemId;
        item.RemainingUses = remainingUses;
        return item;
    }

    // Builds one stored kart record as JSON text. With the default skins, the inner skin list is
    // [{"id":0,"selected":true}], one selected skin with id 0.
    static std::string KartRecord(int id, bool selected, bool favourite, int favouriteIndex,
                                  std::vector<std::pair<int, bool>> skins = {{0, true}}) {
        // Starts as an array so that an empty skin list is written as [] and not as null.
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [skin, isSelected] : skins) list.push_back({{"id", skin}, {"selected", isSelected}});
        return nlohmann::json{{"id", id},
                              {"selected", selected},
                              {"favourite", favourite},
                              {"favouriteIndex", favouriteIndex},
                              {"skinData", {{"skinData", list}}}}
            .dump();
    }

    // The records of every player-data write so far, in order (key -> JSON text).
    std::vector<nlohmann::json> Writes() const {
        std::vector<nlohmann::json> writes;
        for (const auto& sent : http->sent) {
            // Other requests are skipped, so a position in the result counts writes, not requests.
            if (sent.request.url.find("Client/UpdateUserData") == std::string::npos) continue;
            writes.push_back(nlohmann::json::parse(sent.request.body)["Data"]);
        }
        return writes;
    }

    // The keys of every write, in order (one entry per write, keys joined by ",").
    std::vector<std::string> WrittenKeys() const {
        std::vector<std::string> keys;
        for (const auto& write : Writes()) {
            std::string joined;
            // JSON objects iterate in key order, so a write of "b" and "a" gives "a,b" however the
            // command ordered them. A write without records gives an empty string.
            for (const auto& [key, value] : write.items()) joined += (joined.empty() ? "" : ",") + key;
            keys.push_back(joined);
        }
        return keys;
    }

    // A player who owns the given karts (kart items) and has the given stored records.
    void Load(Model::User& user, GameBackend::UserDataMap data, std::vector<GameBackend::ItemInstance> inventory) {
        // The three station slots are in place before the stored records and the inventory are
        // applied together.
        user.NumberOfStationKartSlots = 3;
        user.KartsDataContainer().Update(data, inventory);
    }

    std::unique_ptr<Model::StaticDatas::StaticData> staticData;
};

}  // namespace MarvaneTest
