/*
 * Builds one card per kart that may be shown, keeps the cards sorted and filtered, and publishes
 * the result as one bound list with cards for free squad places behind it. Init creates the cards,
 * subscribes to the user's events and runs the first sort and layout; later data changes go
 * through UpdateItems, which redraws, sorts and lays out again. ReorderKartItems has to run before
 * ReorderItems, because the layout copies the order of _kartItems and numbers the items from it.
 * The previewed kart is held both as an id and as a raw card pointer, and the squad arrows act on
 * that card. Arrow moves change the kart records at once and are replayed as commands in
 * OnDestroy.
 */
#include "garage/KartCardsContainerContext.h"

#include <algorithm>
#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/commands/KartFavouriteCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/CurrentKartActionButtonContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane::Contexts {

using CardPtr = std::shared_ptr<KartCartItemContext>;

KartCardsContainerContext::KartCardsContainerContext() {
    // The empty handler means the event has a listener from construction on, before a screen adds
    // its own.
    OnClicked.Subscribe([](KartCartItemContext*) {});
}

void KartCardsContainerContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    using T = KartCardsContainerContext;
    t.Add("BaseItems", this, &T::BaseItems);
    t.Add("IsFavourite", this, &T::IsFavourite);
    t.Add("DisableLeftArrow", this, &T::DisableLeftArrow);
    t.Add("DisableRightArrow", this, &T::DisableRightArrow);
}

void KartCardsContainerContext::SetIsFavourite(bool value) {
    _isFavourite = value;
    OnPropertyChanged(this, &KartCardsContainerContext::IsFavourite);
}
void KartCardsContainerContext::SetDisableLeftArrow(bool value) {
    _disableLeftArrow = value;
    OnPropertyChanged(this, &KartCardsContainerContext::DisableLeftArrow);
}
void KartCardsContainerContext::SetDisableRightArrow(bool value) {
    _disableRightArrow = value;
    OnPropertyChanged(this, &KartCardsContainerContext::DisableRightArrow);
}

::Model::User* KartCardsContainerContext::CurrentUser() const {
    return _dataManager ? _dataManager->CurrentUser() : nullptr;
}

void KartCardsContainerContext::Init(const KartCardsFilter& filter, KartCardBackgroundStyleId backgroundStyleId) {
    // The services may be absent, so these pointers can be null and are tested wherever they are
    // used.
    _dataManager = OptionalService<DataManager>();
    _calendarEventsManager = OptionalService<CalendarEventsManager>();
    auto* tutorial = OptionalService<TutorialManager>();
    _isTutorial = tutorial && tutorial->IsTutorial();
    _filter = filter;
    // The views follow the first layout below; announcing the unsorted list too would build every
    // card view twice.
    MakeCards(backgroundStyleId);

    ::Model::User* user = CurrentUser();
    if (user) {
        // Kept so that Unsubscribe can tell whether the current user is still the one whose events
        // were subscribed.
        _subscribedUser = user;
        auto& karts = user->KartsDataContainer();
        // The last argument names this list as the owner of the handler; UnsubscribeOwner(this)
        // later removes the handlers by that key.
        karts.OnSelectedChanged.Subscribe([this](::Model::UserKartData& kart) { OnSelectedKartChanged(kart); }, this);
        karts.OnDataChanged.Subscribe([this] { UpdateItems(); }, this);
        // The tutorial credits coins on its own schedule; the cards follow them afterwards.
        if (!_isTutorial) user->GameResourceContainer().OnChanged.Subscribe([this] { UpdateItems(); }, this);
        // Bounds the arrows: MoveInSquad accepts a target place only below this number.
        _squadSlots = user->NumberOfStationKartSlots;
    }
    // This event is static and outlives the list. Dropping this owner's handler first leaves
    // exactly one after the next line, and Unsubscribe has to remove it before the list goes away.
    CurrentKartActionButtonContext::OnKartBought.UnsubscribeOwner(this);
    CurrentKartActionButtonContext::OnKartBought.Subscribe([this](Enumerators::KartId kartId) { OnKartBought(kartId); }, this);
    // Sort first, then lay out: ReorderItems takes over whatever order _kartItems has at that
    // moment.
    ReorderKartItems(_filter);
    ReorderItems(_filter);
}

