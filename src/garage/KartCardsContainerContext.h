#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/Enumerators.h"
#include "garage/KartCardsFilter.h"
#include "garage/KartCartItemContext.h"
#include "garage/SquadCardItemContext.h"
#include "platform/binding/MonoContext.h"
#include "platform/binding/ObservableList.h"
#include "platform/engine/Event.h"

namespace Model {
class User;
struct UserKartData;
}  // namespace Model
namespace Marvane {
class CalendarEventsManager;
class DataManager;
}  // namespace Marvane

namespace Marvane::Contexts {

// The card list of the current-kart and garage screens: one card per kart that may be shown,
// sorted into fixed tiers, filtered by type or squad (with a slot card per free squad place),
// the previewed card, and the squad arrows. Squad changes stay in the mirror; the current-kart
// screen stores them when it closes.
class KartCardsContainerContext : public MonoContext {
public:
    using BaseList = Binding::ObservableList<std::shared_ptr<BaseCardItemContext>>;
    using KartList = Binding::ObservableList<std::shared_ptr<KartCartItemContext>>;
    using SquadList = Binding::ObservableList<std::shared_ptr<SquadCardItemContext>>;

    KartCardsContainerContext();

    // A card was pressed; always safe to raise.
    Engine::Event<KartCartItemContext*> OnClicked;
    // A card's squad button added (true) or removed (false) its kart.
    Engine::Event<KartCartItemContext*, bool> OnAddedToSquad;

    // Editor data; the static data's card settings when none.
    const ::Model::StaticDatas::KartCardSettingObject* cardSettings = nullptr;

    // Bound: the cards in order, then the slot cards; a new list at every layout.
    std::shared_ptr<BaseList> BaseItems() const { return _baseItems; }
    bool IsFavourite() const { return _isFavourite; }
    bool DisableLeftArrow() const { return _disableLeftArrow; }
    bool DisableRightArrow() const { return _disableRightArrow; }
    void SetIsFavourite(bool value);
    void SetDisableLeftArrow(bool value);
    void SetDisableRightArrow(bool value);

    const KartList& KartItems() const { return _kartItems; }
    const SquadList& SquadItems() const { return _squadItems; }
    const KartCardsFilter& Filter() const { return _filter; }
    std::optional<Enumerators::KartId> PreviewedKart() const { return _previewedKart; }

    // Once, by the owning screen.
    void Init(const KartCardsFilter& filter, KartCardBackgroundStyleId backgroundStyleId);
    void ReorderKartItems(const KartCardsFilter& filter);
    void ReorderItems(const KartCardsFilter& filter);
    void ApplyFilters();
    // Every card redrawn, sorted and laid out again.
    void UpdateItems();
    void UpdatePreview(Enumerators::KartId kartId);
    void UpdateUISquadButtons();
    // The previewed card, else the first; none when the list is empty.
    KartCartItemContext* GetPreviewedCard() const;
    // CanBuy while nothing is previewed (or the previewed kart has no card).
    KartCardStateId GetPreviewedCardStateId() const;
    // Redraws the kart's card; a kart without a card is logged and ignored.
    void UpdateCard(Enumerators::KartId kartId);
    void MoveInSquad(int diff);
    void MoveInSquadLeft() { MoveInSquad(-1); }
    void MoveInSquadRight() { MoveInSquad(1); }
    std::shared_ptr<BaseList> OrderBaseItems() const;

    // The current-kart action button's purchase: redraws that kart's card, when it has one.
    void OnKartBought(Enumerators::KartId kartId);
    void OnSelectedKartChanged(const ::Model::UserKartData& selected);

    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void OnCardClicked(KartCartItemContext* card);
    void OnAddToSquad(KartCartItemContext* card, bool added);
    void MakeCards(KartCardBackgroundStyleId backgroundStyleId);
    void LayoutSquadSlots();
    bool IsPreviewed(const KartCartItemContext& card) const;
    KartCartItemContext* FindCard(Enumerators::KartId kartId) const;
    ::Model::User* CurrentUser() const;
    void Unsubscribe();

    std::shared_ptr<BaseList> _baseItems = std::make_shared<BaseList>();
    KartList _kartItems;
    SquadList _squadItems;
    KartCardsFilter _filter;
    std::optional<Enumerators::KartId> _previewedKart;
    KartCartItemContext* _previewedCard = nullptr;
    bool _isTutorial = false;
    bool _isFavourite = false;
    bool _disableLeftArrow = true;
    bool _disableRightArrow = true;
    int _squadSlots = 0;
    // Karts whose squad place the arrows changed.
    std::vector<Enumerators::KartId> _favKartListToUpdate;
    DataManager* _dataManager = nullptr;
    CalendarEventsManager* _calendarEventsManager = nullptr;
    ::Model::User* _subscribedUser = nullptr;
};

}  // namespace Marvane::Contexts
