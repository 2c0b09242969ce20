/*
 * Lets a test open a settings screen, press its switches and read back what was saved. SetUp
 * builds the dialog world first, then the session, static data and user; TearDown closes the
 * dialog world before it clears the rest. A test gets a screen from OpenScreen, changes a toggle
 * with Flip, and checks the outcome through Writes, which searches the requests kept by the fake
 * client, or through TopNotice.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeHttpClient.h"
#include "app/QualityManager.h"
#include "app/VibrationManager.h"
#include "app/dialogs/DialogTestFixture.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "menus/SettingsViews.h"
#include "platform/ui/Selectable.h"

namespace SettingsTest {

using DialogTest::DialogTypeId;
using Marvane::ControlType;
using Marvane::DriftOption;

// The dialog world with the quality and vibration services, the settings screens' templates, a
// signed-in player whose writes go to a FakeHttpClient, and static data whose control presets
// are Joystick, Swipes and SteerButtons, in that order.
class SettingsScreensFixture : public DialogTest::DialogFixture {
protected:
    // The registry owns both services; the fixture keeps plain pointers that are valid only while
    // the registry holds them.
    void AddServices(Marvane::ServiceLocator& registry) override {
        quality = registry.AddOwned(std::make_unique<Marvane::QualityManager>());
        vibration = registry.AddOwned(std::make_unique<Marvane::VibrationManager>());
    }
    void SetUp() override {
        DialogFixture::SetUp();
        Marvane::Contexts::SettingsViews::RegisterAll();
        http = std::make_unique<MarvaneTest::FakeHttpClient>();
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        staticData = std::make_unique<Model::StaticDatas::StaticData>();
        staticData->controlsContainer.settings = {Preset(ControlType::Joystick, DriftOption::ClearOnBrakeDrifting),
                                                  Preset(ControlType::Swipes, DriftOption::SwipeDrifting),
                                                  Preset(ControlType::SteerButtons, DriftOption::ButtonDrifting)};
        // The loader gets a plain pointer and the fixture keeps ownership, so staticData must stay
        // alive until TearDown takes the pointer back.
        Model::StaticDatas::StaticDataLoader::SetCurrent(staticData.get());
        User().backendPlayerId = "P1";
        User().Name = "Racer";
    }
    // Session and loader are reached through static calls, so what a test leaves there could reach
    // the next one. The loader drops its pointer before staticData is destroyed with the fixture.
    void TearDown() override {
        DialogFixture::TearDown();
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        http.reset();
    }

    static Model::StaticDatas::ControlTypeSettings Preset(ControlType type, DriftOption drift, bool autoAccel = true,
                                                          bool fixed = true) {
        Model::StaticDatas::ControlTypeSettings preset;
        preset.controlType = type;
        preset.driftOption = drift;
        preset.isActiveAutoAccelToggle = autoAccel;
        preset.isActiveFixedToggle = fixed;
        return preset;
    }

    ::Model::User& User() const { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }

    // Gives null when the opened dialog is not a T; the frame runs either way.
    template <typename T>
    T* OpenScreen(DialogTypeId type) {
        auto* screen = dynamic_cast<T*>(dialogs->Open(type));
        Frame();
        return screen;
    }

    // Flips a switch as a press does: its toggle changes and notifies.
    static void Flip(SwitchToggle* toggle) { toggle->Toggle()->SetIsOn(!toggle->Toggle()->isOn()); }

    // Every JSON text written under `key`, in order.
    std::vector<nlohmann::json> Writes(const std::string& key) const {
        std::vector<nlohmann::json> writes;
        for (const auto& sent : http->sent) {
            if (sent.request.url.find("Client/UpdateUserData") == std::string::npos) continue;
            // Parsing happens twice because a value under Data is itself JSON held in a string:
            // {"Data": {"k": "[1,2]"}} yields the array [1,2]. A request without the key adds
            // nothing.
            auto data = nlohmann::json::parse(sent.request.body)["Data"];
            if (data.contains(key)) writes.push_back(nlohmann::json::parse(data[key].get<std::string>()));
        }
        return writes;
    }

    // The text of the notice on top of the popup stack; empty when none is open.
    std::string TopNotice() const {
        // The cast also gives null when another kind of popup is on top, so an empty text does not
        // prove that the stack is empty.
        auto* notice = dynamic_cast<Marvane::Dialogs::PopUpNotificationDialogContext*>(notifications->GetLast());
        return notice ? notice->ContentLabel() : std::string();
    }

    std::unique_ptr<MarvaneTest::FakeHttpClient> http;
    std::unique_ptr<Model::StaticDatas::StaticData> staticData;
    Marvane::QualityManager* quality = nullptr;
    Marvane::VibrationManager* vibration = nullptr;
};

}  // namespace SettingsTest
