#pragma once

namespace Engine {
class GameObject;
class SceneSystem;
}  // namespace Engine

namespace Marvane::Garage {

// The skins screen's view template and the main scene's skins showroom, built in code.
class SkinViews {
public:
    // The "SkinDialog" template (again, over any other registration of that name).
    static void RegisterTemplates();
    // The showroom under `parent`: three slots OFFSET_X apart (slot 0 on the right, the centre
    // at the showroom's origin) and the four rarity podiums, far enough from the kart preview
    // that the camera fit's probes never meet its karts.
    static Engine::GameObject* BuildShowroom(Engine::GameObject& parent);
    // The podium templates, one per rarity row (the art is not part of the build).
    static void RegisterPodiums(Engine::SceneSystem& scenes);

    static constexpr const char* PodiumTemplates[4] = {"SkinPodiumDefault", "SkinPodiumCommon", "SkinPodiumRare",
                                                       "SkinPodiumEpic"};
};

}  // namespace Marvane::Garage