// A battle-pass reward kart shows up from its season's start on; a season starting while the
// screen is open shows it the next time the screen opens.
void KartCardsContainerContext::MakeCards(KartCardBackgroundStyleId backgroundStyleId) {
    // Settings already assigned in the editor win; the static data only fills the gap.
    if (!cardSettings) {
        const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
        if (staticData) cardSettings = &staticData->KartsData().KartCardSettings();
    }
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    if (!staticData) return;
    const auto now = Engine::Time::UtcNow();
    // The card callbacks look the list up through this reference on each call and do nothing once
    // it no longer resolves.
    Engine::Ref<KartCardsContainerContext> self(this);
    std::vector<CardPtr> cards;
    std::vector<std::shared_ptr<BaseCardItemContext>> base;
    int index = 0;
    for (const auto& kart : staticData->KartsData().KartsCollection()) {
        if (!kart.availableInGame) continue;
        // The position is taken before the season check, so a held-back kart leaves a gap: with
        // three available karts and the second one's season still ahead, the cards get 0 and 2.
        // ReorderItems later replaces these numbers for the shown items.
        const int position = index++;
        std::optional<DTO::CalendarEventDate> season;
        // A kart is held back only when it is a season reward with a known start date that is
        // still ahead. A start equal to the current time, or no date at all, lets it through.
        if (_calendarEventsManager && _calendarEventsManager->IsSeasonReward(kart, season) && season &&
            season->startDate > now)
            continue;
        KartCardSetup setup(
            &kart, cardSettings, backgroundStyleId, position,
            [self](KartCartItemContext* card) {
                if (auto* list = self.Get()) list->OnCardClicked(card);
            },
            [self](KartCartItemContext* card, bool added) {
                if (auto* list = self.Get()) list->OnAddToSquad(card, added);
            });
        // The card's constructor runs Update(false), so its state is already set when the first
        // sort puts it into a tier.
        auto card = std::make_shared<KartCartItemContext>(std::move(setup));
        cards.push_back(card);
        base.push_back(card);
    }
    _kartItems.Reset(std::move(cards));
    // Both lists share the same card objects. This one must be filled before the first layout,
    // since ApplyFilters walks _baseItems to switch cards on and off.
    _baseItems->Reset(std::move(base));
}

// Listeners run first, so when one of them changes the preview, the arrows are computed for the
// new card.
void KartCardsContainerContext::OnCardClicked(KartCartItemContext* card) {
    OnClicked.Raise(card);
    UpdateUISquadButtons();
}

void KartCardsContainerContext::OnAddToSquad(KartCartItemContext* card, bool added) { OnAddedToSquad.Raise(card, added); }

namespace {

int Rarity(const KartCartItemContext& card) {
    return card.KartStaticData() ? static_cast<int>(card.KartStaticData()->rarity) : 0;
}

// Share of the unlock parts the player holds, for example 30 of 40 gives 0.75. A missing kart or a
// price of zero gives 0 and avoids a division by zero.
float PartsProgress(const KartCartItemContext& card) {
    const auto* kart = card.KartStaticData();
    const int unlock = kart ? kart->unlockPriceParts : 0;
    return unlock > 0 ? static_cast<float>(card.UserKartData().partsCount) / static_cast<float>(unlock) : 0.0f;
}

}  // namespace

