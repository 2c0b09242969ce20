/*
 * Runs the popup that plays a kart's parts bar from empty to full. Opening it starts the popup
 * animation and a coroutine, which looks up the kart's static record, sets up the icon and bar
 * tweens and then advances the bar once per frame. The tweens are timed against the bar's
 * duration, so they peak as it fills. Their handles are kept because the icon's pulse has no end
 * of its own and must be killed when the popup is destroyed.
 */
#include "garage/UpgradeKartLobbyPopupContext.h"

#include <algorithm>
#include <cmath>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ViewBuilding.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts {

using Dialogs::DialogsTypes::DialogTypeId;

void UpgradeKartLobbyPopupContext::InitImpl(Dialogs::DialogStatePtr state) {
    Dialogs::DialogManager::AnimatePopup(_background, _main);
    // The cast gives null for a missing state or one of another type. The coroutine reads _state
    // without a check, so it is started after the test below.
    _state = std::dynamic_pointer_cast<Dialogs::UpgradeKartLobbyPopupState>(state);
    _dataManager = OptionalService<DataManager>();
    if (!_state) {
        Engine::Debug::LogError("UpgradeKartLobbyPopupContext: opened without a kart");
        return;
    }
    StartCoroutine(StartAnimateBar());
}

// The fill and the text are set independently, so a view may lack either one.
void UpgradeKartLobbyPopupContext::ShowProgress(float fill, int parts, int target) {
    if (_progressFiller) _progressFiller->SetFillAmount(fill);
    if (_progressText) _progressText->SetText(std::to_string(parts) + "/" + std::to_string(target));
}

Engine::Routine UpgradeKartLobbyPopupContext::StartAnimateBar() {
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* kart = statics ? statics->KartsData().Get(_state->Id) : nullptr;
    if (!kart) {
        Engine::Debug::LogError("UpgradeKartLobbyPopupContext: no static record of kart " +
                                std::string(Enumerators::EnumName(_state->Id)));
        // Ending here leaves _barFinished false, as the bar never ran.
        co_return;
    }
    if (_kartIcon) {
        // The first skin of Default rarity supplies the picture. If the kart has none, the icon
        // keeps the sprite it had.
        for (const auto& skin : kart->skins)
            if (skin.rarity == Enumerators::KartSkinRarity::Default) {
                _kartIcon->sprite = skin.sprite;
                break;
            }
        // Opaque black tints the picture into a silhouette, which the colour tween below later
        // turns to white.
        _kartIcon->color = Engine::Color(0, 0, 0, 1);
        _iconScale = Tweening::DOScale(_kartIcon->transform(), 1.15f, 1.5f);
        // A loop count of -1 repeats without end, so this tween runs until KillTweens.
        _iconScale->SetLoops(-1, Tweening::LoopType::Yoyo).SetEase(Tweening::Ease::InOutSine);
        _iconColor = Tweening::DOColor(_kartIcon, Engine::Color::White(), 0.3f);
        // With _animationSpeed at 2 the change to white starts at 1.9 s and ends at 2.2 s,
        // bridging the moment the bar fills.
        _iconColor->SetDelay(_animationSpeed - 0.1f).SetEase(Tweening::Ease::Linear);
    }
    if (_progressBar) {
        _barScale = Tweening::DOScale(_progressBar, 1.3f, 0.3f);
        // Two yoyo loops grow the bar and bring it back to its size. At a duration of 2 s this
        // starts at 1.95 s.
        _barScale->SetLoops(2, Tweening::LoopType::Yoyo).SetEase(Tweening::Ease::OutExpo).SetDelay(_animationSpeed - 0.05f);
    }
    const int target = kart->unlockPriceParts;
    float elapsed = 0;
    // Despite its name, _animationSpeed is the fill's duration in seconds. A value of zero or less
    // skips the loop, which also avoids dividing by it.
    while (elapsed < _animationSpeed) {
        const float a = _animationCurve.Evaluate(elapsed / _animationSpeed);
        // The fill is clamped to 0..1 but the count is not, so a curve that overshoots shows in
        // the text. With a target of 50 and a linear curve, 1 s of 2 gives a fill of 0.5 and
        // "25/50".
        ShowProgress(std::clamp(a, 0.0f, 1.0f), static_cast<int>(std::trunc(a * static_cast<float>(target))), target);
        elapsed += Engine::Time::DeltaTime();
        co_await Engine::NextFrame();
    }
    // The last pass of the loop is still short of the full duration, so the exact end values are
    // set here.
    ShowProgress(1, target, target);
    _barFinished = true;
}

