#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

class GameplayManager;

// One colour band of the ping icon: from `threshold` ms upwards.
struct PingIndicatorEntry {
    std::int32_t threshold = 0;
    Engine::Color color = Engine::Color::White();
};

// The HUD's round trip to the match host, in ms, with the icon tinted by its band. Refreshed once
// per interval of real time, so it keeps going while the game is paused.
class PingIndicator : public Engine::Component {
public:
    std::int32_t actualPing = 0;
    // Added to the shown value, to try the bands without a slow link.
    std::int32_t testPing = 0;
    float updateInterval = 1.0f;
    Engine::UI::Text* label = nullptr;
    // The icon is hidden by disabling its image: the indicator sits on the same object and keeps running.
    // Ascending thresholds; a missing (null) entry is skipped.
    std::vector<const PingIndicatorEntry*> settings;

    // The band colour for a shown value: the last band at or below it, else the first band; none
    // for an empty list.
    static std::optional<Engine::Color> ColorFor(const std::vector<const PingIndicatorEntry*>& bands,
                                                 std::int32_t shown);
    static std::string Format(std::int32_t shown);

    void Awake() override;
    void Update() override;

protected:
    // The round trip in seconds of the link the own player's entity came from; none on the host
    // (the entity is its own) or before the own player exists.
    virtual std::optional<float> HostRoundTrip() const;
    // Whether the match has an own player yet.
    virtual bool HasMyPlayer() const;

private:
    Engine::UI::Image* _icon = nullptr;
    float _currentUpdateInterval = 0.0f;
    GameplayManager* _gameplayManager = nullptr;
};

}  // namespace Marvane
