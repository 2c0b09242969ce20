/*
 * Answers what the daily trophy road offers and carries out claims against the backend. Thresholds
 * come from the shop catalogue, while score and claims are read from the current user's record on
 * demand, so neither is cached here; only the flag for a finished road is stored. Init hooks login
 * and logout, and login in turn subscribes to the record and to the manager's own claim event. A
 * successful claim first calls the caller's callback and then raises that event, whose handlers
 * credit currencies, refresh the flag and report analytics. A failed claim ends in the error
 * dialog unless the session was lost.
 */
#include "progression/DailyRewardsManager.h"

#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "backend/ContentConverter.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "platform/engine/Log.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

namespace {

constexpr const char kCatalogVersion[] = "PROD1";
constexpr const char kClaimErrorKey[] = "popup_general_claim_error";

// Gives LoadClaimedLootboxes something to refer to when there is no record. It is static because a
// reference to a local map would dangle.
const std::map<std::string, bool>& NoClaims() {
    static const std::map<std::string, bool> none;
    return none;
}

}  // namespace

DailyRewardsManager::DailyRewardsManager() = default;

// Dispose may therefore run twice, once by an explicit call and once here. The second run finds
// _authentication null and skips the login and logout events.
DailyRewardsManager::~DailyRewardsManager() { Dispose(); }

void DailyRewardsManager::Init() {
    _dataManager = OptionalService<DataManager>();
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _authentication = OptionalService<UserAuthenticationManager>();
    // A zero token means not yet subscribed, so a repeated Init does not hook login and logout a
    // second time.
    if (_authentication && _loginToken == 0) {
        _loginToken = _authentication->OnLoginSucceded.Subscribe([this] { OnLoginSucceded(); }, this);
        _logoutToken = _authentication->OnLogout.Subscribe([this] { Unsubscribe(); }, this);
    }
}

void DailyRewardsManager::Dispose() {
    Unsubscribe();
    if (_authentication) {
        _authentication->OnLoginSucceded.Unsubscribe(_loginToken);
        _authentication->OnLogout.Unsubscribe(_logoutToken);
    }
    _loginToken = _logoutToken = 0;
    _authentication = nullptr;
}

const ::Model::StaticDatas::DailyRewardItemSettingObject* DailyRewardsManager::Settings() const {
    auto* data = _dataManager ? _dataManager->StaticData() : nullptr;
    return data ? &data->DailyRewardsData() : nullptr;
}

const ::Model::TrophiesRewards* DailyRewardsManager::Record() const {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // The pointer leads into the current user object, so it is fetched anew for each query and
    // must not be kept across a change of user. The same holds for the map LoadClaimedLootboxes
    // returns.
    return user ? &user->DailyRewards().UserDailyRewardsData : nullptr;
}

std::int32_t DailyRewardsManager::LoadScore() const {
    const auto* record = Record();
    return record ? record->Count : 0;
}

const std::map<std::string, bool>& DailyRewardsManager::LoadClaimedLootboxes() const {
    const auto* record = Record();
    return record ? record->ClaimedItems : NoClaims();
}

int DailyRewardsManager::GetRequiredTrophies(const std::string& storeItemId) const {
    const GameBackend::CatalogItem* item = _shopManager ? _shopManager->GetCatalogItem(storeItemId) : nullptr;
    if (item == nullptr || item->CustomData.empty()) return 0;
    // With exceptions turned off, malformed text gives a discarded value that is not an object,
    // and the result is 0. A RequiredTrophies of 30 gives 30, while the string "30" or the number
    // 30.5 fails the integer test and gives 0.
    auto json = JsonRecords::Json::parse(item->CustomData, nullptr, false);
    if (!json.is_object()) return 0;
    auto it = json.find("RequiredTrophies");
    return it != json.end() && it->is_number_integer() ? it->get<int>() : 0;
}

