/*
 * Shows matchmaking tips one after another on the wait screen. Start builds the list from numbered
 * localisation keys and shuffles it, then ShowNextTip is the single way forward, called by the
 * timer in Update and by a tap. Each call restarts the countdown, so a tapped tip gets its full
 * time too.
 */
#include "netsession/matchmaking/MatchmakingTips.h"

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/extensions/ListExtensions.h"
#include "app/widgets/TabletsAdapterHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

void MatchmakingTips::Awake() {
    if (aspectRatioFitter && TabletsAdapterHelper::IsTablet()) aspectRatioFitter->SetEnabled(false);
    _switchingCounter = AUTO_SWITCHING_TIME;
    _showing = true;
}

void MatchmakingTips::Start() {
    _localizationManager = OptionalService<LocalizationManager>();
    _tips.clear();
    for (int n = _startIndex; n <= _endIndex; ++n) {
        const std::size_t k = _tips.size();
        Tip tip;
        tip.description = _keyPrefixDescription + std::to_string(n);
        tip.title = _keyPrefixTitle + std::to_string(n);
        // Pictures go by position before the shuffle: with three templates, tips 1 to 3 get their
        // own and tips 4 to 11 share the first.
        if (k < _imageTemplates.size()) {
            tip.imageTemplate = _imageTemplates[k];
        } else if (!_imageTemplates.empty()) {
            tip.imageTemplate = _imageTemplates.front();
        }
        _tips.push_back(std::move(tip));
    }
    if (_tips.empty()) return;
    Extensions::ListExtensions::Shuffle(_tips);
    ShowNextTip();
}

void MatchmakingTips::Update() {
    if (!_showing || _tips.empty()) return;
    // The change comes on the first frame after the counter has dropped below zero.
    if (_switchingCounter >= 0) {
        _switchingCounter -= Engine::Time::DeltaTime();
    } else {
        ShowNextTip();
    }
}

void MatchmakingTips::OnPointerUpHandler() {
    if (!_tips.empty()) ShowNextTip();
}

void MatchmakingTips::ShowNextTip() {
    // Starts from -1, so the first call shows entry 0; with eleven tips, 10 wraps to 0. The list
    // must not be empty, or the modulo would divide by zero.
    _tipIndex = (_tipIndex + 1) % static_cast<int>(_tips.size());
    _switchingCounter = AUTO_SWITCHING_TIME;
    const Tip& tip = _tips[static_cast<std::size_t>(_tipIndex)];
    auto translate = [this](const std::string& key) {
        return _localizationManager ? _localizationManager->GetTranslation(key) : key;
    };
    if (_tipText) _tipText->text = translate(tip.description);
    if (_tipTitle) _tipTitle->text = translate(tip.title);
    if (_tipImage) Engine::Object::Destroy(_tipImage);
    _tipImage = nullptr;
    if (!tip.imageTemplate.empty() && _imageContainer) {
        _tipImage = Engine::UI::ViewTemplates::Instantiate(tip.imageTemplate, _imageContainer);
    }
}

// Showing again does not restart the rotation.
void MatchmakingTips::OnDisable() { _showing = false; }

void MatchmakingTips::OnDestroy() { _showing = false; }

}  // namespace Marvane
