/*
 * Runs the popup shown after the own kart's death, from its contents to what follows it.
 * Initialisation fills in the killer, damage and weapon details, starts a countdown, and lets a
 * defeated player spectate at once. When the countdown ends, the continue step closes the popup
 * and takes one of two ways: a player still in the match gets the camera and kart back, a defeated
 * one gets the game-over dialog and then either spectates or finishes the match. The killer
 * remembered while filling in the details is the kart both spectate calls start from.
 */
#include "matchui/DeathRecapDialogContext.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "match/DeathControllerImmortal.h"
#include "match/GameplayManager.h"
#include "match/KartKillProcessor.h"
#include "match/KartManager.h"
#include "match/SpectatorModeController.h"
#include "matchui/DeathRecapKartItem.h"
#include "matchui/DeathRecapKillEvent.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkEntity.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

namespace {

constexpr float FadeInTime = 0.3f;

using Dialogs::DialogTypeId;

// The skin and perks a kart was seated with; the first skin and none without a token.
void FillCard(DeathRecapKartItem* card, TarnwellKartPhysics::Kart* kart) {
    if (card == nullptr || kart == nullptr) return;
    // Passed on as -1 with an empty perk list when the kart has no entity or its attach token is
    // of another type.
    int skin = -1;
    std::vector<int> perks;
    Net::NetworkEntity* entity = kart->NetworkEntity;
    if (entity != nullptr)
        if (auto* token = dynamic_cast<const ClientProtocolToken*>(entity->AttachToken().get())) {
            skin = token->skinId;
            perks.assign(token->perks.begin(), token->perks.end());
        }
    card->Init(kart->KartId, skin, kart->KartName(), perks);
}

}  // namespace

void DeathRecapDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    _kartManager = OptionalService<KartManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    BaseDialogContext::InitImpl(state);
    // Has to run before SpectateWhenDefeated, which uses the killer that is stored here.
    FillInformation();
    _countdown = StartCoroutine(CountdownRoutine());
    SpectateWhenDefeated();
}

void DeathRecapDialogContext::FillInformation() {
    auto* lives = _kartManager != nullptr ? dynamic_cast<DeathControllerImmortal*>(_kartManager->DeathController()) : nullptr;
    const std::optional<DamageParameters> info = lives != nullptr ? lives->MyDeathInfo() : std::nullopt;
    if (!info) return;
    // Stored ahead of the early returns below, so spectating has the killer even when the cards
    // cannot be filled.
    _killerKart = info->DamageDealer;
    for (Engine::UI::Text* label : _damageReceived)
        if (label != nullptr) label->SetText(std::to_string(info->ReceivedDamage));

    // A death without a dealer has no killer to show: the main panel gives way to the alternative
    // one, with an icon for the reason. If the settings have no icon for it, the sprite stays as
    // it was.
    if (info->DamageDealer == nullptr) {
        if (_mainInfo != nullptr) _mainInfo->SetActive(false);
        if (_alternativeInfo != nullptr) _alternativeInfo->SetActive(true);
        ::Model::StaticDatas::StaticData* data = ::Model::StaticDatas::StaticDataLoader::Current();
        if (data != nullptr && _damageSource != nullptr)
            if (Engine::UI::SpriteRef icon = data->DeathRecapSettings().ReasonIcon(info->Reason.Id)) _damageSource->sprite = icon;
        return;
    }
    // The manager is not null here, because the death info above could only come through it.
    Kart* mine = _kartManager->MyKart();
    if (mine == nullptr) {
        Engine::Debug::LogError("My kart is null:(");
        return;
    }
    FillCard(_victim, mine);
    FillCard(_killer, info->DamageDealer);
    ::Model::StaticDatas::StaticData* data = ::Model::StaticDatas::StaticDataLoader::Current();
    if (data != nullptr && _weapon != nullptr)
        if (Engine::UI::SpriteRef icon = data->DeathRecapSettings().Get(info->ProjectyleType)) _weapon->sprite = icon;

    if (_killEvent == nullptr) return;
    if (!mine->Statistics.LastDeathInfo) {
        _killEvent->Init(nullptr);
        return;
    }
    // The kill keeps raw kart pointers; a kart gone since (a bot switched to a new kart) shows
    // as unknown instead of being read.
    KartKillEventsParam kill = *mine->Statistics.LastDeathInfo;
    // Compares addresses only and never reads through the pointer, so it can be asked about a kart
    // that has been destroyed. The kill is a local copy, so clearing its pointers leaves the
    // kart's statistics unchanged.
    auto live = [this](Kart* kart) {
        if (kart == nullptr) return false;
        const auto& karts = _kartManager->Karts();
        return std::any_of(karts.begin(), karts.end(), [kart](const Engine::Ref<Kart>& ref) { return ref.Get() == kart; });
    };
    if (!live(kill.Killer)) kill.Killer = nullptr;
    if (!live(kill.Victim)) kill.Victim = nullptr;
    _killEvent->Init(&kill);
}