int DailyRewardsManager::GetFirstContainerTrophies() const {
    const auto* settings = Settings();
    // The front container is taken as the first on the road without comparing thresholds, so this
    // relies on the order of the settings.
    if (!settings || settings->dailyRewardContainers.empty()) return 0;
    return GetRequiredTrophies(settings->dailyRewardContainers.front().storeItemName);
}

bool DailyRewardsManager::HasUnclaimedRewards() const {
    if (!BackendSession::IsSignedIn() || !_shopManager || _shopManager->IsNullOrEmptyCatalogItems()) return false;
    const auto* settings = Settings();
    if (!settings) return false;
    const int score = LoadScore();
    const auto& claimed = LoadClaimedLootboxes();
    for (const auto& container : settings->dailyRewardContainers) {
        // A key's presence marks a claim; its bool is not read. The threshold is inclusive: with a
        // score of 30 and thresholds 10, 30 and 50, the first two are within reach, so if only 10
        // is claimed the answer is true because of 30. A container without a threshold counts as 0
        // and is within reach from the start.
        if (claimed.count(container.storeItemName) == 0 && GetRequiredTrophies(container.storeItemName) <= score)
            return true;
    }
    return false;
}

// Only the road's own containers count: a stale key in the record (a container taken off the
// road) must not make the road look finished.
void DailyRewardsManager::UpdateIsAllRewardsClaimed() {
    const auto* settings = Settings();
    const auto& claimed = LoadClaimedLootboxes();
    std::size_t count = 0;
    std::size_t claimedCount = 0;
    if (settings) {
        count = settings->dailyRewardContainers.size();
        for (const auto& container : settings->dailyRewardContainers)
            if (claimed.count(container.storeItemName) != 0) ++claimedCount;
    }
    // With three containers and two of them claimed, 2 >= 3 is false. Without settings or
    // containers both counts are 0, and the flag becomes true.
    _isAllRewardsClaimed = claimedCount >= count;
    Engine::Debug::Log(std::string("UpdateIsAllRewardsClaimed. IsAllClaimed: ") +
                       (_isAllRewardsClaimed ? "True" : "False"));
}

void DailyRewardsManager::OnLoginSucceded() {
    // Clears earlier subscriptions first, since a login can follow another without a logout
    // between them. Otherwise the claim handler would run twice and credit the currencies twice.
    Unsubscribe();
    Subscribe();
}

void DailyRewardsManager::Subscribe() {
    if (::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr) {
        _recordToken =
            user->DailyRewards().OnDailyRewardsUpdated.Subscribe([this](const ::Model::TrophiesRewards&) {
                UpdateIsAllRewardsClaimed();
            }, this);
        // Remembers whose event issued _recordToken, because the token means nothing to another
        // user's event.
        _subscribedUser = user;
    }
    _claimedToken = OnClaimedReward.Subscribe(
        [this](const GameBackend::CatalogItem* item, int, const Contents& contents) {
            OnClaimedRewardHandler(item, contents);
        },
        this);
    // The analytics service comes last in the registry, so it is looked up at sign-in.
    if (auto* analytics = OptionalService<AnalyticsManager>()) {
        // The lambda holds a raw pointer to the analytics service, so this subscription must not
        // outlive that service; Unsubscribe drops it at logout and in Dispose.
        _analyticsToken = OnClaimedReward.Subscribe(
            [analytics](const GameBackend::CatalogItem* item, int trophies, const Contents& contents) {
                analytics->DailyRewardClaimed(item, trophies, contents);
            },
            this);
    }
}

void DailyRewardsManager::Unsubscribe() {
    // A user replaced since took its event with it.
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data ? data->CurrentUser() : nullptr;
    // The stored address is only compared, never dereferenced, because the old user may already be
    // gone.
    if (user && user == _subscribedUser) user->DailyRewards().OnDailyRewardsUpdated.Unsubscribe(_recordToken);
    OnClaimedReward.Unsubscribe(_claimedToken);
    OnClaimedReward.Unsubscribe(_analyticsToken);
    _recordToken = _claimedToken = _analyticsToken = 0;
    _subscribedUser = nullptr;
}