// Every sort is stable, so equal keys keep the order of the last sort (at first the static
// data's). A squad kart is always owned; each card lands in exactly one tier.
void KartCardsContainerContext::ReorderKartItems(const KartCardsFilter& filter) {
    // Works on a copy of the pointers, so _kartItems changes in a single Reset once the order is
    // final.
    std::vector<CardPtr> cards = _kartItems.Items();
    // The squad view needs no tiers: squad karts come first by squad place, and the cards behind
    // them are switched off by ApplyFilters.
    if (filter.isFavourite) {
        std::stable_sort(cards.begin(), cards.end(), [](const CardPtr& a, const CardPtr& b) {
            const auto& ka = a->UserKartData();
            const auto& kb = b->UserKartData();
            if (ka.favourite != kb.favourite) return ka.favourite;
            return ka.favouriteIndex < kb.favouriteIndex;
        });
        _kartItems.Reset(std::move(cards));
        return;
    }
    std::vector<CardPtr> tiers[6];
    for (const CardPtr& card : cards) {
        const KartCardStateId state = card->GetKartCardStateId();
        // Tier 5 takes the states not named below, such as NotAllowToBuy. It gets no sort of its
        // own, so its cards keep their previous order.
        int tier = 5;
        // Tested before the state, because a bought squad kart has the state Selected and would
        // otherwise land in tier 1.
        if (card->UserKartData().favourite)
            tier = 0;
        else if (state == KartCardStateId::Open || state == KartCardStateId::Selected || state == KartCardStateId::CanBuy)
            tier = 1;
        else if (state == KartCardStateId::CannotBuy)
            tier = 2;
        else if (state == KartCardStateId::CannotUnlock)
            tier = 3;
        else if (state == KartCardStateId::CannotUnlockByLevel)
            tier = 4;
        tiers[tier].push_back(card);
    }
    std::stable_sort(tiers[0].begin(), tiers[0].end(), [](const CardPtr& a, const CardPtr& b) {
        return a->UserKartData().favouriteIndex < b->UserKartData().favouriteIndex;
    });
    // Tier 1 mixes owned karts with those ready to be bought. Cards with IsOpen set go first, then
    // lower rarity, then the smaller kart id.
    std::stable_sort(tiers[1].begin(), tiers[1].end(), [](const CardPtr& a, const CardPtr& b) {
        if (a->IsOpen != b->IsOpen) return a->IsOpen;
        if (Rarity(*a) != Rarity(*b)) return Rarity(*a) < Rarity(*b);
        return static_cast<int>(a->KartId()) < static_cast<int>(b->KartId());
    });
    std::stable_sort(tiers[2].begin(), tiers[2].end(), [](const CardPtr& a, const CardPtr& b) {
        if (Rarity(*a) != Rarity(*b)) return Rarity(*a) < Rarity(*b);
        return static_cast<int>(a->KartId()) < static_cast<int>(b->KartId());
    });
    // The kart closest to its unlock price leads: 30 of 40 parts (0.75) comes before 10 of 20
    // (0.5), whatever the absolute counts.
    std::stable_sort(tiers[3].begin(), tiers[3].end(),
                     [](const CardPtr& a, const CardPtr& b) { return PartsProgress(*a) > PartsProgress(*b); });
    // Karts that unlock at the lowest level come first; a card without static data counts as level
    // 0.
    std::stable_sort(tiers[4].begin(), tiers[4].end(), [](const CardPtr& a, const CardPtr& b) {
        return (a->KartStaticData() ? a->KartStaticData()->unlockLevel : 0) <
               (b->KartStaticData() ? b->KartStaticData()->unlockLevel : 0);
    });
    std::vector<CardPtr> sorted;
    sorted.reserve(cards.size());
    for (auto& tier : tiers) sorted.insert(sorted.end(), tier.begin(), tier.end());
    _kartItems.Reset(std::move(sorted));
}

