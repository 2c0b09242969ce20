#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Marvane {

// The currency bar's views, built in code: the menu scene's "ResourcePanelCanvas" with the bar
// and its flying-icon animator, and the template of one flying icon.
class ResourcePanelViews {
public:
    // Canvas order: above the screens, below the popups.
    static constexpr int CanvasOrder = 60;

    // Registering again changes nothing.
    static void RegisterTemplates();
    // "ResourcePanelCanvas" / "SafeArea" / "ResourcePanel"; the canvas is the bar's grandparent,
    // under which flying icons are created. Returns the canvas object.
    static Engine::GameObject* CreateResourcePanelCanvas(Engine::Transform* parent = nullptr);
};

}  // namespace Marvane
