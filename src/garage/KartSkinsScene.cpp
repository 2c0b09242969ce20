/*
 * Builds a row of up to three skinned karts with podiums under the slots and slides it one slot at
 * a time. UpdateBy looks up the kart's static data and fills the row; Next and Previous then
 * create at most one new model, let Change move the others and put the new one at its end of the
 * list. That list stays in slot order, which both rely on when they take its first or last skin as
 * the row's edge. _isAnimating holds back further moves until a delayed callback clears it and
 * raises OnCenterKartSetComplete.
 */
#include "garage/KartSkinsScene.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenExtensions.h"

namespace Marvane::Contexts {

using StaticDatas::Karts::KartSkinStaticData;

KartSkinsScene::ModelPtr KartSkinsScene::CenterKart() const {
    for (const ModelPtr& model : _kartSkins)
        if (model->slotIndex == 1) return model;
    return nullptr;
}

KartSkinModel* KartSkinsScene::ModelIn(int slotIndex) const {
    for (const ModelPtr& model : _kartSkins)
        if (model->slotIndex == slotIndex) return model.get();
    return nullptr;
}

const KartSkinStaticData* KartSkinsScene::SkinData(int skinId) const {
    return _currentData ? _currentData->FindSkin(skinId) : nullptr;
}

bool KartSkinsScene::IsPossibleToCreateKart(const KartSkinStaticData* skin) { return skin && skin->availableInGame; }

const std::string& KartSkinsScene::GetRarityPodium(Enumerators::KartSkinRarity rarity) const {
    switch (rarity) {
        case Enumerators::KartSkinRarity::Common:
            return _podiums[1];
        case Enumerators::KartSkinRarity::Rare:
            return _podiums[2];
        case Enumerators::KartSkinRarity::Epic:
            return _podiums[3];
        default:
            return _podiums[0];
    }
}

void KartSkinsScene::KillAndDestroy(const Engine::Ref<Engine::Transform>& part) {
    Engine::Transform* t = part.Get();
    if (!t) return;
    // Running tweens end first, so none keeps moving a transform that is about to be destroyed.
    Tweening::TweenManager::KillByTarget(t);
    // Out of sight at once; the object itself goes at the end of the frame.
    t->gameObject()->SetActive(false);
    Engine::Object::Destroy(t->gameObject());
}

void KartSkinsScene::Clear() {
    for (const ModelPtr& model : _kartSkins) {
        KillAndDestroy(model->kart);
        KillAndDestroy(model->podium);
    }
    _kartSkins.clear();
}

// Fills the slots upwards from the nearest skin in the game below the given one; a candidate
// without static data leaves its slot empty, one not available in game is passed over without
// using a slot. Starting the fill at id - 1 even when that skin is not in the game would push
// the given skin out of the centre.
void KartSkinsScene::UpdateBy(Enumerators::KartId id, std::optional<int> skinId) {
    Clear();
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    // Set before any skin lookup, since SkinData reads from it. Without data each lookup gives
    // null, the slots stay empty and both events below carry null.
    _currentData = staticData ? staticData->KartsData().Get(id) : nullptr;
    if (!skinId) {
        auto* data = OptionalService<DataManager>();
        ::Model::User* user = data ? data->CurrentUser() : nullptr;
        skinId = user ? user->KartsDataContainer().Get(id).skinData.CurrentKartSkin().id : 0;
    }
    int candidate = *skinId;
    int slot = 1;
    // With skins 1 to 3 as the kart's only ones and 2 given, the fill starts with skin 1 in slot
    // 0, so 2 lands in slot 1 and 3 in slot 2. With 1 given nothing is lower, so slot 0 stays
    // empty and 1 goes into slot 1.
    if (const int below = LowerSkinInGame(*skinId); below >= 0) {
        candidate = below;
        slot = 0;
    }
    const int slots = static_cast<int>(SlotCount());
    // Ids past the kart's skins have no static data: they only leave their slot empty.
    while (slot < slots) {
        const KartSkinStaticData* skin = SkinData(candidate);
        if (!skin || IsPossibleToCreateKart(skin)) {
            CreateKart(candidate, slot, true);
            ++slot;
        }
        ++candidate;
    }
    OnCenterKartSet.Raise(CenterKart());
    OnCenterKartSetComplete.Raise(CenterKart());
}

// A failed lookup gives null before anything is listed, while a podium that can't be made only
// leaves the model without one. Next and Previous pass false for addToList, because Change walks
// the list and would shift the new model along with the old ones.
KartSkinsScene::ModelPtr KartSkinsScene::CreateKart(int skinId, int slotIndex, bool addToList) {
    const KartSkinStaticData* skin = SkinData(skinId);
    if (!skin || slotIndex < 0 || slotIndex >= static_cast<int>(_slots.size())) return nullptr;
    Engine::Transform* slot = _slots[static_cast<std::size_t>(slotIndex)].Get();
    Engine::Engine* engine = Engine::Engine::Current();
    if (!slot || !engine) return nullptr;
    Engine::GameObject* kart = engine->Scenes().Instantiate(skin->prefab, slot);
    if (!kart) return nullptr;
    kart->transform()->SetLocalPosition(Engine::Vector3::Zero());
    kart->transform()->SetLocalRotation(Engine::Quaternion::Identity());
    auto model = std::make_shared<KartSkinModel>();
    model->kart = kart->transform();
    if (Engine::GameObject* podium = engine->Scenes().Instantiate(GetRarityPodium(skin->rarity), slot)) {
        podium->transform()->SetLocalPosition(_podiumPositionOffset);
        podium->transform()->SetLocalRotation(Engine::Quaternion::Identity());
        model->podium = podium->transform();
    }
    model->skinId = skin->id;
    model->slotIndex = slotIndex;
    if (addToList) _kartSkins.push_back(model);
    return model;
}

int KartSkinsScene::LowerSkinInGame(int skinId) const {
    // With 1, 2 and 4 in the game and 3 not, 4 gives 2. Zero is still tried as an id, so -1 is
    // free to stand for none.
    for (int id = skinId - 1; id >= 0; --id)
        if (IsPossibleToCreateKart(SkinData(id))) return id;
    return -1;
}

void KartSkinsScene::Next() {
    if (_isAnimating || _kartSkins.empty()) return;
    // The first model holds the lowest skin shown. With skins 2, 3 and 4 in the row and 1 in the
    // game, 1 enters slot 0, 4 leaves from slot 2 and 2 becomes the centre.
    const int candidate = LowerSkinInGame(_kartSkins.front()->skinId);
    ModelPtr created = candidate >= 0 ? CreateKart(candidate, 0, false) : nullptr;
    Change(created, -OFFSET_X, LastSlotIndex(), 1);
    if (created) _kartSkins.insert(_kartSkins.begin(), created);
    OnCenterKartSet.Raise(CenterKart());
}

void KartSkinsScene::Previous() {
    if (_isAnimating || _kartSkins.empty() || !_currentData) return;
    std::optional<int> candidate;
    // The search includes the number of skins itself, which fits ids counted from 1: with four
    // skins the last id tried is 4.
    const int count = static_cast<int>(_currentData->skins.size());
    for (int id = _kartSkins.back()->skinId + 1; id <= count; ++id)
        if (IsPossibleToCreateKart(SkinData(id))) {
            candidate = id;
            break;
        }
    ModelPtr created = candidate ? CreateKart(*candidate, LastSlotIndex(), false) : nullptr;
    // The mirror of Next: the model in slot 0 leaves towards positive x, the others go down one
    // slot and the new one starts at x -10.
    Change(created, OFFSET_X, 0, -1);
    if (created) _kartSkins.push_back(created);
    OnCenterKartSet.Raise(CenterKart());
}

// The row slides by one slot: the model in `oldKartIndex` leaves by `offsetX` and is destroyed,
// the others move one slot on, and a created model comes in from the far side.
void KartSkinsScene::Change(const ModelPtr& createdKart, float offsetX, int oldKartIndex, int slotIndexIncrement) {
    if (createdKart) {
        if (Engine::Transform* kart = createdKart->kart.Get()) {
            // The new model starts opposite the leaving side, at x 10 when offsetX is -10. It must
            // be placed before AnimateToRest, whose tweens start from there.
            kart->SetLocalPosition({-offsetX, 0, 0});
            if (Engine::Transform* podium = createdKart->podium.Get())
                podium->SetLocalPosition(kart->localPosition() + _podiumPositionOffset);
        }
        AnimateToRest(*createdKart);
    } else if (_kartSkins.size() < 2) {
        // A lone kart with no successor stays where it is, and no cooldown starts.
        return;
    }
    const float duration = ANIMATION_DURATION;
    std::vector<ModelPtr> leaving;
    for (const ModelPtr& model : _kartSkins) {
        Engine::Transform* kart = model->kart.Get();
        Engine::Transform* podium = model->podium.Get();
        // AnimateToRest ends only the podium's old tweens, so the kart's have to end here before
        // new ones start.
        if (kart) Tweening::TweenManager::KillByTarget(kart);
        if (model->slotIndex == oldKartIndex) {
            leaving.push_back(model);
            // The podium's target follows the kart's current x: from 0, with offsetX -10 and a
            // podium offset of 0.3, it ends at -9.7.
            const float kartX = kart ? kart->localPosition().x : 0;
            if (kart) {
                Engine::Vector3 end = kart->localPosition();
                end.x += offsetX;
                Engine::Ref<Engine::Transform> ref(kart);
                Tweening::DOLocalMove(kart, end, duration)
                    ->SetEase(Tweening::Ease::InOutSine)
                    .OnComplete([ref] { KillAndDestroy(ref); });
            }
            if (podium) {
                Tweening::TweenManager::KillByTarget(podium);
                const Engine::Vector3 end{_podiumPositionOffset.x + kartX + offsetX, _podiumPositionOffset.y,
                                          _podiumPositionOffset.z};
                Engine::Ref<Engine::Transform> ref(podium);
                Tweening::DOLocalMove(podium, end, duration)
                    ->SetEase(Tweening::Ease::InOutSine)
                    .OnComplete([ref] { KillAndDestroy(ref); });
            }
            continue;
        }
        model->slotIndex += slotIndexIncrement;
        const int slotIndex = model->slotIndex;
        Engine::Transform* slot = slotIndex >= 0 && slotIndex < static_cast<int>(_slots.size())
                                      ? _slots[static_cast<std::size_t>(slotIndex)].Get()
                                      : nullptr;
        if (slot) {
            // Reparented before AnimateToRest, so that the local rest position is the new slot's.
            if (kart) kart->SetParent(slot, true);
            if (podium) podium->SetParent(slot, true);
        }
        AnimateToRest(*model);
    }
    // Removed after the loop, since erasing inside it would invalidate its iterators. The objects
    // live on until their own tweens complete and destroy them.
    for (const ModelPtr& model : leaving) std::erase(_kartSkins, model);

    _isAnimating = true;
    _cooldown = Utilities::KillSequence(_cooldown);
    Engine::Ref<KartSkinsScene> self(this);
    _cooldown = Utilities::DoActionDelayed(
        [self] {
            KartSkinsScene* scene = self.Get();
            if (!scene) return;
            // Cleared before the event, so a listener can start the next move from its handler.
            scene->_isAnimating = false;
            scene->_cooldown = nullptr;
            scene->OnCenterKartSetComplete.Raise(scene->CenterKart());
        },
        duration);
}

void KartSkinsScene::AnimateToRest(KartSkinModel& model) {
    const float duration = ANIMATION_DURATION;
    if (Engine::Transform* podium = model.podium.Get()) {
        Tweening::TweenManager::KillByTarget(podium);
        Tweening::DOLocalMove(podium, _podiumPositionOffset, duration)->SetEase(Tweening::Ease::InOutSine);
        Tweening::DOLocalRotate(podium, Engine::Vector3::Zero(), duration)->SetEase(Tweening::Ease::InOutSine);
    }
    if (Engine::Transform* kart = model.kart.Get()) {
        Tweening::DOLocalMove(kart, Engine::Vector3::Zero(), duration)->SetEase(Tweening::Ease::InOutSine);
        Tweening::DOLocalRotate(kart, Engine::Vector3::Zero(), duration)->SetEase(Tweening::Ease::InOutSine);
    }
}

void KartSkinsScene::Dispose() {
    Clear();
    _cooldown = Utilities::KillSequence(_cooldown);
    // Cleared directly instead of through the delayed callback, so moves work again after the next
    // UpdateBy.
    _isAnimating = false;
}

void KartSkinsScene::OnDestroy() { _cooldown = Utilities::KillSequence(_cooldown); }

}  // namespace Marvane::Contexts
