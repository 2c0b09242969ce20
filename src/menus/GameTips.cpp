/*
 * Start prepares and shuffles the key list and shows the first tip. From then on ShowNextTip keeps
 * itself going, each call scheduling the next through `_sequence`, until OnDestroy kills the
 * pending one.
 */
#include "menus/GameTips.h"

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/extensions/ListExtensions.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"

namespace Marvane::Contexts {

std::string GameTips::CurrentKey() const {
    if (_tipIndex < 0 || _tipIndex >= static_cast<int>(_tips.size())) return {};
    return _tips[static_cast<std::size_t>(_tipIndex)];
}

void GameTips::Start() {
    _localizationManager = OptionalService<LocalizationManager>();
    if (_useLocalizationRange) {
        _tips.clear();
        for (int i = _startIndex; i <= _endIndex; ++i) _tips.push_back(_keyPrefix + std::to_string(i));
    }
    // Without keys there is nothing to rotate (and no index to wrap around).
    if (_tips.empty()) {
        Engine::Debug::LogWarning("GameTips: no tips to show");
        return;
    }
    Extensions::ListExtensions::Shuffle(_tips);
    ShowNextTip();
}

void GameTips::ShowNextTip() {
    // The index starts at -1, so the first call lands on 0; with 16 keys, 15 is followed by (15 +
    // 1) % 16 = 0. An empty list would divide by zero, which is why Start returns early.
    _tipIndex = (_tipIndex + 1) % static_cast<int>(_tips.size());
    if (_tipText) {
        const std::string& key = _tips[static_cast<std::size_t>(_tipIndex)];
        // Without a localization service the raw key is shown.
        _tipText->text = _localizationManager ? _localizationManager->GetTranslation(key) : key;
    }
    // The delayed action looks the component up again when it fires and does nothing if it is
    // gone.
    Engine::Ref<GameTips> self(this);
    _sequence = Utilities::KillSequence(_sequence);
    _sequence = Utilities::DoActionDelayed(
        [self] {
            if (auto* tips = self.Get()) tips->ShowNextTip();
        },
        CHANGE_INTERVAL, false);
}

void GameTips::OnDestroy() { _sequence = Utilities::KillSequence(_sequence); }

}  // namespace Marvane::Contexts
