/*
 * Fills one reusable toast view from a state object and shows or hides it through the alpha of its
 * canvas group. Enable comes first for each toast: it finds the kart service, restores the alpha
 * that the last fade left at 0 and renews the death subscription. InitImpl then writes the texts,
 * icon and points of the new state, and FadeOut ends the toast. A death of the own kart leads
 * through OnDeath to UpdateVisibility, which also stops a running fade, so the two never write the
 * alpha together.
 */
#include "matchui/BattleNotificationDialogContext.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "backend/PlayerNameValidation.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/KartStatistics.h"
#include "matchui/BattleNotificationDialogState.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace UI::Contexts::BattleNotification {

using Marvane::KillEventTypeId;
using TarnwellKartPhysics::Kart;

namespace {

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative char values, which bytes of non-ASCII letters can be.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Player names are shown as typed: markup in a name must not style the toast.
void SetName(Engine::UI::Text* text, const std::string& name) {
    // A text the view template does not provide is skipped, so one missing widget does not stop
    // the rest of the toast.
    if (text == nullptr) return;
    text->richText = false;
    text->SetText(Marvane::PlayerNameValidation::Truncate(name));
}

void SetText(Engine::UI::Text* text, const std::string& value) {
    if (text != nullptr) text->SetText(value);
}

// Switches the whole object that carries the text, not just its string.
void SetShown(Engine::UI::Text* text, bool shown) {
    if (text != nullptr) text->gameObject()->SetActive(shown);
}

::Model::StaticDatas::StaticData* CurrentStaticData() {
    // The loader's data is used only when no DataManager is registered. The result can be null
    // either way, so the callers check it.
    auto* data = Marvane::ServiceLocator::TryGet<Marvane::DataManager>();
    return data != nullptr ? data->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
}

}  // namespace

void BattleNotificationDialogContext::InitImpl(Marvane::Dialogs::DialogStatePtr state) {
    // A state of another type casts to null; the view then keeps its old contents and State()
    // returns none.
    _state = std::dynamic_pointer_cast<::UI::BattleNotification::BattleNotificationDialogState>(state);
    if (_state == nullptr) return;
    ::Model::StaticDatas::StaticData* staticData = CurrentStaticData();
    const std::vector<Marvane::BattleNotificationIcon>* icons =
        staticData != nullptr ? &staticData->HUDSettingsData().battleNotifications : nullptr;
    // Returns the first matching row as a pointer into the static data's own list, or null when
    // there is no data or no match.
    auto findIcon = [icons](auto matches) -> const Marvane::BattleNotificationIcon* {
        if (icons == nullptr) return nullptr;
        auto it = std::find_if(icons->begin(), icons->end(), matches);
        return it != icons->end() ? &*it : nullptr;
    };

    Kart* source = _state->EventSource.Get();
    // Holds for box and item toasts. Kill toasts carry no EventSource, so their branch decides
    // again from the killer.
    bool showPoints = source != nullptr && source->IsMyVehicle;
    const Marvane::BattleNotificationIcon* icon = nullptr;

    // The karts are read through their handles now, not when the kill happened. Either may be null
    // after waiting in the queue, hence the checks below.
    if (std::optional<Marvane::KartKillEvent> kill = _state->LiveKillEvent()) {
        int points = 0;
        // Points are worked out for this one event kind. A kill that raised several kinds shows
        // each kind's own total on its own toast.
        if (staticData != nullptr && staticData->gamePlayProcessStaticData)
            points = staticData->GamePlayProcess().GetKillPoints({kill->KillEvent}, kill->Victim, kill->Killer, false).Total();
        SetName(_killerName, kill->Killer != nullptr ? kill->Killer->KartName() : std::string());
        SetText(_eventName, Upper(_localizationManager != nullptr ? _localizationManager->GetTranslation(kill->KillEvent)
                                                                  : Marvane::LocalizationManager::DEFAULT_STRING));
        showPoints = kill->Killer != nullptr && kill->Killer->IsMyVehicle;
        // Only these three kinds name a victim. For the others the text is emptied and hidden,
        // because the view is reused and would still hold the last victim's name.
        const bool namesVictim = kill->KillEvent == KillEventTypeId::Kill || kill->KillEvent == KillEventTypeId::RamKill ||
                                 kill->KillEvent == KillEventTypeId::Shutdown;
        if (namesVictim)
            SetName(_victimName, kill->Victim != nullptr ? kill->Victim->KartName() : std::string());
        else
            SetText(_victimName, "");
        SetShown(_victimName, namesVictim);
        // Kill points carry a plus sign and box points do not: a total of 5 reads "+5" here and
        // "5" for a box. Without static data this reads "+0".
        SetText(_pointsText, "+" + std::to_string(points));
        const KillEventTypeId kind = kill->KillEvent;
        icon = findIcon([kind](const Marvane::BattleNotificationIcon& row) { return row.killEvent == kind; });
    } else {
        SetName(_killerName, source != nullptr ? source->KartName() : std::string());
        SetText(_victimName, "");
        SetShown(_victimName, false);
        if (_state->BoxPoints) {
            SetText(_eventName, Upper(GetTranslation("gameplay_trophy_gain_takes_trophy_box")));
            SetText(_pointsText, std::to_string(*_state->BoxPoints));
            icon = findIcon([](const Marvane::BattleNotificationIcon& row) {
                return row.gameEvent == Marvane::GameEventTypeId::LootBoxReward;
            });
        } else if (_state->EventItemInteraction) {
            SetText(_pointsText, "");
            const std::string name(Marvane::Enumerators::EnumName(*_state->EventItemInteraction));
            // The translation key comes from the enumerator's name: a value named Egg would give
            // "gameplay_egg_event_item_interaction". Renaming an enumerator therefore changes the
            // key it looks up.
            SetText(_eventName, Upper(GetTranslation("gameplay_" + Lower(name) + "_event_item_interaction")));
            icon = findIcon([](const Marvane::BattleNotificationIcon& row) {
                return row.gameEvent == Marvane::GameEventTypeId::SeasonEventItemCollected;
            });
        }
    }

    if (icon != nullptr && _icon != nullptr) _icon->sprite = icon->icon;
    if (_pointsPanel != nullptr) _pointsPanel->SetActive(showPoints);
    transform()->SetAsFirstSibling();

    if (auto* sounds = Marvane::ServiceLocator::TryGet<Marvane::SoundManager>()) {
        auto parameters = std::make_shared<Marvane::SoundParameters>();
        // Without sound settings the parameters keep their default priority.
        if (const Marvane::SoundSettings* settings = sounds->Settings()) parameters->Priority = settings->priorities.ambientPriority;
        sounds->PlaySound(Marvane::SoundType::GettingTrophyPoints, parameters, true);
    }
}

