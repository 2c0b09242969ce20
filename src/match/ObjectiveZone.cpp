/*
 * Keeps a match zone's shape, highlight and point test in step with its radius, and plays a sound
 * when the local kart enters. UpdateZone is the shared step: Start, SetRadius and each Shrink
 * update go through it.
 */
#include "match/ObjectiveZone.h"

#include <algorithm>
#include <cctype>

#include "app/OptionalService.h"
#include "app/extensions/MathTools.h"
#include "app/sound/SoundManager.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/ObjectiveZonesSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Ease.h"
#include "platform/tween/ValueTween.h"

namespace Marvane {

Engine::Vector3 ObjectiveZone::Position() const { return transform()->position(); }

// "Old Mill" becomes "gameplay_ui_old_mill". The lambda takes an unsigned char because tolower is
// undefined for negative char values.
std::string ObjectiveZone::KeyOf(const std::string& name) {
    std::string key = name;
    std::replace(key.begin(), key.end(), ' ', '_');
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return "gameplay_ui_" + key;
}

void ObjectiveZone::Awake() { LocalizationKey = KeyOf(zoneName); }

void ObjectiveZone::Start() {
    UpdateZone();
    SetAsTarget(false);
}

// The tween's callbacks use this object, so it is stopped before the zone goes.
void ObjectiveZone::OnDestroy() {
    if (_shrinkTween) _shrinkTween->Kill();
    _shrinkTween.reset();
}

// Child order is the outline's order, and heights are dropped. With no container or no children
// the polygon stays empty and the radius applies.
void ObjectiveZone::UpdateZone() {
    if (highlightObject != nullptr) {
        float scale = radius * HIGHLIGHT_SCALE_MULTIPLIER;
        highlightObject->SetLocalScale({scale, scale, scale});
    }
    ZonePolygon.clear();
    if (pointsContainer == nullptr) return;
    for (int i = 0; i < pointsContainer->childCount(); ++i) {
        Engine::Vector3 p = pointsContainer->GetChild(i)->position();
        ZonePolygon.push_back({p.x, p.z});
    }
}

void ObjectiveZone::SetAsTarget(bool target) {
    if (wallOfLight != nullptr) wallOfLight->SetActive(target);
    if (highlightObject != nullptr) highlightObject->gameObject()->SetActive(target);
}

// An outline takes precedence, so shrinking does not change the result for such a zone. The circle
// test includes height and excludes the edge: at radius 50, a point exactly 50 away is outside.
bool ObjectiveZone::ContainsPoint(Engine::Vector3 point) const {
    if (!ZonePolygon.empty()) return MathTools::PolygonContainsPoint(ZonePolygon, {point.x, point.z});
    return Engine::Vector3::Distance(Position(), point) < radius;
}

void ObjectiveZone::SetRadius(float value, bool updateShaderTiling) {
    radius = value;
    UpdateZone();
    if (!updateShaderTiling || highlightObject == nullptr) return;
    auto* renderer = highlightObject->gameObject()->GetComponent<Engine::MeshRenderer>();
    ObjectiveZonesSettings* settings = ObjectiveZonesSettings::Instance();
    if (renderer == nullptr || renderer->material.empty() || settings == nullptr) return;
    // Tiling grows linearly with the radius: 65 gives half the configured values, 260 twice.
    HighlightTiling = {settings->forceFieldTiling.x * value / 130.0f, settings->forceFieldTiling.y * value / 130.0f, 0, 0};
}

// A running shrink is killed first, so two tweens do not both write the radius; the new one starts
// from the current value.
void ObjectiveZone::Shrink(float targetRadius, float duration) {
    if (_shrinkTween) _shrinkTween->Kill();
    auto tween = Tweening::To<float>([this] { return radius; }, [this](const float& r) { radius = r; },
                                     targetRadius, duration);
    tween->SetLink(this);
    tween->SetEase(Tweening::Ease::Linear);
    tween->OnUpdate([this] { UpdateZone(); });
    _shrinkTween = tween;
}

void ObjectiveZoneEnterSound::Awake() { _soundManager = OptionalService<SoundManager>(); }

void ObjectiveZoneEnterSound::OnTriggerEnter(Engine::Collider& other) {
    // The collider may sit on a child part, so the kart is searched for up the hierarchy. Other
    // players' karts make no sound.
    auto* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<TarnwellKartPhysics::Kart>(other.transform());
    if (kart == nullptr || !kart->IsMyVehicle || _soundManager == nullptr) return;
    auto parameters = std::make_shared<SoundParameters>();
    parameters->DropOldSound = true;
    if (const SoundSettings* settings = _soundManager->Settings()) parameters->Priority = settings->priorities.ambientPriority;
    _soundManager->PlaySound(SoundType::EnteringObjectiveZone, parameters);
}

}  // namespace Marvane
