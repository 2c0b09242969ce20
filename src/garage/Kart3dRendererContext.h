#pragma once

#include <optional>

#include "app/Enumerators.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}
namespace Model {
class User;
struct UserKartData;
}  // namespace Model
namespace Marvane {
class DataManager;
class UserAuthenticationManager;
}  // namespace Marvane

namespace Marvane::Contexts {

// The menus' kart preview: one model of a kart in one of its skins under `parent`. It follows
// the player's selected kart and swaps the model only when the kart or its current skin differs
// from the one shown; the current-kart screen points it at the previewed kart.
class Kart3dRendererContext : public MonoContext {
public:
    // The single registered instance; none while there is none.
    static Kart3dRendererContext* Instance() { return _instance.Get(); }

    // Raised after a new model was created.
    Engine::Event<> OnUpdated;

    // Editor data: where models are created.
    Engine::Transform* parent = nullptr;

    // The model's transform; none while no model is shown.
    Engine::Transform* Kart() const;
    Enumerators::KartId CurrentKartId() const { return _currentKartId; }
    int CurrentSkinId() const { return _currentSkinID; }

    // Replaces the model with the kart in `skinId`, else in the player's current skin of it. A
    // skin the kart's static data lacks shows the kart's first skin (logged once).
    void UpdateBy(Enumerators::KartId kartId, std::optional<int> skinId = std::nullopt);
    // The model back to its rotation after creation, at scale one.
    void Reset();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    void LoadSelectedKart();
    void OnKartChanged(::Model::UserKartData& kart);
    ::Model::User* CurrentUser() const;

    static inline Engine::Ref<Kart3dRendererContext> _instance;

    Engine::Ref<Engine::GameObject> _currentKart;
    Enumerators::KartId _currentKartId = Enumerators::KartId::SportKart1;
    int _currentSkinID = 0;
    Engine::Quaternion _defaultRotation = Engine::Quaternion::Identity();
    bool _loggedMissingSkin = false;
    DataManager* _dataManager = nullptr;
    UserAuthenticationManager* _authManager = nullptr;
    ::Model::User* _subscribedUser = nullptr;
};

}  // namespace Marvane::Contexts
