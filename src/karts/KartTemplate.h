#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace TarnwellKartPhysics {

// The kart template built in code (there is no editor): the body on layer 8, the rotator with
// the kart's 2 x 1 x 3 box collider, the visual holder, and a skin visual with four wheels.
//
//   Kart (Rigidbody, Kart)
//     Rotator (Rotator, BoxCollider)
//       VisualHolder
//         Visual (KartVisual, KartShaking)
//           Body: BodyModel, DriverModel, HeadModel (what is drawn of body and driver; shaken)
//           WheelFL, WheelFR, WheelRL, WheelRR (KartWheel, TireMarkMaker; a Tyre child each,
//             drawn as a wheel with a hub bar that shows it turn)
//           WeaponSlotRoof, WeaponSlotBack
//
// With the default suspension a resting kart's wheel points ride 0.64 above the ground; the
// box's lower face is 0.05 above them, so only the wheels carry the kart.
//
// The match's kart entity, "Kart_Container", is the same kart as a network entity of the kart
// state, with its item caster, its input bridge, its network behaviour and its entity event
// listener on the body and the slope guard on the rotator; the bare "Kart" stays for driving without a network.
class KartTemplate {
public:
    static constexpr const char* kName = "Kart";
    static constexpr const char* kContainerName = "Kart_Container";
    static constexpr float kWheelHalfTrack = 0.9f;
    static constexpr float kWheelHalfBase = 1.2f;

    static void Build(Engine::GameObject& root);
    static void BuildContainer(Engine::GameObject& root);
    // The skin visual's audio container with its six sources.
    static void BuildAudio(Engine::GameObject& visualObject);
    // Paints the kart's body in the colour of the skin named `skin` (its template name): one skin
    // looks the same on every kart and every peer, two skins differ.
    static void PaintSkin(Engine::GameObject& root, const std::string& skin);
    static Engine::Color SkinColor(const std::string& skin);
    // Registers both templates and the wheels' surface particles (each once).
    static void Register(Engine::SceneSystem& scenes);
};

}  // namespace TarnwellKartPhysics
