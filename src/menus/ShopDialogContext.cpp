/*
 * Fills the shop dialog from two sources of the shop manager, the store items and the personal
 * daily deals. Both are loaded alike: subscribe, request, build at once from what the manager
 * already holds, and rebuild if the answer differs. The store comes first, because deals are shown
 * as tiles of store items, and each store build starts the loading of the deals. The flags
 * _storeItemsInited and _dailyDealsInited tie this to the loader coroutine, which keeps the
 * content hidden until both are set. A second, small dialog waits for a set time and then gives
 * way to an error popup.
 */
#include "menus/ShopDialogContext.h"

#include <algorithm>

#include "app/AppModel.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/ShopCategoryContext.h"
#include "menus/ShopItemContext.h"
#include "menus/ShopItemsCell.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/BattlePassOffer.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Dialogs {

namespace {

using Enumerators::ShopCategory;

bool TutorialRuns() {
    auto* tutorial = OptionalService<TutorialManager>();
    return tutorial != nullptr && tutorial->IsTutorial();
}

// Gives null while no static data is loaded; the tile data is then built with a null sprite.
Engine::UI::SpriteRef SpriteOf(Enumerators::ShopSpriteId id) {
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    return statics ? statics->ShopSettings().Get(id) : nullptr;
}

}  // namespace

void ShopDialogContext::InitImpl(DialogStatePtr) {
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    // Read before LoadStoreItems, which may build sections at once, and they take their height
    // from this value.
    if (auto* container = dynamic_cast<Engine::RectTransform*>(shopCategoryContainer.Get()))
        _catalogHeight = container->sizeDelta.y;
    LoadStoreItems();
    if (backGroundImg) BackGroundContext::onImageChanged.Raise(backGroundClr, backGroundImg);
    OnStoreOpened.Raise();
    // If the load above already built everything, both flags are set and the loader goes at the
    // end of the frame; otherwise it stays until the answers arrive.
    StartLoaderWait(0);
    StartCoroutine(StartTutorialSection());
}

Engine::Routine ShopDialogContext::StartTutorialSection() {
    // Waiting a frame puts the section change after InitImpl has finished. The tutorial is looked
    // up after the wait, so its state is the current one.
    co_await Engine::NextFrame();
    if (auto* tutorial = OptionalService<TutorialManager>(); tutorial && tutorial->IsTutorial())
        tutorial->ChangeTutorialSection(TutorialSectionType::Shop, TutorialStageState::Started);
}

void ShopDialogContext::Enable() {
    BaseDialogContext::Enable();
    auto* panels = OptionalService<ResourcePanelManager>();
    if (ResourcePanelContext* panel = panels ? panels->ResourcePanel() : nullptr) panel->Enable();
}

void ShopDialogContext::OnDestroy() {
    Unsubscribe();
    // The wait may run on the app model rather than on this dialog, and it uses this dialog's
    // members, so it has to be stopped explicitly.
    StopLoaderWait();
    BaseDialogContext::OnDestroy();
}

void ShopDialogContext::Unsubscribe() {
    // The registry lets go of the service first when the game quits.
    if (_shopManager != nullptr && OptionalService<Core::Managers::ShopManager>() == _shopManager) {
        if (_storeItemsToken) _shopManager->OnGetStoreItems.Unsubscribe(_storeItemsToken);
        if (_dailyDealsToken) _shopManager->OnGetDailyDeals.Unsubscribe(_dailyDealsToken);
    }
    _storeItemsToken = 0;
    _dailyDealsToken = 0;
}

void ShopDialogContext::LogOnce(const std::string& key, const std::string& message, bool error) {
    // insert reports false for a key already seen, so each key is logged once. The resets leave
    // _logged alone, so a rebuild of the same store does not repeat its messages.
    if (!_logged.insert(key).second) return;
    if (error)
        Engine::Debug::LogError(message);
    else
        Engine::Debug::LogWarning(message);
}

// Lists the sections in the order they were created and leaves out references that are empty. Loot
// box sections are kept in their own list and are not among them.
std::vector<Contexts::ShopCategoryContext*> ShopDialogContext::Sections() const {
    std::vector<Contexts::ShopCategoryContext*> sections;
    for (const auto& [category, section] : _shopCategories)
        if (section) sections.push_back(section.Get());
    return sections;
}

