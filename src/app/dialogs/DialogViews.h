#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Marvane::Dialogs {

// The view templates of the shared popups, the fade styles, the build label and the safe-area
// strip, built in code. Registered by the dialog services when they are created (so they exist
// before any dialog opens); registering again changes nothing.
class DialogViews {
public:
    static void RegisterAll();

    // A scene's dialog layer: "DialogsCanvas" (canvas at order 50 scaled from 1920 x 1080, a
    // canvas group) with a stretched "SafeArea" child holding the safe-area component. Scene
    // builders call it.
    static Engine::GameObject* CreateDialogsCanvas(Engine::Transform* parent = nullptr);
};

}  // namespace Marvane::Dialogs