void DailyRewardsManager::ClaimReward(const std::string& itemId, int limitPoints,
                                      std::function<void(const Contents&)> onContent) {
    DTO::PurchaseItemRequest request;
    request.ItemId = itemId;
    request.CatalogVersion = std::string(kCatalogVersion);
    // The answer can arrive after this manager is destroyed. _alive goes with it, so the weak copy
    // expires and both callbacks stop before they touch a member. Dispose alone does not expire
    // it, so an answer after Dispose is still handled.
    std::weak_ptr<int> alive = _alive;
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, request, itemId, limitPoints, onContent] {
        BackendDirectAPI::GrantItemForTrophies(
            request,
            [this, alive, itemId, limitPoints, onContent](const DTO::PurchaseItemResult& result) {
                if (alive.expired()) return;
                Engine::Debug::Log("GrantItemForTrophies: " + JsonRecords::Write(result).dump());
                const GameBackend::CatalogItem* item = _shopManager ? _shopManager->GetCatalogItem(itemId) : nullptr;
                Contents contents = ContentConverter::GetContentFor(&result, item);
                // The caller gets the contents before the event is raised, so the currencies are
                // not yet credited by this claim when onContent runs. The item may be null here,
                // and listeners have to allow for that.
                if (onContent) onContent(contents);
                OnClaimedReward.Raise(item, limitPoints, contents);
            },
            [this, alive](const BackendError& error) {
                if (!alive.expired()) OnClaimError(error);
            });
    });
}

void DailyRewardsManager::OnClaimedRewardHandler(const GameBackend::CatalogItem* item, const Contents& contents) {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user) {
        // Currencies are credited at once so the resource bar is right before the next refresh;
        // everything else arrives with it.
        for (const auto& entry : contents) {
            // Contents of 100 Coins and one lootbox add 100 SoftCurrency and skip the lootbox;
            // Keys go to HardCurrency. Crediting the rest here as well would count it twice once
            // the refresh brings it.
            if (entry.type != Enumerators::StoreItemContentType::Coins &&
                entry.type != Enumerators::StoreItemContentType::Keys)
                continue;
            auto resource = entry.type == Enumerators::StoreItemContentType::Coins
                                ? Enumerators::GameResourceId::SoftCurrency
                                : Enumerators::GameResourceId::HardCurrency;
            ::Model::Commands::UserCommands::AddCurrencyUserCommand(*user, resource, entry.quantity,
                                                                    item ? item->ItemId : std::string(),
                                                                    Enumerators::AnalyticsSource::DailyRewardClaimed)
                .Execute();
        }
    }
    UpdateIsAllRewardsClaimed();
}

void DailyRewardsManager::OnClaimError(const BackendError& error) {
    Engine::Debug::LogError(error.ErrorMessage);
    // A lost session is dealt with by the app model, so the claim error is not shown on top of it.
    if (auto* root = Model::AppModel::InstanceIfAny(); root && root->CheckLostSession(error)) return;
    auto* notifications = OptionalService<NotificationManager>();
    if (!notifications) return;
    auto* localization = OptionalService<LocalizationManager>();
    std::string message = localization ? localization->GetTranslation(kClaimErrorKey) : LocalizationManager::DEFAULT_STRING;
    notifications->Open(Dialogs::DialogTypeId::ErrorDialog,
                        std::make_shared<Dialogs::ErrorDialogState>(message,
                                                                    [] {
                                                                        auto* dialogs =
                                                                            OptionalService<Dialogs::DialogManager>();
                                                                        if (!dialogs) return;
                                                                        // Everything is closed before the lobby opens; in
                                                                        // the reverse order CloseAll would take the lobby
                                                                        // down too.
                                                                        dialogs->CloseAll();
                                                                        dialogs->Open(Dialogs::DialogTypeId::LobbyDialog);
                                                                    }),
                        true);
}

}  // namespace Marvane