Engine::Routine DeathRecapDialogContext::CountdownRoutine() {
    int timeLeft = _showTime;
    // The plain text is read once, before the loop overwrites the label; otherwise the numbers
    // would pile up as "(3) (2)". With a show time of 3 the labels read (3), (2) and (1) for a
    // second each, then the dialog continues. All labels get the first one's text.
    const std::string base = !_tapToContinue.empty() && _tapToContinue.front() != nullptr ? _tapToContinue.front()->text
                                                                                          : std::string();
    while (timeLeft > 0) {
        for (Engine::UI::Text* label : _tapToContinue)
            if (label != nullptr) label->SetText(base + " (" + std::to_string(timeLeft) + ")");
        co_await Engine::WaitForSeconds(1.0f);
        --timeLeft;
    }
    ContinueHandler();
}

// A missing manager, kart or player counts as not standing, so those cases take the defeated path.
// A true result also means the manager and the own kart exist, which ContinueHandler relies on.
bool DeathRecapDialogContext::OwnPlayerStanding() const {
    Kart* mine = _kartManager != nullptr ? _kartManager->MyKart() : nullptr;
    return mine != nullptr && mine->Player != nullptr && !mine->Player->Data().PlayerStatistics.isDefeated;
}

void DeathRecapDialogContext::SpectateWhenDefeated() {
    if (OwnPlayerStanding()) return;
    SpectatorModeController* spectator = _gameplayManager != nullptr ? _gameplayManager->SpectatorModeController() : nullptr;
    if (spectator != nullptr && !spectator->GetRealPlayers().empty()) spectator->Spectate(_killerKart.Get());
}

void DeathRecapDialogContext::ContinueHandler() {
    if (_continued) return;
    // Set before the popup is closed, so that a second call, even one made during the closing,
    // does nothing.
    _continued = true;
    if (auto* popups = OptionalService<NotificationManager>()) popups->CloseSpecificDialog(DialogTypeId::DeathRecapDialog, false);

    // Asked again here and not remembered from the start, so the player's state at this moment
    // decides the way.
    if (OwnPlayerStanding()) {
        Kart* mine = _kartManager->MyKart();
        if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->SetVisibility(true);
        // The death effect is taken off and the camera put back on the own kart before the revive
        // at the end.
        if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance()) {
            camera->SetDeathPostProcessing(false);
            camera->Initialize(mine, true);
        }
        if (auto* lives = dynamic_cast<DeathControllerImmortal*>(_kartManager->DeathController())) lives->Revive(mine);
        return;
    }

    if (auto* popups = OptionalService<NotificationManager>()) popups->Open(DialogTypeId::GameOverDialog);
    SpectatorModeController* spectator = _gameplayManager != nullptr ? _gameplayManager->SpectatorModeController() : nullptr;
    // With nobody left to watch, the match is finished from here, also when there is no spectator
    // controller at all. The exception is a controller that says the round ends on the host's
    // word.
    if (spectator == nullptr || spectator->GetRealPlayers().empty()) {
        // A client waits for the host's end under the game-over popup, whose exit stays the player's.
        if (_gameplayManager != nullptr && !(spectator != nullptr && spectator->RoundEndsOnHostsWord()))
            _gameplayManager->FinishAndShowResults(false, false, true, true, false, false);
    } else if (!spectator->IsSpectator) {
        // Reached only if the spectating begun at initialisation is not already on, so a running
        // one is not restarted on the killer.
        spectator->Spectate(_killerKart.Get());
    }
}

void DeathRecapDialogContext::OnEnable() {
    BaseDialogContext::OnEnable();
    _canvasGroup = GetComponent<Engine::UI::CanvasGroup>();
    if (_canvasGroup == nullptr) return;
    // An older fade on the group would keep writing alpha against the new one, so it is removed
    // before alpha goes to 0 and the fade to 1 begins. Without a canvas group the dialog appears
    // at once.
    Tweening::TweenManager::KillByTarget(_canvasGroup);
    _canvasGroup->alpha = 0;
    Tweening::DOFade(_canvasGroup, 1, FadeInTime);
}

void DeathRecapDialogContext::OnDisable() {
    if (_canvasGroup != nullptr) Tweening::TweenManager::KillByTarget(_canvasGroup);
    // Stopped here so that the countdown cannot reach ContinueHandler after the dialog has been
    // disabled by some other way.
    StopCoroutine(_countdown);
    BaseDialogContext::OnDisable();
}

}  // namespace Marvane
