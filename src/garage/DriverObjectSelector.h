#pragma once

#include <optional>
#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Model {
class User;
}
namespace Marvane {
class DataManager;
class UserAuthenticationManager;
}  // namespace Marvane

namespace Marvane::Contexts {

class DriverAnimator;

// The parts of a driver model that one suit shows; none when the editor left them unset.
struct DriverObject {
    std::optional<std::vector<Engine::Ref<Engine::GameObject>>> parts;
};

struct DriverSuitObject : DriverObject {
    Enumerators::DriverSuit type = Enumerators::DriverSuit::Suit1;
    Engine::Ref<DriverAnimator> animator;
};

// Shows one suit of the driver model (its parts on, every other suit's off) and starts its
// animation. By default it follows the player's selected suit across sign-ins.
class DriverObjectSelector : public Engine::Component {
public:
    Enumerators::DriverSuit Suit = Enumerators::DriverSuit::Suit1;
    bool subscribeToEvents = true;
    std::vector<DriverSuitObject> suits;

    // Shows `suit` and plays `movementAnimation` on it, ending its idle loop.
    void Set(Enumerators::DriverSuit suit, Enumerators::DriverMove movementAnimation);
    // Shows `suit`; with `loopAnimations` its idle loop starts.
    void Set(Enumerators::DriverSuit suit, bool loopAnimations);
    // The player's selected suit, idle (the lobby and the customise-driver screen call it).
    void UpdateSelectedParts();

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    // The suit object now shown; none when no object has that type.
    DriverSuitObject* SwitchParts(Enumerators::DriverSuit suit);
    void OnLogin();
    void Subscribe();
    void Unsubscribe();
    ::Model::User* CurrentUser() const;

    DataManager* _dataManager = nullptr;
    UserAuthenticationManager* _authManager = nullptr;
    ::Model::User* _subscribedUser = nullptr;
};

}  // namespace Marvane::Contexts