void UpgradeKartLobbyPopupContext::CloseClickHandler() {
    if (auto* notifications = OptionalService<NotificationManager>()) notifications->CloseLast();
}

// The screen is opened through the dialog manager and the popup closed through the notification
// manager, so a missing dialog manager still lets the popup close.
void UpgradeKartLobbyPopupContext::ToGarageClickHandler() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->Open(DialogTypeId::CurrentKartDialog);
    CloseClickHandler();
}

// A handle is empty when its icon or bar was absent or the coroutine never got that far, hence the
// checks. Resetting them makes a second call do nothing.
void UpgradeKartLobbyPopupContext::KillTweens() {
    if (_iconScale) _iconScale->Kill(true);
    if (_iconColor) _iconColor->Kill();
    if (_barScale) _barScale->Kill();
    _iconScale.reset();
    _iconColor.reset();
    _barScale.reset();
}

void UpgradeKartLobbyPopupContext::Destroy() {
    BaseDialogContext::Destroy();
    KillTweens();
}

namespace {

using Marvane::Views::Child;
using Marvane::Views::Label;

// The dimmed background, the popup with the kart's picture over its parts bar, the bar's count,
// and the close and to-the-garage buttons.
void BuildUpgradeKartLobbyPopup(Engine::GameObject& root) {
    Marvane::Views::Rect(&root)->Stretch();
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* popup = root.AddComponent<UpgradeKartLobbyPopupContext>();
    Engine::GameObject* background = Marvane::Views::Stretched(root, "Background");
    popup->_background = background->AddComponent<Engine::UI::Image>();
    popup->_background->color = Engine::Color(0, 0, 0, 0.7f);
    Engine::GameObject* main = Child(root, "Main", {0, 0}, {900, 700});
    main->AddComponent<Engine::UI::Image>();
    // Main is kept as a transform because the opening animation takes it together with the
    // background.
    popup->_main = main->transform();
    Engine::GameObject* icon = Child(*main, "KartIcon", {0, 120}, {420, 300});
    popup->_kartIcon = icon->AddComponent<Engine::UI::Image>();
    popup->_kartIcon->raycastTarget = false;
    Engine::GameObject* bar = Child(*main, "ProgressBar", {0, -100}, {600, 60});
    bar->AddComponent<Engine::UI::Image>()->raycastTarget = false;
    // The fill and the count are children of this bar, so the bar's scale tween carries them
    // along.
    popup->_progressBar = bar->transform();
    Engine::GameObject* fill = Child(*bar, "Fill", {0, 0}, {580, 44});
    popup->_progressFiller = fill->AddComponent<Engine::UI::Image>();
    // The fill amount takes effect on an image of the Filled type, here from side to side.
    popup->_progressFiller->type = Engine::UI::Image::Type::Filled;
    popup->_progressFiller->fillMethod = Engine::UI::Image::FillMethod::Horizontal;
    // Starts empty, so no full bar shows before the coroutine's first step.
    popup->_progressFiller->SetFillAmount(0);
    popup->_progressFiller->raycastTarget = false;
    popup->_progressText = Label(*bar, "ProgressText", {0, 0}, {560, 50}, 32);
    Marvane::Views::Button(*main, "CloseButton", {400, 300}, {90, 90}, popup, &UpgradeKartLobbyPopupContext::CloseClickHandler);
    Marvane::Views::Button(*main, "ToGarageButton", {0, -260}, {420, 110}, popup,
                           &UpgradeKartLobbyPopupContext::ToGarageClickHandler);
}

}  // namespace

// The name comes from the dialog type, so opening that type finds this builder.
void UpgradeKartLobbyPopupContext::RegisterTemplate() {
    Engine::UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::UpgradeKartLobbyPopup),
                                        BuildUpgradeKartLobbyPopup);
}

}  // namespace Marvane::Contexts