Contexts::ShopCategoryContext* ShopDialogContext::Section(ShopCategory category) const {
    for (const auto& [type, section] : _shopCategories)
        if (type == category) return section.Get();
    return nullptr;
}

std::vector<Contexts::LootBoxCategoryContext*> ShopDialogContext::LootBoxSections() const {
    std::vector<Contexts::LootBoxCategoryContext*> sections;
    for (const auto& section : _lootboxCategories)
        if (section) sections.push_back(section.Get());
    return sections;
}

// ---- store items --------------------------------------------------------------------------------

void ShopDialogContext::LoadStoreItems() {
    if (_shopManager == nullptr) return;
    if (_storeItemsToken) _shopManager->OnGetStoreItems.Unsubscribe(_storeItemsToken);
    Engine::Ref<ShopDialogContext> self(this);
    // Subscribed before the request, so an answer raised during GetStoreItems is not lost. The
    // handler holds a Ref and checks it before calling into the dialog.
    _storeItemsToken = _shopManager->OnGetStoreItems.Subscribe([self](const auto&) {
        if (ShopDialogContext* shop = self.Get()) shop->OnGetStoreItemsHandler();
    });
    _shopManager->GetStoreItems();
    // Items the manager already holds are shown without waiting. Their version is noted, so the
    // handler can tell whether a later answer brings anything new.
    if (const auto* items = _shopManager->StoreItems()) {
        _storeVersion = _shopManager->StoreVersion();
        _storeItems = *items;
        InitStoreItems();
    }
}

void ShopDialogContext::OnGetStoreItemsHandler() {
    // The handler takes one answer and then stops listening; LoadStoreItems subscribes again.
    if (_storeItemsToken) _shopManager->OnGetStoreItems.Unsubscribe(_storeItemsToken);
    _storeItemsToken = 0;
    // With version A built, an answer of version A leaves the tiles as they are, while version B
    // tears everything down before the build below. Without the teardown the new tiles would be
    // added beside the old ones.
    if (_shopManager->StoreVersion() == _storeVersion) {
        if (_storeItemsInited || _storeItems) return;
        // Nothing is on screen yet: a store without a version is still built rather than left
        // behind the loader.
        LogOnce("no version", "The store items came without a store version; the shop is built from them", false);
    } else {
        ResetStoreItems();
    }
    _storeVersion = _shopManager->StoreVersion();
    if (const auto* items = _shopManager->StoreItems()) _storeItems = *items;
    // Replaces the running wait by one that holds the loader a second longer after both flags are
    // set.
    StartLoaderWait(1);
    InitStoreItems();
}

// Decides whether a store item is shown. Items without custom data, with unreadable JSON, marked
// as hidden or outside the known categories give nullopt. Both the store build and the deals build
// read through here, so they skip the same items.
std::optional<ShopAdditionalData> ShopDialogContext::ReadItem(const GameBackend::StoreItem& item) {
    if (item.CustomData.empty()) return std::nullopt;
    ShopAdditionalData data;
    std::string error;
    if (!ShopAdditionalData::TryParse(item.CustomData, data, error)) {
        LogOnce("json " + item.ItemId, "json: " + item.CustomData + " /n exception: " + error, true);
        return std::nullopt;
    }
    if (data.isHideItem) return std::nullopt;
    // The category comes from parsed data and is checked as a number before any switch uses it: 0
    // and 7 are dropped, 1 to 6 pass.
    int category = static_cast<int>(data.shopCategory);
    if (category < 1 || category > 6) return std::nullopt;
    return data;
}

// Searches the bundles one by one and returns a copy of the first match. An absent bundle list and
// an unknown id both give nullopt, and the tile data is then built without a catalog item.
std::optional<GameBackend::CatalogItem> ShopDialogContext::BundleOf(const std::string& itemId) {
    const auto* bundles = _shopManager ? _shopManager->GetBundleItems() : nullptr;
    if (bundles == nullptr) return std::nullopt;
    for (const auto& bundle : *bundles)
        if (bundle.ItemId == itemId) return bundle;
    return std::nullopt;
}

