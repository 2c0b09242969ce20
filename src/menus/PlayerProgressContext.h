#pragma once

#include <string>

#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"

namespace Engine::UI {
class Image;
}
namespace Model {
class User;
}

namespace Marvane {
class DataManager;
class UserAuthenticationManager;
}  // namespace Marvane

namespace Marvane::Contexts {

// The lobby's player-level widget: the level, the XP inside it over the XP it spans ("MAX" at
// the last level), the bar's fill and the player's name; the target of the XP flight.
class PlayerProgressContext : public MonoContext {
public:
    static constexpr const char MAX_XP_LEVEL_TEXT[] = "MAX";

    // Template field: where the flying XP lands.
    Engine::UI::Image* xpIcon = nullptr;

    int PlayerLevel() const { return _playerLevel; }
    const std::string& ProgressLabel() const { return _progressLabel; }
    // 0..1.
    float ProgressBarFill() const { return _progressBarFill; }
    const std::string& PlayerNameLabel() const { return _playerNameLabel; }

    // Keeps the data service and follows the all-data-fetched notice and the player's renames.
    void Init(DataManager* dataManager);
    // Recomputes the level, label, fill and name; nothing while not signed in, and nothing while
    // the XP shown (when not 0) has not changed.
    void UpdateUI();
    // True with the newest recorded XP gain, the one the lobby removes after flying it; false
    // with 0 when there is none.
    bool NeedAnimation(int& xpReward) const;

    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void StopListening();
    void SetPlayerNameLabel(const std::string& name);

    DataManager* _dataManager = nullptr;
    UserAuthenticationManager* _authentication = nullptr;
    ::Model::User* _listenedUser = nullptr;
    Engine::EventToken _fetchedToken = 0;
    Engine::EventToken _nameToken = 0;
    int _playerXP = 0;
    int _playerLevel = 0;
    std::string _progressLabel;
    float _progressBarFill = 0;
    std::string _playerNameLabel;
};

}  // namespace Marvane::Contexts