void BattleNotificationDialogContext::Enable() {
    // A service given through UseKartManager is kept; the registry is asked only when there is
    // none.
    if (_kartManager == nullptr) _kartManager = Marvane::ServiceLocator::TryGet<Marvane::KartManager>();
    BaseDialogContext::Enable();
    UpdateVisibility();
    // Enable runs for every toast, so the previous subscription goes first; otherwise handlers
    // would pile up on the same controller.
    UnsubscribeFromDeaths();
    // Any other kind of death controller casts to null, and the view then sets its alpha without
    // listening for deaths.
    auto* lives = _kartManager != nullptr ? dynamic_cast<Marvane::DeathControllerImmortal*>(_kartManager->DeathController()) : nullptr;
    if (lives != nullptr) {
        _deaths = lives;
        // The handler holds a handle because the event may fire after the view is destroyed; the
        // handle then reads as none. The raw pointer passed last is the owner key that
        // UnsubscribeOwner uses.
        Engine::Ref<BattleNotificationDialogContext> self(this);
        lives->OnDeath.Subscribe(
            [self](Kart* kart) {
                if (BattleNotificationDialogContext* view = self.Get()) view->OnDeath(kart);
            },
            this);
    }
}

void BattleNotificationDialogContext::OnDeath(Kart* kart) {
    if (kart != nullptr && kart->IsMyVehicle) UpdateVisibility();
}

void BattleNotificationDialogContext::UpdateVisibility() {
    if (_canvasGroup == nullptr) return;
    // The fade must stop before the alpha is set, or its next step would overwrite the value.
    Tweening::TweenManager::KillByTarget(_canvasGroup);
    _fadeTween.reset();
    Kart* mine = _kartManager != nullptr ? _kartManager->MyKart() : nullptr;
    // Alpha 0 hides the toast while its object stays active. A missing kart or missing health
    // counts as not alive.
    _canvasGroup->alpha = mine != nullptr && mine->Health != nullptr && mine->Health->IsAlive() ? 1.0f : 0.0f;
}

void BattleNotificationDialogContext::FadeOut(std::function<void()> callback, float duration) {
    // The callback belongs to the fade, so without a canvas group it is not called.
    if (_canvasGroup == nullptr) return;
    auto fade = Tweening::DOFade(_canvasGroup, 0, duration);
    fade->SetEase(Tweening::Ease::InSine);
    if (callback) fade->OnComplete(std::move(callback));
    _fadeTween = fade;
}

// The registry is asked before _kartManager is used, so the stored pointer is dereferenced only
// while it is still the registered service. _deaths itself is only compared until both checks have
// passed.
void BattleNotificationDialogContext::UnsubscribeFromDeaths() {
    // Only while it is still the match's controller: a finished match's one may be gone.
    if (_deaths != nullptr && _kartManager != nullptr && Marvane::ServiceLocator::TryGet<Marvane::KartManager>() == _kartManager &&
        _kartManager->DeathController() == _deaths)
        _deaths->OnDeath.UnsubscribeOwner(this);
    _deaths = nullptr;
}

void BattleNotificationDialogContext::OnDestroy() {
    // The tween writes to the canvas group, so it must not outlive the view.
    if (_fadeTween) _fadeTween->Kill();
    _fadeTween.reset();
    UnsubscribeFromDeaths();
    BaseDialogContext::OnDestroy();
}

}  // namespace UI::Contexts::BattleNotification