// Turns the sorted cards into the bound list: stores the filter, switches items on or off, appends
// the slot cards, numbers the active items and publishes a new list.
void KartCardsContainerContext::ReorderItems(const KartCardsFilter& filter) {
    _filter = filter;
    // Has to come before the items are collected, since it may create slot cards and sets the
    // active flags that the numbering below reads.
    ApplyFilters();
    std::vector<std::shared_ptr<BaseCardItemContext>> items;
    items.reserve(static_cast<std::size_t>(_kartItems.Count() + _squadItems.Count()));
    for (const auto& card : _kartItems) items.push_back(card);
    for (const auto& slot : _squadItems)
        if (std::find(items.begin(), items.end(), slot) == items.end()) items.push_back(slot);
    // Only active items are counted, so the shown ones are numbered without gaps while hidden ones
    // keep their old index. In the squad view with no type filter, three squad karts and five
    // places give cards 0 to 2 and slot cards 3 and 4.
    int index = 0;
    for (const auto& item : items) {
        if (!item->IsActive()) continue;
        if (auto* card = dynamic_cast<KartCartItemContext*>(item.get()))
            card->UpdatePositionRelativeViewData(index, IsPreviewed(*card));
        else if (auto* slot = dynamic_cast<SquadCardItemContext*>(item.get()))
            slot->UpdatePositionRelativeViewData(index);
        ++index;
    }
    // The list is complete before it is announced, so the binding hears of one finished layout
    // instead of each added item.
    _baseItems = std::make_shared<BaseList>(std::move(items));
    OnPropertyChanged(this, &KartCardsContainerContext::BaseItems);
}

void KartCardsContainerContext::ApplyFilters() {
    // Each item is told its final state once: a card view switched off and on again on every
    // wallet change would run its whole enable path for nothing.
    SetIsFavourite(_filter.isFavourite);
    const auto& types = _filter.kartTypeIds;
    // An empty type list lets every card pass. With types listed, a card without static data is
    // hidden because its type is unknown.
    auto typeShown = [&](const KartCartItemContext& card) {
        if (types.empty()) return true;
        return card.KartStaticData() && std::find(types.begin(), types.end(), card.KartStaticData()->type) != types.end();
    };
    // This is still the list of the previous layout; its order does not matter here, as only the
    // active flags are set. Slot cards fail the cast and are handled below.
    for (const auto& item : *_baseItems) {
        auto* card = dynamic_cast<KartCartItemContext*>(item.get());
        if (!card) continue;
        card->SetIsActive(typeShown(*card) && (!_isFavourite || card->UserKartData().favourite));
    }
    if (_isFavourite) {
        LayoutSquadSlots();
    } else {
        for (const auto& slot : _squadItems) slot->SetIsActive(false);
    }
}

// Shows one slot card per free squad place. Existing slot cards are reused and switched off when
// not needed; new ones are added only when there are too few.
void KartCardsContainerContext::LayoutSquadSlots() {
    ::Model::User* user = CurrentUser();
    if (!user) {
        // Without a player the slots stay as the type filter leaves every non-card item.
        for (const auto& slot : _squadItems) slot->SetIsActive(_filter.kartTypeIds.empty());
        return;
    }
    const int squad = KartCartItemContext::SquadCount(*user);
    const int size = user->NumberOfStationKartSlots;
    // Clamped so that a squad larger than the number of places gives no free place rather than a
    // negative count.
    const int free = std::max(0, size - squad);
    // With five places and three squad karts, two slots are free: slots 0 and 1 are switched on
    // and later ones off. If only slot 0 exists, the next loop creates slot 1.
    for (int i = 0; i < _squadItems.Count(); ++i) _squadItems[i]->SetIsActive(i < free);
    for (int i = _squadItems.Count(); i < free; ++i) {
        auto slot = std::make_shared<SquadCardItemContext>(_filter, i, cardSettings);
        slot->SetIsActive(true);
        _squadItems.Add(slot);
    }
}

bool KartCardsContainerContext::IsPreviewed(const KartCartItemContext& card) const {
    return _previewedKart && card.KartId() == *_previewedKart;
}

// Returns a borrowed pointer that stays valid while _kartItems holds the card, or null when the
// kart has no card, for instance because its season has not started.
KartCartItemContext* KartCardsContainerContext::FindCard(Enumerators::KartId kartId) const {
    for (const auto& card : _kartItems)
        if (card->KartId() == kartId) return card.get();
    return nullptr;
}

