/*
 * Start looks up the data and login services, subscribes to the user's kart container and loads
 * the selected kart. Later kart events pass through OnKartChanged, which filters out changes that
 * do not affect the look, and end in UpdateBy, which swaps the model. A login repeats the
 * subscription for the user then current. Subscriptions carry `this` as owner, so they are removed
 * by owner and no tokens are kept.
 */
#include "garage/Kart3dRendererContext.h"

#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace Marvane::Contexts {

// Null after an UpdateBy that created nothing, so callers must test the result.
Engine::Transform* Kart3dRendererContext::Kart() const {
    Engine::GameObject* model = _currentKart.Get();
    return model ? model->transform() : nullptr;
}

void Kart3dRendererContext::Awake() {
    // The first instance keeps the slot; a second one logs and does not replace it.
    if (_instance) {
        Engine::Debug::LogError("Kart3dRendererContext Instance already initialized!");
        return;
    }
    _instance = this;
}

void Kart3dRendererContext::Start() {
    _dataManager = OptionalService<DataManager>();
    _authManager = OptionalService<UserAuthenticationManager>();
    if (_authManager) {
        _authManager->OnLogout.Subscribe([this] { Unsubscribe(); }, this);
        _authManager->OnLoginSucceded.Subscribe(
            [this] {
                // Dropping the old handlers first keeps a login without a preceding logout from
                // leaving two sets on the same user.
                Unsubscribe();
                Subscribe();
                LoadSelectedKart();
            },
            this);
    }
    // A user may already be present when Start runs, and the login event alone would miss that
    // case. With no user both calls return quietly.
    Subscribe();
    LoadSelectedKart();
}

void Kart3dRendererContext::OnDestroy() {
    // A duplicate that never took the slot must not clear the registered instance when it is
    // destroyed.
    if (_instance.Get() == this) _instance = nullptr;
    // The service is looked up again and compared, because the manager found in Start may have
    // been removed or replaced by now.
    if (_authManager && OptionalService<UserAuthenticationManager>() == _authManager) {
        _authManager->OnLogout.UnsubscribeOwner(this);
        _authManager->OnLoginSucceded.UnsubscribeOwner(this);
    }
    _authManager = nullptr;
    Unsubscribe();
}

::Model::User* Kart3dRendererContext::CurrentUser() const {
    return _dataManager ? _dataManager->CurrentUser() : nullptr;
}

void Kart3dRendererContext::Subscribe() {
    ::Model::User* user = CurrentUser();
    if (!user) return;
    _subscribedUser = user;
    auto& karts = user->KartsDataContainer();
    karts.OnSelectedChanged.Subscribe([this](::Model::UserKartData& kart) { OnKartChanged(kart); }, this);
    // This event names no kart, so the selected one is looked up when it fires.
    karts.OnDataChanged.Subscribe(
        [this] {
            if (::Model::User* current = CurrentUser())
                if (::Model::UserKartData* selected = current->KartsDataContainer().SelectedKart()) OnKartChanged(*selected);
        },
        this);
}

void Kart3dRendererContext::Unsubscribe() {
    // A logout replaces the mirror with its events; only the live one is left to unsubscribe.
    ::Model::User* user = CurrentUser();
    // The stored pointer is only compared, never dereferenced, since its user may already be gone.
    if (_subscribedUser && user == _subscribedUser) {
        user->KartsDataContainer().OnSelectedChanged.UnsubscribeOwner(this);
        user->KartsDataContainer().OnDataChanged.UnsubscribeOwner(this);
    }
    _subscribedUser = nullptr;
}

void Kart3dRendererContext::LoadSelectedKart() {
    ::Model::User* user = CurrentUser();
    if (!user) return;
    // With nothing selected the model already shown stays.
    if (::Model::UserKartData* selected = user->KartsDataContainer().SelectedKart()) UpdateBy(selected->id);
}

// While no model is shown nothing is followed: the screens that show one start it.
void Kart3dRendererContext::OnKartChanged(::Model::UserKartData& kart) {
    if (!_currentKart) return;
    // New data with the same kart and skin keeps the model, and with it any rotation or scale set
    // on it since creation.
    const int skin = kart.skinData.CurrentKartSkin().id;
    if (kart.id != _currentKartId || skin != _currentSkinID) UpdateBy(kart.id);
}

void Kart3dRendererContext::UpdateBy(Enumerators::KartId kartId, std::optional<int> skinId) {
    // Taken out of the world at once: the camera fit probes for the new model a frame later,
    // which may come before the end-of-frame destruction.
    if (Engine::GameObject* shown = _currentKart.Get()) {
        shown->SetActive(false);
        Engine::Object::Destroy(shown);
    }
    // Cleared before the early returns below, so a failed swap leaves no reference to the old
    // model.
    _currentKart = nullptr;
    _currentKartId = kartId;
    int skin = 0;
    if (skinId) {
        skin = *skinId;
    } else if (::Model::User* user = CurrentUser()) {
        skin = user->KartsDataContainer().Get(kartId).skinData.CurrentKartSkin().id;
    }
    // This is the skin asked for, not the fallback. If skin 7 is requested and the kart has only 1
    // and 2, skin 1 is shown but 7 is stored, so OnKartChanged does not rebuild the model at every
    // event.
    _currentSkinID = skin;

    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* kart = staticData ? staticData->KartsData().Get(kartId) : nullptr;
    // The fallback below takes the first skin, which needs a non-empty list.
    if (!kart || kart->skins.empty()) {
        Engine::Debug::LogError("Kart3dRendererContext: no skins for kart " + std::string(Enumerators::EnumName(kartId)));
        return;
    }
    const auto* staticSkin = kart->FindSkin(skin);
    if (!staticSkin) {
        if (!_loggedMissingSkin)
            Engine::Debug::LogWarning("Kart3dRendererContext: kart " + std::string(Enumerators::EnumName(kartId)) +
                                      " has no skin " + std::to_string(skin) + "; its first skin is shown");
        _loggedMissingSkin = true;
        staticSkin = &kart->skins.front();
    }
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::GameObject* model = engine ? engine->Scenes().Instantiate(staticSkin->prefab, parent) : nullptr;
    if (!model) return;
    _currentKart = model;
    // Stored before OnUpdated is raised, so a listener may call Reset on the new model.
    _defaultRotation = model->transform()->localRotation();
    OnUpdated.Raise();
}

// Position is left as it is.
void Kart3dRendererContext::Reset() {
    Engine::Transform* model = Kart();
    if (!model) return;
    model->SetLocalRotation(_defaultRotation);
    model->SetLocalScale(Engine::Vector3::One());
}

}  // namespace Marvane::Contexts
