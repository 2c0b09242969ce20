#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "matchui/tutorial/TutorialSectionBase.h"
#include "matchui/tutorial/TutorialSectionGameplay.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Core::Managers {
class ShopManager;
}

namespace Marvane {

class DataManager;
class GameplayManager;
class KartManager;
class NotificationManager;
class ResourcePanelManager;
class SceneManager;
namespace Dialogs {
class ShopDialogContext;
}
namespace Contexts {
class CurrentKartDialogContext;
class DailyBonusItemContext;
class KartCardsContainerContext;
class KartCartItemContext;
}  // namespace Contexts

// The eight lessons. Each Init runs the base Init, sets Type and NextStage, then takes its own
// services. The seven menu lessons have no step list: each is a chain of messages, highlights
// and click hooks on the menu screens, every link waiting for the player. A link whose screen
// is not on top waits with no time-out; only Stop or another section's start ends it. Links
// that fire late (a frame call, a screen event) belong to one run of the lesson and do nothing
// once that run is over.

// Shared by the menu lessons: the run counter that late links compare against.
class TutorialMenuSection : public TutorialSectionBase {
public:
    void Dispose() override;

protected:
    // A new run: every link of an earlier run goes quiet.
    std::uint64_t BeginRun();
    // The link of `run` may still act: that run is current, the tutorial runs and this section
    // is the stage's.
    bool Live(std::uint64_t run) const;
    // `action` on the next frame (or `frames` later), when `run` is still live then.
    void NextFrame(std::uint64_t run, std::function<void()> action, int frames = 1);

    std::uint64_t _run = 0;
    // Late links hold it weakly: the section goes with the tutorial service.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

class TutorialSectionNickname : public TutorialMenuSection {
public:
    void Init() override;
    void Dispose() override;
    void Start() override;

private:
    void OnProfileClicked(std::uint64_t run);
    void OnNicknameAccepted(std::uint64_t run, const std::string& name);

    // Between the profile hook and the accepted name; a later rename finds it false.
    bool _waitingForName = false;
};

class TutorialSectionRewards : public TutorialMenuSection {
public:
    void Init() override;
    void Start() override;

private:
    void OnClaimClicked(std::uint64_t run);
};

class TutorialSectionGarage : public TutorialMenuSection {
public:
    // The kart that joins the squad as the lesson begins.
    static constexpr Enumerators::KartId KART_FOR_SQUAD = Enumerators::KartId::BattleKart1;

    void Init() override;
    // Drops the kart-bought hook and the screen subscriptions of a waiting run.
    void Dispose() override;
    void Start() override;

protected:
    DataManager* _dataManager = nullptr;
    // The kart-bought hook on CurrentKartActionButtonContext::OnKartBought, while one is kept.
    std::function<void(Enumerators::KartId)> _onKartPurchasedCallback;

private:
    void AddKartToSquad();
    void OnKartScreenOpened(std::uint64_t run);
    void OnKartScreenAnimationFinished(std::uint64_t run);
    void OnCardClicked(std::uint64_t run);
    void OnUnlockClicked(std::uint64_t run);
    void OnKartBought(std::uint64_t run);
    void OnAddedToSquad(std::uint64_t run);
    void DropKartBoughtHook();
    void DropScreenHooks();

    Engine::EventToken _kartBoughtToken = 0;
    Engine::EventToken _openedToken = 0;
    Engine::EventToken _animationToken = 0;
    Engine::Ref<Contexts::CurrentKartDialogContext> _animationSource;
    Engine::EventToken _squadToken = 0;
    Engine::Ref<Contexts::KartCardsContainerContext> _squadSource;
};

class TutorialSectionShop : public TutorialMenuSection {
public:
    void Init() override;
    void Dispose() override;
    void Start() override;

protected:
    ResourcePanelManager* _resourcePanelManager = nullptr;

private:
    void DropBonusHooks();

    Engine::EventToken _freeItemToken = 0;
    Engine::Ref<Dialogs::ShopDialogContext> _shop;
    Engine::Ref<Contexts::DailyBonusItemContext> _bonus;
    Engine::EventToken _startToken = 0;
    Engine::EventToken _successToken = 0;
};

class TutorialSectionMatchmaking : public TutorialMenuSection {
public:
    void Init() override;
    void Start() override;
};

class TutorialSectionPerks : public TutorialMenuSection {
public:
    void Init() override;
    void Start() override;

protected:
    DataManager* _dataManager = nullptr;
};

class TutorialSectionLevelProgress : public TutorialMenuSection {
public:
    void Init() override;
    void Start() override;

protected:
    DataManager* _dataManager = nullptr;
};

}  // namespace Marvane