void KartCardsContainerContext::UpdateItems() {
    // The redraw comes before the sort because the tiers depend on values that Update stores in
    // the card, such as its state and IsOpen.
    for (const auto& card : _kartItems) card->Update(IsPreviewed(*card));
    ReorderKartItems(_filter);
    ReorderItems(_filter);
}

void KartCardsContainerContext::UpdatePreview(Enumerators::KartId kartId) {
    // The former id is kept so that only two cards are redrawn: the one gaining the preview and
    // the one losing it.
    const std::optional<Enumerators::KartId> old = _previewedKart;
    _previewedKart = kartId;
    // Previewing the same kart again redraws nothing; in the squad view the arrows are still
    // recomputed, as the card's place may have changed.
    if (old && *old == kartId) {
        if (_filter.isFavourite) UpdateUISquadButtons();
        return;
    }
    // Stays null when the new kart has no card. _previewedKart still names that kart then, and
    // GetPreviewedCard falls back to the first card.
    _previewedCard = nullptr;
    for (const auto& card : _kartItems) {
        if (card->KartId() == kartId) {
            card->Update(true);
            _previewedCard = card.get();
        } else if (old && card->KartId() == *old) {
            card->Update(false);
        }
    }
}

KartCartItemContext* KartCardsContainerContext::GetPreviewedCard() const {
    if (_previewedCard) return _previewedCard;
    return _kartItems.Count() > 0 ? _kartItems[0].get() : nullptr;
}

// Looks the card up by id instead of using _previewedCard, so it does not fall back to the first
// card's state as GetPreviewedCard would.
KartCardStateId KartCardsContainerContext::GetPreviewedCardStateId() const {
    if (!_previewedKart) return KartCardStateId::CanBuy;
    if (KartCartItemContext* card = FindCard(*_previewedKart)) return card->GetKartCardStateId();
    Engine::Debug::LogWarning("KartCardsContainerContext: the previewed kart " +
                              std::string(Enumerators::EnumName(*_previewedKart)) + " has no card");
    return KartCardStateId::CanBuy;
}

void KartCardsContainerContext::UpdateUISquadButtons() {
    KartCartItemContext* card = _previewedCard;
    ::Model::User* user = CurrentUser();
    // The arrows apply only to a squad kart in the squad view; in every other case both are
    // disabled at the end.
    if (card && user && card->UserKartData().favourite && _filter.isFavourite) {
        const int n = card->Setup().Index;
        const int squad = static_cast<int>(user->KartsDataContainer().FavoriteKarts().size());
        // With a squad of three and five places, the card at 0 can only move right, the one at 1
        // both ways, and the one at 2 only left, since 2 + 1 reaches the squad size.
        SetDisableLeftArrow(n == 0);
        SetDisableRightArrow(_squadSlots >= n + 1 ? n + 1 >= squad : true);
        return;
    }
    SetDisableLeftArrow(true);
    SetDisableRightArrow(true);
}

// The arrows write the squad places straight into the records; the records are stored when the
// current-kart screen closes.
void KartCardsContainerContext::MoveInSquad(int diff) {
    KartCartItemContext* card = _previewedCard;
    ::Model::User* user = CurrentUser();
    if (!card || !user) {
        UpdateUISquadButtons();
        return;
    }
    // The index written by the last layout is used as a position in FavoriteKarts, so this relies
    // on the layout and that list having the same order.
    const int from = card->Setup().Index;
    const int to = from + diff;
    // A local copy of the list whose elements still point at the user's records: reordering it
    // touches only the copy, while writing favouriteIndex changes the records themselves.
    auto squad = user->KartsDataContainer().FavoriteKarts();
    const int count = static_cast<int>(squad.size());
    if (from >= 0 && from < count && to >= 0 && to < count && to < _squadSlots) {
        // Moving A right in A, B, C (from 0, to 1): the erase leaves B, C and the insert gives B,
        // A, C. B then gets place 0 and A place 1, while C already holds 2 and is skipped.
        auto moved = squad[static_cast<std::size_t>(from)];
        squad.erase(squad.begin() + from);
        squad.insert(squad.begin() + to, moved);
        for (int i = 0; i < count; ++i) {
            auto& record = squad[static_cast<std::size_t>(i)];
            if (record->favouriteIndex == i) continue;
            record->favouriteIndex = i;
            // Each changed kart is listed once, however often it moves; OnDestroy reads its final
            // place from the record.
            if (std::find(_favKartListToUpdate.begin(), _favKartListToUpdate.end(), record->id) == _favKartListToUpdate.end())
                _favKartListToUpdate.push_back(record->id);
        }
        // The records were written directly, so the new order is sorted and laid out here, which
        // also renews the indexes the arrows are computed from.
        ReorderKartItems(_filter);
        ReorderItems(_filter);
    }
    UpdateUISquadButtons();
}