void ShopDialogContext::InitStoreItems() {
    if (!_storeItems) {
        Engine::Debug::LogError("InitStoreItems failed. Store items == null");
        return;
    }
    ++_storeItemsBuilds;
    // Deals are added by InitDailyDealsItems, which appends, so entries left from an earlier build
    // would show up twice.
    if (Contexts::ShopCategoryContext* deals = Section(ShopCategory::DailyDeals)) deals->ClearItemData();
    for (const auto& item : *_storeItems) {
        std::optional<ShopAdditionalData> data = ReadItem(item);
        if (!data) continue;
        Engine::UI::SpriteRef sprite = SpriteOf(data->shopSpriteId);
        switch (data->shopCategory) {
            case ShopCategory::BattlePass:
                // The battle-pass tile keeps its place in the row once it has a template.
                if (!battlePassTemplate.empty() && shopCategoryContainer) {
                    if (Engine::GameObject* tile =
                            Engine::UI::ViewTemplates::Instantiate(battlePassTemplate, shopCategoryContainer.Get())) {
                        _battlePass = tile;
                        if (auto* pass = tile->GetComponent<Contexts::Shop::BattlePassShopItemContext>()) {
                            pass->Init(ShopItemData(*data, item, BundleOf(item.ItemId), sprite));
                            pass->SetHeight(_catalogHeight);
                        }
                    }
                }
                break;
            case ShopCategory::DailyDeals:
                // Only creates the section, which fixes its place in the row by the first deal in
                // the store list. Its tiles wait for the personal store, and further deals find
                // the same section again.
                TryCreateCategory(ShopCategory::DailyDeals);
                break;
            case ShopCategory::LootBox: {
                Engine::GameObject* go =
                    shopCategoryContainer
                        ? Engine::UI::ViewTemplates::Instantiate(lootBoxCategoryTemplate, shopCategoryContainer.Get())
                        : nullptr;
                auto* section = go ? go->GetComponent<Contexts::LootBoxCategoryContext>() : nullptr;
                if (section == nullptr) break;
                // Add must come before Init, because the loot box section builds its tile from the
                // stored data inside Init.
                section->Add(ShopItemData(*data, item, BundleOf(item.ItemId), sprite));
                section->Init(ShopCategory::LootBox, _catalogHeight);
                // Each loot box item has a section of its own. They are kept apart from
                // _shopCategories, so the loop below does not build them again and Section does
                // not find them.
                _lootboxCategories.emplace_back(section);
                break;
            }
            default:
                if (Contexts::ShopCategoryContext* section = TryCreateCategory(data->shopCategory))
                    section->Add(ShopItemData(*data, item, BundleOf(item.ItemId), sprite));
                break;
        }
    }
    // Runs after all items are sorted into sections, so each grid is made once from a full list.
    // The daily deals section holds no data yet and gets no grid here.
    for (const auto& [category, section] : _shopCategories)
        if (section) section->CreateShopItemsCell();
    // Set before the deals are loaded: if their answer arrives during that call, the handler must
    // see that the store is built, or it would only store the deals.
    _storeItemsInited = true;
    LoadDailyDealsItems();
    // Without a daily-deals section there is nothing to wait for.
    if (Section(ShopCategory::DailyDeals) == nullptr) InitDailyDealsItems();
}

// Keeps one section per category: a second coin item gets the section made for the first. Init
// runs here, so callers can add data and build the grid without setting sizes. The first entry of
// categoryTemplates for the category wins over the default template.
Contexts::ShopCategoryContext* ShopDialogContext::TryCreateCategory(ShopCategory category) {
    if (Contexts::ShopCategoryContext* existing = Section(category)) return existing;
    if (!shopCategoryContainer) return nullptr;
    std::string chosen = defaultCategoryTemplate;
    for (const auto& [type, name] : categoryTemplates) {
        if (type == category) {
            chosen = name;
            break;
        }
    }
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(chosen, shopCategoryContainer.Get());
    auto* section = go ? go->GetComponent<Contexts::ShopCategoryContext>() : nullptr;
    if (section == nullptr) return nullptr;
    section->Init(category, _catalogHeight);
    _shopCategories.emplace_back(category, section);
    return section;
}

// ---- daily deals --------------------------------------------------------------------------------

void ShopDialogContext::LoadDailyDealsItems() {
    if (_shopManager == nullptr) return;
    if (_dailyDealsToken) _shopManager->OnGetDailyDeals.Unsubscribe(_dailyDealsToken);
    Engine::Ref<ShopDialogContext> self(this);
    // Same order as for the store items: listen first, then request, then use what the manager
    // already has.
    _dailyDealsToken = _shopManager->OnGetDailyDeals.Subscribe([self](const auto&) {
        if (ShopDialogContext* shop = self.Get()) shop->OnGetDailyDealsHandler();
    });
    _shopManager->GetPersonalDailyDeals();
    if (const auto* deals = _shopManager->DailyDeals()) {
        _dailyDeals = *deals;
        InitDailyDealsItems();
    }
}

