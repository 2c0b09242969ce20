/*
 * Keeps the program's services in a table that maps each exact type to a slot in an
 * insertion-ordered list. ServiceLocator::Init fills it, with scene components through Add and
 * newly built services through AddOwned, then initialises them in that order and raises
 * Initialized. Lookups go through Find, which hides scene components that have been destroyed.
 * Dispose raises Disposing while the services can still be looked up, disposes them and finally
 * deletes the registry.
 */
#include "app/ServiceLocator.h"

#include <sstream>

#include "app/AssetsManager.h"
#include "app/DataManager.h"
#include "app/FadeManager.h"
#include "app/LocalizationManager.h"
#include "app/QualityManager.h"
#include "app/SceneManager.h"
#include "app/VibrationManager.h"
#include "app/WzRandom.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/PopUpManager.h"
#include "app/sound/SoundManager.h"
#include "backend/CatalogDriverDataManager.h"
#include "backend/CatalogKartsDataManager.h"
#include "backend/DeviceManager.h"
#include "backend/GameConfigManager.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/UserAuthenticationManager.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/BattleNotificationManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/SupportDeskManager.h"
#include "netsession/DisconnectManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Find.h"
#include "progression/AchievementManager.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsManager.h"
#include "progression/LobbyPopupManager.h"
#include "progression/PerksManager.h"
#include "progression/QuestManager.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AttributionManager.h"
#include "telemetry/LocalNotificationsManager.h"
#include "telemetry/PushMessagingController.h"