// Builds a separate list of all cards and slot cards, inactive ones included, and leaves the bound
// list alone.
std::shared_ptr<KartCardsContainerContext::BaseList> KartCardsContainerContext::OrderBaseItems() const {
    auto list = std::make_shared<BaseList>();
    for (const auto& card : _kartItems) list->Add(card);
    for (const auto& slot : _squadItems) list->Add(slot);
    return list;
}

void KartCardsContainerContext::OnSelectedKartChanged(const ::Model::UserKartData& selected) {
    for (const auto& card : _kartItems) {
        if (card->KartId() == selected.id || !card->IsSelected()) continue;
        // Update sets this flag again from the card's view, so the kart's record has the last
        // word.
        card->SetIsSelected(false);
        card->Update(IsPreviewed(*card));
    }
}

// A bought kart without a card is ignored silently, unlike in UpdateCard, which logs it.
void KartCardsContainerContext::OnKartBought(Enumerators::KartId kartId) {
    if (KartCartItemContext* card = FindCard(kartId)) card->Update(IsPreviewed(*card));
}

void KartCardsContainerContext::UpdateCard(Enumerators::KartId kartId) {
    KartCartItemContext* card = FindCard(kartId);
    if (!card) {
        Engine::Debug::LogWarning("KartCardsContainerContext: no card for kart " + std::string(Enumerators::EnumName(kartId)));
        return;
    }
    card->Update(IsPreviewed(*card));
}

void KartCardsContainerContext::Unsubscribe() {
    // A logout replaces the mirror (and its events) with it; only a live one is left to unsubscribe.
    ::Model::User* user = CurrentUser();
    if (_subscribedUser && user == _subscribedUser) {
        user->KartsDataContainer().OnSelectedChanged.UnsubscribeOwner(this);
        user->KartsDataContainer().OnDataChanged.UnsubscribeOwner(this);
        user->GameResourceContainer().OnChanged.UnsubscribeOwner(this);
    }
    _subscribedUser = nullptr;
    CurrentKartActionButtonContext::OnKartBought.UnsubscribeOwner(this);
}

// The arrows' places are written once more through the command so that listeners hear of them.
// Only karts still in the squad are rewritten, at the place they hold now: a kart moved and then
// taken out of the squad must not be appended again.
void KartCardsContainerContext::OnDestroy() {
    ::Model::User* user = _subscribedUser == CurrentUser() ? _subscribedUser : nullptr;
    // The user is picked out above this call because Unsubscribe clears _subscribedUser. After a
    // change of user it is null and the stored moves are not replayed.
    Unsubscribe();
    if (!user) return;
    for (Enumerators::KartId id : _favKartListToUpdate) {
        ::Model::UserKartData* record = user->KartsDataContainer().Find(id);
        if (!record || !record->favourite || record->favouriteIndex < 0) continue;
        ::Model::Commands::UserCommands::KartFavouriteCommand(*user, id, true, record->favouriteIndex, false, false).Execute();
    }
    _favKartListToUpdate.clear();
}

}  // namespace Marvane::Contexts