// Walks the store list rather than the deals, so tiles follow the store's order and carry its
// data. Needs _storeItems and a section without data. If the store sells A, B and C as deals and
// the personal store offers B and D, B gets a tile, A and C get none, and D is logged.
void ShopDialogContext::InitDailyDealsItems() {
    if (!_storeItems) return;
    const DTO::PersonalizedStore* deals = _shopManager ? _shopManager->DailyDeals() : nullptr;
    Contexts::ShopCategoryContext* section = Section(ShopCategory::DailyDeals);
    if (section == nullptr) {
        // A store that sells no daily deals has no section to wait for.
        LogOnce("no deals", "The store sells no daily deals; the shop shows none", false);
        _dailyDealsInited = true;
        return;
    }
    ++_dailyDealsBuilds;
    std::set<std::string> sold;
    for (const auto& item : *_storeItems) {
        std::optional<ShopAdditionalData> data = ReadItem(item);
        if (!data || data->shopCategory != ShopCategory::DailyDeals) continue;
        // Noted before the check of the personal store, so this set holds all deals the store can
        // sell, not just those offered today.
        sold.insert(item.ItemId);
        if (deals == nullptr || deals->ActualItems.count(item.ItemId) == 0) continue;
        section->Add(ShopItemData(*data, item, BundleOf(item.ItemId), SpriteOf(data->shopSpriteId)));
    }
    if (deals != nullptr) {
        for (const auto& [slot, actual] : deals->ActualItems) {
            if (sold.count(slot) == 0)
                LogOnce("slot " + slot, "The personal store offers " + slot + ", which the store does not sell", false);
        }
    }
    section->CreateShopItemsCell();
    // Set even when no deal matched, so an empty section does not hold the loader.
    _dailyDealsInited = true;
}

void ShopDialogContext::OnGetDailyDealsHandler() {
    if (_dailyDealsToken) _shopManager->OnGetDailyDeals.Unsubscribe(_dailyDealsToken);
    _dailyDealsToken = 0;
    const DTO::PersonalizedStore* current = _shopManager->DailyDeals();
    if (current == nullptr) return;
    // The answer equals the deals already taken over, so the tiles stay and the loader is not
    // shown again.
    if (_dailyDeals && *_dailyDeals == *current) return;
    // The store is not built yet, so the deals are only remembered; InitStoreItems loads and
    // places them when it runs.
    if (!_storeItemsInited) {
        _dailyDeals = *current;
        return;
    }
    Contexts::ShopCategoryContext* old = Section(ShopCategory::DailyDeals);
    if (old == nullptr) {
        // No section: nothing to rebuild (the store sells no deals).
        _dailyDeals = *current;
        InitDailyDealsItems();
        return;
    }
    // Read before the old section is destroyed. A new section is created anew in the container, so
    // one that stood at index 2 is moved back to index 2 and the row keeps its order.
    int position = old->transform()->GetSiblingIndex();
    ResetDailyDeals();
    // Must follow ResetDailyDeals, which clears this value.
    _dailyDeals = *current;
    StartLoaderWait(1);
    if (Contexts::ShopCategoryContext* section = TryCreateCategory(ShopCategory::DailyDeals)) {
        section->transform()->SetSiblingIndex(position);
    }
    InitDailyDealsItems();
}

// ---- resets and the loader ---------------------------------------------------------------------

void ShopDialogContext::ResetStoreItems() {
    SetActiveLoader(true);
    _storeItems.reset();
    _storeItemsInited = false;
    _dailyDealsInited = false;
    // The objects are destroyed before the lists are cleared, since the lists are how they are
    // reached. _dailyDeals is kept, so the next answer can still be compared with it.
    for (const auto& [category, section] : _shopCategories)
        if (section) Engine::Object::Destroy(section->gameObject());
    for (const auto& section : _lootboxCategories)
        if (section) Engine::Object::Destroy(section->gameObject());
    if (_battlePass) Engine::Object::Destroy(_battlePass.Get());
    _shopCategories.clear();
    _lootboxCategories.clear();
    _battlePass = nullptr;
}

