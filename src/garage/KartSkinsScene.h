#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Transform;
}
namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
struct KartSkinStaticData;
}  // namespace Marvane::StaticDatas::Karts

namespace Marvane::Contexts {

// One kart shown in the showroom: the skinned model and its podium, both children of a slot.
struct KartSkinModel {
    Engine::Ref<Engine::Transform> kart;
    Engine::Ref<Engine::Transform> podium;
    int skinId = 0;
    int slotIndex = 0;
};

// The skins showroom of the main scene: a row of slots, each a skinned kart of one kart on a
// podium of the skin's rarity. Slot 1 is the centre (the previewed skin); slot 0 holds the skin
// below it and slot 2 the one above, so `Next` slides lower skins in and `Previous` higher ones.
// Skins not available in game never take a slot. A move lasts ANIMATION_DURATION of game time
// and further moves are ignored until it ends.
class KartSkinsScene : public Engine::Component {
public:
    using ModelPtr = std::shared_ptr<KartSkinModel>;

    static constexpr float ANIMATION_DURATION = 0.5f;
    static constexpr float OFFSET_X = 10;

    // Editor data: the slots (three are used) and the podium templates by rarity (index 0 for
    // any rarity not listed, 1 Common, 2 Rare, 3 Epic).
    std::vector<Engine::Ref<Engine::Transform>> _slots;
    std::array<std::string, 4> _podiums;
    // Where a podium stands relative to its kart.
    Engine::Vector3 _podiumPositionOffset{0.3f, -0.3f, -0.4f};

    // The centre changed (none when the centre slot is empty).
    Engine::Event<ModelPtr> OnCenterKartSet;
    // The centre's move has ended.
    Engine::Event<ModelPtr> OnCenterKartSetComplete;

    // The model in slot 1; none when that slot is empty.
    ModelPtr CenterKart() const;
    // A lower skin stands in slot 0.
    bool HasNext() const { return ModelIn(0) != nullptr; }
    // A higher skin stands in slot 2.
    bool HasPrevious() const { return ModelIn(LastSlotIndex()) != nullptr; }
    // In slot order.
    const std::vector<ModelPtr>& KartSkins() const { return _kartSkins; }
    bool IsAnimating() const { return _isAnimating; }
    const StaticDatas::Karts::KartStaticData* CurrentData() const { return _currentData; }

    // Shows the kart with `skinId` (else the player's current skin of it) in the centre and its
    // neighbours beside it.
    void UpdateBy(Enumerators::KartId id, std::optional<int> skinId = std::nullopt);
    void Next();
    void Previous();
    // Empties the showroom and ends any move at once.
    void Dispose();
    // The skin's kart and podium under slot `slotIndex`; none when the kart has no such skin.
    ModelPtr CreateKart(int skinId, int slotIndex, bool addToList);
    // The podium template's name for that rarity.
    const std::string& GetRarityPodium(Enumerators::KartSkinRarity rarity) const;
    static bool IsPossibleToCreateKart(const StaticDatas::Karts::KartSkinStaticData* skin);

    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    int LastSlotIndex() const { return static_cast<int>(SlotCount()) - 1; }
    std::size_t SlotCount() const { return std::min<std::size_t>(_slots.size(), 3); }
    KartSkinModel* ModelIn(int slotIndex) const;
    const StaticDatas::Karts::KartSkinStaticData* SkinData(int skinId) const;
    // The highest skin in the game below `skinId`; -1 for none.
    int LowerSkinInGame(int skinId) const;
    void Clear();
    void Change(const ModelPtr& createdKart, float offsetX, int oldKartIndex, int slotIndexIncrement);
    void AnimateToRest(KartSkinModel& model);
    static void KillAndDestroy(const Engine::Ref<Engine::Transform>& part);

    std::vector<ModelPtr> _kartSkins;
    const StaticDatas::Karts::KartStaticData* _currentData = nullptr;
    bool _isAnimating = false;
    Tweening::SequenceHandle _cooldown;
};

}  // namespace Marvane::Contexts
