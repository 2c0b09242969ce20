#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "backend/dto/FunctionResults.h"
#include "menus/ShopItemData.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class CanvasGroup;
class ScrollRect;
}  // namespace Engine::UI
namespace Core::Managers {
class ShopManager;
}

namespace Marvane::Contexts {
class ShopCategoryContext;
class LootBoxCategoryContext;
class SmallShopItemForm;
}  // namespace Marvane::Contexts

namespace Marvane::Dialogs {

// The shop screen: the store's items as a horizontally scrolled row of sections, one per
// category where its first item stands and one per loot box, the daily deals of the player's
// personal store, all behind a loader until both halves are built. A newer store version rebuilds
// everything, different daily deals rebuild their section in its place.
class ShopDialogContext : public BaseDialogContext {
public:
    static constexpr const char* DefaultCategoryTemplate = "ShopCategory";
    static constexpr const char* DailyDealsCategoryTemplate = "ShopDailyDealsCategory";
    static constexpr const char* LootBoxCategoryTemplate = "ShopLootBoxCategory";
    static constexpr const char* BattlePassItemTemplate = "ShopBattlePassItem";

    // Editor data.
    Engine::Ref<Engine::UI::ScrollRect> scroll;
    Engine::UI::SpriteRef backGroundImg;
    Engine::Color backGroundClr = Engine::Color::White();
    std::string lootBoxCategoryTemplate = LootBoxCategoryTemplate;
    // The battle-pass tile's template; none yet, so its place stays empty.
    std::string battlePassTemplate;
    std::vector<std::pair<Enumerators::ShopCategory, std::string>> categoryTemplates = {
        {Enumerators::ShopCategory::DailyDeals, DailyDealsCategoryTemplate}};
    std::string defaultCategoryTemplate = DefaultCategoryTemplate;
    Engine::Ref<Engine::Transform> shopCategoryContainer;
    Engine::Ref<Engine::GameObject> loader;
    Engine::Ref<Engine::UI::CanvasGroup> canvasGroup;

    // In the tutorial: the small tile of the free daily bonus (or none) once the loader is gone.
    Engine::Event<Contexts::SmallShopItemForm*> OnFreeItemLoaded;
    Engine::Event<> OnStoreOpened;

    void Enable() override;
    void OnDestroy() override;

    bool IsLoaderShown() const { return _loaderShown; }
    // The category sections, in the order they were made.
    std::vector<Contexts::ShopCategoryContext*> Sections() const;
    Contexts::ShopCategoryContext* Section(Enumerators::ShopCategory category) const;
    std::vector<Contexts::LootBoxCategoryContext*> LootBoxSections() const;
    bool StoreItemsInited() const { return _storeItemsInited; }
    bool DailyDealsInited() const { return _dailyDealsInited; }
    // How often each half was built since the screen opened.
    int StoreItemsBuilds() const { return _storeItemsBuilds; }
    int DailyDealsBuilds() const { return _dailyDealsBuilds; }

protected:
    void InitImpl(DialogStatePtr state) override;

private:
    void LoadStoreItems();
    void OnGetStoreItemsHandler();
    void InitStoreItems();
    void LoadDailyDealsItems();
    void OnGetDailyDealsHandler();
    void InitDailyDealsItems();
    Contexts::ShopCategoryContext* TryCreateCategory(Enumerators::ShopCategory category);
    void ResetStoreItems();
    void ResetDailyDeals();
    void SetActiveLoader(bool on);
    void StartLoaderWait(float extraSeconds);
    void StopLoaderWait();
    Engine::Routine LoaderWait(float extraSeconds);
    Engine::Routine StartTutorialSection();
    void FindFreeItem();
    void Unsubscribe();
    // The custom data of a store item the shop shows; none (logged once per item) otherwise.
    std::optional<ShopAdditionalData> ReadItem(const GameBackend::StoreItem& item);
    std::optional<GameBackend::CatalogItem> BundleOf(const std::string& itemId);
    void LogOnce(const std::string& key, const std::string& message, bool error);

    Core::Managers::ShopManager* _shopManager = nullptr;
    std::vector<std::pair<Enumerators::ShopCategory, Engine::Ref<Contexts::ShopCategoryContext>>> _shopCategories;
    std::vector<Engine::Ref<Contexts::LootBoxCategoryContext>> _lootboxCategories;
    Engine::Ref<Engine::GameObject> _battlePass;
    std::optional<std::uint32_t> _storeVersion;
    std::optional<std::vector<GameBackend::StoreItem>> _storeItems;
    std::optional<DTO::PersonalizedStore> _dailyDeals;
    float _catalogHeight = 0;
    bool _storeItemsInited = false;
    bool _dailyDealsInited = false;
    bool _loaderShown = false;
    int _storeItemsBuilds = 0;
    int _dailyDealsBuilds = 0;
    Engine::EventToken _storeItemsToken = 0;
    Engine::EventToken _dailyDealsToken = 0;
    Engine::Ref<Engine::Component> _waitHost;
    Engine::RoutineHandle _loaderWait;
    std::set<std::string> _logged;
};

// The shop's loader popup: after 10 s still open it gives way to the no-response error.
class ShopLoaderDialogContext : public BaseDialogContext {
public:
    float _waitingTime = 10;
    std::string _message = "general_connection_error_no_response";

protected:
    void InitImpl(DialogStatePtr state) override;

private:
    Engine::Routine Wait();
};

}  // namespace Marvane::Dialogs
