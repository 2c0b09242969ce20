#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/NotificationManager.h"
#include "karts/ControlWidgets.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/PlayerStatistics.h"
#include "match/SpectatorModeController.h"
#include "match/UnstuckController.h"
#include "matchui/DoubleClickBtn.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/MatchOverlayViews.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"
#include "support/LivesMatchFixture.h"

namespace MarvaneTest {

// The lives match of LivesMatchFixture with the match HUD bound to the own kart, the HUD's
// overlays (spectator controls, unstuck overlay, players counter) and the pause and shared popup
// templates. The tutorial flag, when a test wants it, is set before the HUD is shown.
class OverlaysFixture : public LivesMatchFixture {
protected:
    void StartWithHud() {
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::MatchOverlayViews::RegisterDialogs();
        StartSolo();
        if (HasFatalFailure()) return;
        auto* brake = MakeObject("Brake")->AddComponent<Marvane::DoubleClickBtn>();
        auto* drift = MakeObject("Drift")->AddComponent<TarnwellKartPhysics::DriftBtn>();
        hud = TarnwellKartPhysics::HUDDialogContext::Build(brake, drift);
        overlays = Marvane::MatchOverlayViews::Build(hud);
        BeforeHudShown();
        hud->Initialize(solo->karts.MyKart());
        myData = Mine()->Player->SharedData();
        Frame(kStep);
    }
    virtual void BeforeHudShown() {}

    TarnwellKartPhysics::Kart* Mine() const { return solo->karts.MyKart(); }
    // The own record, kept past the match's end (the karts stop and let go of their players then).
    Marvane::PlayerStatistics& MyStatistics() const { return myData->PlayerStatistics; }
    Marvane::SpectatorModeController* spectator() const { return solo->gameplay.SpectatorModeController(); }
    Marvane::UnstuckController* unstuck() const { return solo->gameplay.UnstuckController(); }
    std::vector<TarnwellKartPhysics::Kart*> Bots() const {
        std::vector<TarnwellKartPhysics::Kart*> bots;
        for (const auto& ref : solo->karts.Karts())
            if (ref && ref->IsBot && ref->Player != nullptr) bots.push_back(ref.Get());
        return bots;
    }
    // How many of that type the screen stack and the popup stack hold.
    int Screens(Marvane::Dialogs::DialogTypeId type) const { return Count(dialogs->GetDialoguesChain(), type); }
    int Popups(Marvane::Dialogs::DialogTypeId type) const { return Count(popups->GetDialoguesChain(), type); }
    template <typename T>
    static T* Find(Engine::Component* under, const std::string& path) {
        Engine::Transform* at = under != nullptr ? under->transform()->Find(path) : nullptr;
        return at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr;
    }
    static std::string TextAt(Engine::Component* under, const std::string& path) {
        auto* text = Find<Engine::UI::Text>(under, path);
        return text != nullptr ? text->text : "<none at " + path + ">";
    }
    void Wait(double seconds) { Pump([] { return false; }, seconds); }

    TarnwellKartPhysics::HUDDialogContext* hud = nullptr;
    Marvane::MatchOverlayViews::Overlays overlays;
    std::shared_ptr<Marvane::MatchPlayerData> myData;

private:
    static int Count(const std::vector<Marvane::Dialogs::DialogTypeId>& chain, Marvane::Dialogs::DialogTypeId type) {
        int count = 0;
        for (auto open : chain) count += open == type;
        return count;
    }
};

}  // namespace MarvaneTest