namespace Marvane {

ServiceLocatorBase::ServiceLocatorBase() { Engine::Debug::Log("<color=orange>Service Locator Instance created!</color>"); }

ServiceLocatorBase::~ServiceLocatorBase() = default;

std::string ServiceLocatorBase::DescribeService(IService* service) {
    // typeid on the dereferenced pointer gives the dynamic type, so the error thrown by Add names
    // the real class. The pointer must not be null; Add has turned null away before it calls this.
    std::ostringstream text;
    text << typeid(*service).name() << "@" << static_cast<const void*>(service);
    return text.str();
}

bool ServiceLocatorBase::Entry::IsGone() const {
    // Services that are not engine objects have no life record to consult. For a scene component,
    // an expired record and one marked not alive both count as gone, and the raw service pointer
    // must not be used from then on.
    if (!isSceneObject) return false;
    auto life = sceneLife.lock();
    return !life || !life->alive;
}

void ServiceLocatorBase::AddEntry(std::type_index type, std::string name, IService* service) {
    // Checked before either container changes, so a duplicate throws and leaves the table as it
    // was.
    if (_byType.count(type) != 0) throw std::logic_error("Service " + name + " is already registered!");
    Entry entry{type, std::move(name), service, false, {}};
    // The life record is held weakly: the registry can notice that a scene destroyed the component
    // without keeping the record alive itself.
    if (auto* object = dynamic_cast<Engine::Object*>(service)) {
        entry.isSceneObject = true;
        entry.sceneLife = object->Life();
    }
    // The size before the push is the index the new entry is about to get: 0 for the first
    // service, 1 for the second. Entries are only appended, so stored indices stay valid; removing
    // or reordering entries would break them.
    _byType.emplace(type, _order.size());
    _order.push_back(std::move(entry));
}

IService* ServiceLocatorBase::Find(std::type_index type, bool& registered) const {
    auto it = _byType.find(type);
    // Separates the two null results: false means the type was never added, true with a null
    // return means its scene component is gone. Get throws only in the first case.
    registered = it != _byType.end();
    if (!registered) return nullptr;
    const Entry& entry = _order[it->second];
    return entry.IsGone() ? nullptr : entry.service;
}

void ServiceLocatorBase::InitServices() {
    // Walk a copy: a service's Init may not add services, but must not invalidate the walk either.
    auto order = _order;
    for (auto& entry : order) {
        entry.service->Init();
        Engine::Debug::Log("Service initialised: " + entry.name);
    }
}

void ServiceLocatorBase::DisposeServices() {
    // Copied for the same reason as in InitServices. The copies share the life records, so a
    // component destroyed during an earlier service's Dispose is still seen as gone when its turn
    // comes.
    auto order = _order;
    for (auto& entry : order) {
        if (entry.IsGone()) continue;  // a scene component its scene destroyed first
        entry.service->Dispose();
        Engine::Debug::Log("Service disposed: " + entry.name);
    }
}

void ServiceLocatorBase::Dispose() { DisposeServices(); }

std::vector<std::string> ServiceLocatorBase::RegisteredNames() const {
    std::vector<std::string> names;
    for (auto& e : _order) names.push_back(e.name);
    return names;
}

ServiceLocator* ServiceLocator::Instance() {
    // Once Dispose has emptied _instance, another call here makes a new registry without services.
    // Code that must not create one uses Exists, Get or TryGet.
    if (!_instance) _instance.reset(new ServiceLocator());
    return _instance.get();
}

bool ServiceLocator::Exists() { return _instance != nullptr; }

std::unique_ptr<ServiceLocator> ServiceLocator::Exchange(std::unique_ptr<ServiceLocator> registry) {
    // After the swap the parameter holds the previous registry, which passes to the caller.
    // Discarding the result deletes that registry without running DisposeServices on it.
    std::swap(registry, _instance);
    return registry;
}

Engine::Event<>& ServiceLocator::Initialized() {
    // Never destroyed: static data records unsubscribe from it while the process exits.
    static auto* e = new Engine::Event<>();
    return *e;
}

Engine::Event<>& ServiceLocator::Disposing() {
    // Never destroyed: static data records unsubscribe from it while the process exits.
    static auto* e = new Engine::Event<>();
    return *e;
}

namespace {
template <typename T>
T* FromScene() {
    // If this yields null, Add logs an error and the type stays unregistered, so a later Get for
    // it throws.
    return Engine::FindObjectOfType<T>(true);
}
}  // namespace

void ServiceLocator::Init() {
    ServiceLocator* registry = Instance();
    // Constructors run here, in this order, before any Init.
    registry->Add<AssetsManager>(FromScene<AssetsManager>());
    registry->Add<NetworkManager>(FromScene<NetworkManager>());
    registry->Add<DataManager>(FromScene<DataManager>());
    // AddOwned makes the registry the owner, so these services live until it is deleted. The scene
    // components are added as raw pointers and stay with their scene.
    registry->AddOwned(std::make_unique<LocalizationManager>());
    registry->Add<SoundManager>(FromScene<SoundManager>());
    registry->AddOwned(std::make_unique<QualityManager>());
    registry->AddOwned(std::make_unique<VibrationManager>());
    registry->AddOwned(std::make_unique<SceneManager>());
    registry->AddOwned(std::make_unique<Dialogs::DialogManager>());
    registry->AddOwned(std::make_unique<::UI::BattleNotification::BattleNotificationManager>());
    registry->AddOwned(std::make_unique<GameplayManager>());
    registry->AddOwned(std::make_unique<DisconnectManager>());
    registry->AddOwned(std::make_unique<KartManager>());
    registry->AddOwned(std::make_unique<PopUpManager>());
    registry->AddOwned(std::make_unique<Tools::WzRandom>());
    registry->AddOwned(std::make_unique<DeviceManager>());
    registry->AddOwned(std::make_unique<ResourcePanelManager>());
    registry->AddOwned(std::make_unique<Core::Managers::ShopManager>());
    registry->AddOwned(std::make_unique<UserAuthenticationManager>());
    registry->AddOwned(std::make_unique<TitleDataManager>());
    registry->AddOwned(std::make_unique<PerksManager>());
    registry->AddOwned(std::make_unique<CalendarEventsManager>());
    registry->AddOwned(std::make_unique<Core::Managers::GameConfigManager>());
    registry->AddOwned(std::make_unique<Core::Managers::FadeManager>());
    registry->AddOwned(std::make_unique<DailyRewardsManager>());
    registry->AddOwned(std::make_unique<NotificationManager>());
    registry->AddOwned(std::make_unique<TutorialManager>());
    registry->AddOwned(std::make_unique<QuestManager>());
    registry->AddOwned(std::make_unique<AchievementManager>());
    registry->AddOwned(std::make_unique<LobbyPopupManager>());
    registry->AddOwned(std::make_unique<Core::Managers::CatalogKartsDataManager>());
    registry->AddOwned(std::make_unique<Core::Managers::CatalogDriverDataManager>());
    registry->AddOwned(std::make_unique<PushMessagingController>());
    registry->AddOwned(std::make_unique<LocalNotificationsManager>());
    registry->AddOwned(std::make_unique<SupportDeskManager>());
    registry->AddOwned(std::make_unique<AttributionManager>());
    registry->AddOwned(std::make_unique<AnalyticsManager>());

    // Registration is complete before the first Init, so an Init can look up services that come
    // later in the list, but those are not initialised yet. SceneManager, for one, is initialised
    // after AssetsManager but before GameplayManager and FadeManager.
    registry->InitServices();
    registry->_initialized = true;
    // Raised last, so subscribers find every registered service initialised.
    Initialized().Raise();
}

void ServiceLocator::Dispose() {
    Engine::Debug::Log("<color=orange>Service Locator disposed</color>");
    // Raised before any service is disposed, so subscribers can still use the services while they
    // let go of them.
    Disposing().Raise();
    // _instance is still set here, so a service can reach the others through Get during its
    // Dispose, though those registered before it are already disposed.
    DisposeServices();
    // Dropping the instance deletes this object: nothing may touch members after it.
    std::unique_ptr<ServiceLocator> self = std::move(_instance);
}

}  // namespace Marvane
