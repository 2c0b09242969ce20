#pragma once

namespace Binding {
class CollectionBinding;
}
namespace Engine {
class GameObject;
class SceneSystem;
class Transform;
}  // namespace Engine
namespace Marvane::Contexts {
class UIKartRotator;
}

namespace Marvane::Garage {

// The garage's view templates, built in code: the kart-parts gain bar, the kart card (with its
// perk-progress bar), the empty squad slot, the current-kart and garage screens; and the main
// scene's preview stage with the kart and driver models.
class GarageViews {
public:
    // Idempotent: registrations are process-wide.
    static void RegisterTemplates();
    // The perks screen and its row (again, over any other registration of those names).
    static void RegisterPerksScreen();
    // Shows a card list's "BaseItems" under `container`: kart cards and squad slots by their
    // view-model types.
    static Binding::CollectionBinding* AddCardList(Engine::GameObject& container);
    // The full-screen drag surface that spins the previewed kart, first under `root` so every
    // other widget lies above it, with the preview of `renderTexture` sliding behind.
    static Contexts::UIKartRotator* AddKartRotator(Engine::GameObject& root, const char* renderTexture);

    // The stage the menus' 3D previews are shot on, far from anything else in the scene.
    static Engine::GameObject* BuildPreviewStage(Engine::Transform* parent = nullptr);
    // A model template for every kart skin of the static data that has none yet: the kart's
    // 2 x 1 x 3 body collider on a plain root (the art is not part of the build).
    static void RegisterKartModels(Engine::SceneSystem& scenes);

    static constexpr const char* KartCardTemplate = "KartCardView";
    static constexpr const char* KartRenderTexture = "rendertextures/KartPreview";
    static constexpr const char* SkinsRenderTexture = "rendertextures/SkinsPreview";
    static constexpr const char* DriverRenderTexture = "rendertextures/DriverPreview";
    // The stat bars of the current-kart screen, each of StatSegments segments.
    static constexpr int StatSegments = 10;
    static constexpr const char* SquadSlotTemplate = "SquadCardView";
};

}  // namespace Marvane::Garage
