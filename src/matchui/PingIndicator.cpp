/*
 * Shows the round trip to the host in milliseconds, as a text and an icon colour. Once the local
 * player exists, Update counts an interval down, reads the time through HostRoundTrip and hands
 * the result to Format and ColorFor. With no connection to measure, it empties the label and hides
 * the icon.
 */
#include "matchui/PingIndicator.h"

#include <cmath>

#include "app/OptionalService.h"
#include "match/GameplayManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Time.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkEntity.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

std::optional<Engine::Color> PingIndicator::ColorFor(const std::vector<const PingIndicatorEntry*>& bands,
                                                     std::int32_t shown) {
    // Searches from the back, so the bands must be in rising order of threshold. With thresholds
    // 0, 100 and 200, a value of 150 takes the band at 100. A value below them all falls back to
    // the first band.
    for (auto it = bands.rbegin(); it != bands.rend(); ++it) {
        if (*it != nullptr && (*it)->threshold <= shown) return (*it)->color;
    }
    if (bands.empty() || bands.front() == nullptr) return std::nullopt;
    return bands.front()->color;
}

std::string PingIndicator::Format(std::int32_t shown) { return std::to_string(shown) + "ms"; }

void PingIndicator::Awake() {
    _icon = GetComponent<Engine::UI::Image>();
    _gameplayManager = OptionalService<GameplayManager>();
}

bool PingIndicator::HasMyPlayer() const {
    return _gameplayManager != nullptr && _gameplayManager->PlayersRegistry() != nullptr &&
           _gameplayManager->PlayersRegistry()->MyPlayer() != nullptr;
}

std::optional<float> PingIndicator::HostRoundTrip() const {
    if (!HasMyPlayer()) return std::nullopt;
    Net::NetworkEntity* entity = _gameplayManager->PlayersRegistry()->MyPlayer()->entity();
    Net::Connection* host = entity != nullptr ? entity->Source() : nullptr;
    if (host == nullptr) return std::nullopt;
    return host->RoundTripTime();
}

void PingIndicator::Update() {
    if (!HasMyPlayer()) return;
    // Unscaled time keeps the readout refreshing whatever the game's time scale is.
    if (_currentUpdateInterval > 0.0f) {
        _currentUpdateInterval -= Engine::Time::UnscaledDeltaTime();
        return;
    }
    _currentUpdateInterval = updateInterval;
    std::optional<float> roundTrip = HostRoundTrip();
    if (!roundTrip) {
        if (label != nullptr) label->SetText("");
        if (_icon != nullptr) _icon->SetEnabled(false);
        return;
    }
    // Seconds become whole milliseconds: 0.0456 s gives 46. testPing goes into the shown value
    // only.
    actualPing = static_cast<std::int32_t>(std::lround(*roundTrip * 1000.0f));
    std::int32_t shown = actualPing + testPing;
    if (_icon != nullptr) _icon->SetEnabled(true);
    if (label != nullptr) label->SetText(Format(shown));
    if (std::optional<Engine::Color> color = ColorFor(settings, shown); color && _icon != nullptr) {
        _icon->color = *color;
    }
}

}  // namespace Marvane
