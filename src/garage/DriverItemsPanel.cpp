/*
 * Fills a grid with one tile per suit in the static data and moves two marks over the tiles, focus
 * and selection. Init has to run first: it finds the data manager through which the player is
 * reached, builds the tiles and then listens to the player's wallet. A tile's own OnFocus event or
 * a call to FocusOn moves the focus, and SelectFocusedSuit turns that focus into the selection.
 * With no player the tiles still appear, but no choice is stored.
 */
#include "garage/DriverItemsPanel.h"

#include <stdexcept>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/DriverCustomizationItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts {

::Model::User* DriverItemsPanel::CurrentUser() const { return _dataManager ? _dataManager->CurrentUser() : nullptr; }

::Model::CustomizationSettingsContainer* DriverItemsPanel::Customization() const {
    ::Model::User* user = CurrentUser();
    return user ? &user->Customization() : nullptr;
}

const StaticDatas::Drivers::DriverStaticDataContainer* DriverItemsPanel::DriverData() const {
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    return statics ? &statics->DriverData() : nullptr;
}

const ::Model::StaticDatas::CustomizeDialogSettingsObject* DriverItemsPanel::CustomizeDialogData() const {
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    return statics ? &statics->CustomizeDialogData() : nullptr;
}

// Call it once per panel: FillSuits appends to _suits without emptying it. The data manager is
// looked up first because FillSuits already reads the player's owned and selected suits through
// it.
void DriverItemsPanel::Init() {
    _dataManager = OptionalService<DataManager>();
    FillSuits();
    SetActiveSuitsTab(true);
    if (::Model::User* user = CurrentUser()) {
        _subscribedUser = user;
        user->GameResourceContainer().OnChanged.Subscribe([this] { OnUserResourcesChangedHandler(); }, this);
    }
    _initialized = true;
}

void DriverItemsPanel::OnDestroy() {
    // The stored pointer is only compared until it proves to be the current player. After a logout
    // the old user is gone together with its events, so following the pointer would touch a dead
    // object.
    if (_initialized && _subscribedUser && CurrentUser() == _subscribedUser)
        _subscribedUser->GameResourceContainer().OnChanged.UnsubscribeOwner(this);
    _subscribedUser = nullptr;
    _suits.clear();
    _moves.clear();
}

// EvenNotEven alternates tile by tile. EachThree alternates in runs of three: tiles 0 to 2 give 0,
// tiles 3 to 5 give 1, and tile 6 gives (6 / 3) % 2 = 0 again.
int DriverItemsPanel::PickEvenOrOdd(int i) const {
    switch (backgroundStyleId) {
        case CardBackgroundStyleId::EvenNotEven: return i % 2;
        case CardBackgroundStyleId::EachThree: return (i / 3) % 2;
    }
    Engine::Debug::LogError("WRONG backgroundStyleId");
    throw std::out_of_range("backgroundStyleId");
}

void DriverItemsPanel::FillSuits() {
    const auto* drivers = DriverData();
    const auto* looks = CustomizeDialogData();
    ::Model::CustomizationSettingsContainer* customization = Customization();
    if (!drivers || !looks) return;
    int i = 0;
    for (const auto& record : drivers->suits) {
        // The index advances before the tile is created, so a tile that fails to instantiate
        // leaves the pattern of the later ones unchanged.
        const int style = PickEvenOrOdd(i++);
        const ::Model::UserDriverSuitData* owned = customization ? customization->Get(record.suit) : nullptr;
        Engine::GameObject* tile = Engine::UI::ViewTemplates::Instantiate(tileTemplate, suitContainer);
        if (!tile) continue;
        DriverCustomizationItemSettings settings;
        settings.price = looks->priceSprites;
        // A missing sprite set costs the tile only its pictures. With a single set loaded, style 1
        // fails the test 1 < 1, is logged, and the tile is still added.
        if (style < static_cast<int>(looks->generalSprites.size()))
            settings.sprites = looks->generalSprites[static_cast<std::size_t>(style)];
        else
            Engine::Debug::LogError("The customise-dialog settings hold no sprite set " + std::to_string(style));
        auto item = std::make_shared<DriverSuitItem>(tile, settings);
        _suits.push_back(item);
        item->Init(record);
        item->InitGrayscale(grayscaleMaterial);
        item->OnFocus.Subscribe([this](DriverSuitItem* focused) { FocusOn(focused); }, this);
        item->SetPrice(record.price);
        if (owned) item->SetBought(owned->bought);
    }
    DriverSuitItem* selected = nullptr;
    if (customization)
        for (const auto& tile : _suits)
            if (tile->Type() == customization->SelectedSettings.suit) {
                selected = tile.get();
                break;
            }
    // Falls back to the first tile when there is no player or the stored suit has no tile.
    if (!selected && !_suits.empty()) selected = _suits.front().get();
    if (selected) FocusOn(selected);
    // Makes the focused tile the selected one as well. After the fallback above this also writes
    // the first tile's suit into the player's settings.
    SelectFocusedSuit();
}

void DriverItemsPanel::SetActiveSuitsTab(bool state) {
    if (suitTab) suitTab->SetActive(state);
}

DriverSuitItem* DriverItemsPanel::GetFocusedSuit() const {
    for (const auto& tile : _suits)
        if (tile->IsFocused()) return tile.get();
    return nullptr;
}

DriverMoveItem* DriverItemsPanel::GetFocusedMove() const {
    for (const auto& tile : _moves)
        if (tile->IsFocused()) return tile.get();
    return nullptr;
}

// A null item, or one that is not in the list, clears the focus everywhere, and the event is still
// raised with that pointer.
void DriverItemsPanel::FocusOn(DriverSuitItem* item) {
    for (const auto& tile : _suits) tile->SetFocused(tile.get() == item);
    OnSuitFocused.Raise(item);
}

// A suit without a tile leaves the focus where it was and raises no event.
void DriverItemsPanel::FocusOn(Enumerators::DriverSuit suit) {
    for (const auto& tile : _suits)
        if (tile->Type() == suit) {
            FocusOn(tile.get());
            return;
        }
}

// Does nothing while no tile is focused. The event is raised again although the focus has not
// moved, so listeners also hear of a changed selection.
void DriverItemsPanel::SelectFocusedSuit() {
    DriverSuitItem* focused = GetFocusedSuit();
    if (!focused) return;
    for (const auto& tile : _suits) tile->SetSelected(tile.get() == focused);
    if (::Model::CustomizationSettingsContainer* customization = Customization())
        customization->SelectedSettings.suit = focused->Type();
    OnSuitFocused.Raise(focused);
}

void DriverItemsPanel::SentDataToServer() {
    if (::Model::CustomizationSettingsContainer* customization = Customization()) customization->SendToServer();
}

void DriverItemsPanel::OnUserResourcesChangedHandler() {
    for (const auto& tile : _suits) tile->UpdateAvailability();
}

}  // namespace Marvane::Contexts