// Removes only the deals section; the store items and other sections stay. Its entry has to go as
// well, or TryCreateCategory would look it up instead of making a new section.
void ShopDialogContext::ResetDailyDeals() {
    SetActiveLoader(true);
    _dailyDeals.reset();
    _dailyDealsInited = false;
    auto it = std::find_if(_shopCategories.begin(), _shopCategories.end(),
                           [](const auto& entry) { return entry.first == ShopCategory::DailyDeals; });
    if (it == _shopCategories.end()) return;
    if (it->second) Engine::Object::Destroy(it->second->gameObject());
    _shopCategories.erase(it);
}

void ShopDialogContext::SetActiveLoader(bool on) {
    _loaderShown = on;
    if (Engine::GameObject* go = loader.Get()) go->SetActive(on);
    // The content is made transparent and not interactable rather than inactive, so sections can
    // be built while the loader covers them.
    if (Engine::UI::CanvasGroup* group = canvasGroup.Get()) {
        group->alpha = on ? 0.0f : 1.0f;
        group->interactable = !on;
    }
}

void ShopDialogContext::StopLoaderWait() {
    // A coroutine is stopped on the component that started it, which is why _waitHost is
    // remembered. If that host is gone, only the handle is cleared.
    if (Engine::Component* host = _waitHost.Get(); host && _loaderWait.IsRunning()) host->StopCoroutine(_loaderWait);
    _loaderWait = {};
}

// Ends the former wait first, so only one runs and an older one cannot hide the loader early. The
// app model hosts the wait if there is one, otherwise the dialog itself.
void ShopDialogContext::StartLoaderWait(float extraSeconds) {
    StopLoaderWait();
    SetActiveLoader(true);
    Engine::Component* host = Model::AppModel::InstanceIfAny();
    if (host == nullptr) host = this;
    _waitHost = host;
    _loaderWait = host->StartCoroutine(LoaderWait(extraSeconds));
}

Engine::Routine ShopDialogContext::LoaderWait(float extraSeconds) {
    // The flags are read again at each check, so a reset during this wait prolongs it. Once it has
    // passed they are not read again; a later rebuild has to start a new wait, as both handlers
    // do.
    co_await Engine::WaitWhile([this] { return !_storeItemsInited || !_dailyDealsInited; });
    if (extraSeconds > 0) co_await Engine::WaitForSeconds(extraSeconds);
    co_await Engine::WaitForEndOfFrame();
    SetActiveLoader(false);
    // Done last, since the search goes through placed tiles and these exist only after both
    // builds.
    if (TutorialRuns()) FindFreeItem();
}

// Looks for the daily bonus tile among the placed small tiles, section by section, and stops at
// the first match. Sections without a grid are skipped.
void ShopDialogContext::FindFreeItem() {
    Contexts::SmallShopItemForm* found = nullptr;
    for (Contexts::ShopCategoryContext* section : Sections()) {
        Contexts::ShopItemsCell* grid = section->Grid();
        if (grid == nullptr) continue;
        for (const auto& placed : grid->Placed()) {
            auto* small = dynamic_cast<Contexts::SmallShopItemForm*>(placed.Get());
            Contexts::ShopItemContext* tile = small ? small->GetShopItemContext() : nullptr;
            if (tile && tile->ShopItemData().StoreItem.ItemId == Constants::ITEM_ID_DAILY_BONUS) {
                found = small;
                break;
            }
        }
        if (found) break;
    }
    // Raised even when nothing was found, so listeners must be ready for null.
    OnFreeItemLoaded.Raise(found);
}

// ---- the loader popup ---------------------------------------------------------------------------

void ShopLoaderDialogContext::InitImpl(DialogStatePtr) { StartCoroutine(Wait()); }

Engine::Routine ShopLoaderDialogContext::Wait() {
    co_await Engine::WaitForSeconds(_waitingTime);
    auto* popups = OptionalService<NotificationManager>();
    if (popups == nullptr) co_return;
    // Translated before CloseLast, because it calls a method of this dialog; after closing, only
    // local variables are used.
    std::string message = GetTranslation(_message);
    popups->CloseLast();
    popups->Open(DialogTypeId::ErrorDialog, std::make_shared<ErrorDialogState>(message));
}

}  // namespace Marvane::Dialogs
