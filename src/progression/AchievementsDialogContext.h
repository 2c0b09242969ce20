#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueTween.h"
#include "progression/AchievementManager.h"
#include "progression/QuestCards.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class CanvasGroup;
class ScrollRect;
}  // namespace Engine::UI

namespace Marvane::Dialogs {

// The achievements screen: a card per achievement, claimable ones first, and the count of the
// claimed levels against all. The order is fixed when the cards are built; later lists refill the
// same cards in it.
class AchievementsDialogContext : public BaseDialogContext {
public:
    static constexpr const char* CardTemplate = "AchievementsCard";
    static constexpr const char* CollectedLabelKey = "achievments_collected_field_achievements_collected";

    // Editor data.
    Engine::Ref<Engine::Transform> container;
    std::string cardTemplate = CardTemplate;

    bool IsBlocked() const { return _isBlocked; }
    // Shown until the first achievements list has arrived.
    bool IsLoaderShown() const { return _isLoaderShown; }
    // "{claimed levels}/{all levels}".
    const std::string& CountText() const { return _countText; }
    const std::string& CollectedLabel() const { return _collectedLabel; }
    const std::vector<std::unique_ptr<AchievementsCard>>& Cards() const { return _cards; }

    // The mirror's objectives in screen order: claimable, in progress, finished, each group in
    // the mirror's order.
    static std::vector<Enumerators::AchievementObjective> Sorted(const AchievementManager::ProgressMap& mirror);

    void Enable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void InitImpl(DialogStatePtr state) override;
    void UpdateLocalization() override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void BuildCards();
    void Refill();
    void WriteCount();
    void Block(bool blocked);
    void SetIsLoaderShown(bool shown);
    void OnFetched();
    void StopListening();

    AchievementManager* _achievements = nullptr;
    Engine::Ref<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::UI::ScrollRect> _scroll;
    std::vector<std::unique_ptr<AchievementsCard>> _cards;
    std::vector<Enumerators::AchievementObjective> _order;
    Tweening::ValueTweenHandle<float> _scrollTween;
    Tweening::SequenceHandle _refill;
    Engine::EventToken _fetchedToken = 0;
    bool _isBlocked = false;
    bool _isLoaderShown = false;
    std::string _countText;
    std::string _collectedLabel;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::Dialogs
