/*
 * Keeps the menu's currency bar in step with the wallet, the dialog stack and the sign-in state,
 * and launches flying reward icons. Awake looks up the services, subscribes to their events and
 * copies the current balances. Afterwards wallet events refresh the numbers through setters that
 * notify the bound views, dialog changes decide the back button, and logout and login drop and
 * renew the wallet subscription. The flying overloads each build an item and hand it to Launch,
 * which fills in its positions and starts the animator. OnDestroy unsubscribes only from services
 * that are still registered.
 */
#include "app/dialogs/ResourcePanelContext.h"

#include <algorithm>
#include <memory>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Marvane {

using Dialogs::DialogTypeId;
using Enumerators::GameResourceId;
using Widgets::CurrencyFlyingItemData;
using Widgets::ResourceFlyingItemData;

namespace {

// Drops z. A null transform gives (0, 0), so callers may pass a missing grandparent or target
// without checking it first.
Engine::Vector2 WorldXY(const Engine::Transform* t) {
    if (!t) return Engine::Vector2::Zero();
    Engine::Vector3 p = t->position();
    return {p.x, p.y};
}

// The lobby screen open on the dialogs canvas (an instance of the "LobbyDialog" template).
Engine::GameObject* FindLobby() { return Engine::GameObject::Find("DialogsCanvas/SafeArea/LobbyDialog(Clone)"); }

// Paths are looked up from the lobby object, so renaming an object in that hierarchy silently
// moves the sender's start to the fallback position. Null means that the sender has no button in
// the lobby.
const char* LobbyChildOf(ResourcePanelContext::SenderType sender) {
    using S = ResourcePanelContext::SenderType;
    switch (sender) {
        case S::Store: return "ShopButton/Image";
        case S::DailyReward: return "LeaderboardsGroup/DailyReawardsButton/Image";
        case S::DailyQuest: return "LeaderboardsGroup/DailyQuestButton/Image";
        case S::Achievements: return "LeaderboardsGroup/AchievementsButton/Image";
        case S::LevelUp: return "PlayerProgressContext/PlayerProgress/XPImage";
        case S::None: break;
    }
    return nullptr;
}

}  // namespace

void ResourcePanelContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    // Views find these properties by string, for example "BackButtonEnable" in ResourcePanelViews,
    // so a renamed entry compiles but leaves its binding unconnected at run time.
    t.Add("SoftCurrency", this, &ResourcePanelContext::SoftCurrency);
    t.Add("HardCurrency", this, &ResourcePanelContext::HardCurrency);
    t.Add("BackButtonEnable", this, &ResourcePanelContext::BackButtonEnable);
    t.Add("SettingsButtonEnable", this, &ResourcePanelContext::SettingsButtonEnable);
    t.Add("IsInteractableButtons", this, &ResourcePanelContext::IsInteractableButtons);
}

// As in the other setters, the field is stored before the notification, because a listener reads
// the new value back through the getter.
void ResourcePanelContext::SetSoftCurrency(int value) {
    _softCurrency = value;
    OnPropertyChanged(this, &ResourcePanelContext::SoftCurrency);
}
void ResourcePanelContext::SetHardCurrency(int value) {
    _hardCurrency = value;
    OnPropertyChanged(this, &ResourcePanelContext::HardCurrency);
}
void ResourcePanelContext::SetBackButtonEnable(bool value) {
    _backButtonEnable = value;
    OnPropertyChanged(this, &ResourcePanelContext::BackButtonEnable);
}
void ResourcePanelContext::SetSettingsButtonEnable(bool value) {
    _settingsButtonEnable = value;
    OnPropertyChanged(this, &ResourcePanelContext::SettingsButtonEnable);
}
void ResourcePanelContext::SetIsInteractableButtons(bool value) {
    _isInteractableButtons = value;
    OnPropertyChanged(this, &ResourcePanelContext::IsInteractableButtons);
}

// Services missing from a partial registry (tool scenes, tests of one screen) are skipped.
void ResourcePanelContext::Awake() {
    _dataManager = OptionalService<DataManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    _authManager = OptionalService<UserAuthenticationManager>();

    // The callbacks capture a Ref instead of a raw this and test it on every call, so an event
    // that arrives after the panel has gone does nothing.
    Engine::Ref<ResourcePanelContext> self(this);
    if (_dialogManager)
        _dialogsToken = _dialogManager->OnChanged.Subscribe([self] {
            if (ResourcePanelContext* panel = self.Get()) panel->OnDialogsChanged();
        });
    _animator = GetComponent<Widgets::FlyingResourceElementAnimator>();
    if (_authManager) {
        _logoutToken = _authManager->OnLogout.Subscribe([self] {
            if (ResourcePanelContext* panel = self.Get()) panel->OnLogout();
        });
        _loginToken = _authManager->OnLoginSucceded.Subscribe([self] {
            if (ResourcePanelContext* panel = self.Get()) panel->OnLogin();
        });
    }
    // A player may already be signed in when the bar wakes, so the wallet is tried here as well as
    // on login. Without a current user both calls return early and the balances stay 0.
    SubscribeWallet();
    OnUserGameResourcesChanged();
}

void ResourcePanelContext::OnDestroy() {
    // At shutdown the registry may have disposed the services first; their events died with them.
    if (_authManager && OptionalService<UserAuthenticationManager>() == _authManager) {
        // The condition compares the registered service with the stored pointer before following
        // it, so a service that was disposed of or replaced is not touched through a stale
        // pointer.
        _authManager->OnLogout.Unsubscribe(_logoutToken);
        _authManager->OnLoginSucceded.Unsubscribe(_loginToken);
    }
    if (_dialogManager && OptionalService<Dialogs::DialogManager>() == _dialogManager)
        _dialogManager->OnChanged.Unsubscribe(_dialogsToken);
    _logoutToken = _loginToken = _dialogsToken = 0;
    UnsubscribeWallet();
}

// Dropping the previous subscription first keeps the panel at one wallet subscription, even when a
// login arrives without a logout before it.
void ResourcePanelContext::SubscribeWallet() {
    UnsubscribeWallet();
    if (!_dataManager || !_dataManager->CurrentUser()) return;
    _wallet = &_dataManager->CurrentUser()->GameResourceContainer();
    Engine::Ref<ResourcePanelContext> self(this);
    _walletToken = _wallet->OnChanged.Subscribe([self] {
        if (ResourcePanelContext* panel = self.Get()) panel->OnUserGameResourcesChanged();
    });
}

// The wallet lives in the current player mirror; a mirror replaced without a sign-out notice
// took its event (and our subscription) with it, so only the current one is touched.
void ResourcePanelContext::UnsubscribeWallet() {
    // The order of these tests matters: the registry is asked before _dataManager is followed, and
    // the current wallet's address is compared before _wallet is followed. If the user mirror was
    // replaced, _wallet still points into the old one, the addresses differ, and only the two
    // fields below are reset.
    if (_wallet && _walletToken && OptionalService<DataManager>() == _dataManager && _dataManager &&
        _dataManager->CurrentUser() && &_dataManager->CurrentUser()->GameResourceContainer() == _wallet)
        _wallet->OnChanged.Unsubscribe(_walletToken);
    _wallet = nullptr;
    _walletToken = 0;
}

// Both balances are read again on each wallet event, whichever resource changed. Without a current
// user the last numbers stay as they are.
void ResourcePanelContext::OnUserGameResourcesChanged() {
    if (!_dataManager || !_dataManager->CurrentUser()) return;
    ::Model::UserGameResourceContainer& wallet = _dataManager->CurrentUser()->GameResourceContainer();
    SetSoftCurrency(wallet.GetCount(GameResourceId::SoftCurrency));
    SetHardCurrency(wallet.GetCount(GameResourceId::HardCurrency));
}

// Only the subscription ends here; the displayed balances are left alone until OnLogin copies
// those of the next wallet.
void ResourcePanelContext::OnLogout() { UnsubscribeWallet(); }

void ResourcePanelContext::OnLogin() {
    // The subscription reports later changes only, so the balances the new wallet already holds
    // must be copied separately.
    SubscribeWallet();
    OnUserGameResourcesChanged();
}

void ResourcePanelContext::Enable() { gameObject()->SetActive(true); }
void ResourcePanelContext::Disable() { gameObject()->SetActive(false); }

void ResourcePanelContext::EnableChildren(bool value) {
    Engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(value);
}

void ResourcePanelContext::OnSettingsButtonClick() {
    // A missing tutorial manager counts as no tutorial running, so the button still works in
    // scenes without that service.
    if (_tutorialManager && _tutorialManager->IsTutorial()) return;
    if (_dialogManager) _dialogManager->Open(DialogTypeId::SettingsDialog);
}

void ResourcePanelContext::OpenShop() {
    if (_tutorialManager && _tutorialManager->IsTutorial()) return;
    if (!_dialogManager) return;
    // Keeps a second shop from being opened directly over the first. Only the top dialog is
    // compared, not the whole stack.
    if (Dialogs::IDialog* top = _dialogManager->GetLast(); top && top->DialogType() == DialogTypeId::ShopDialog) return;
    _dialogManager->Open(DialogTypeId::ShopDialog);
}

void ResourcePanelContext::OnBackButtonClicked() {
    if (_dialogManager) _dialogManager->CloseLast();
}

void ResourcePanelContext::OnDialogsChanged() {
    Dialogs::IDialog* top = _dialogManager ? _dialogManager->GetLast() : nullptr;
    // The back button is hidden both with an empty stack and with the lobby on top, so a tap on it
    // cannot close the lobby.
    SetBackButtonEnable(top != nullptr && top->DialogType() != DialogTypeId::LobbyDialog);
}

Widgets::IFlyingElementAnimator<Widgets::ItemDataBase>* ResourcePanelContext::Animator() const {
    return _animator.Get();
}

// Null both when the panel has no parent and when that parent is itself a root object.
Engine::Transform* ResourcePanelContext::Grandparent() const {
    Engine::Transform* parent = transform()->parent();
    return parent ? parent->parent() : nullptr;
}

GameResourceId ResourcePanelContext::GetResourceIdByCurrencyType(const std::string& code) {
    if (code == "SC") return GameResourceId::SoftCurrency;
    if (code == "HC") return GameResourceId::HardCurrency;
    return static_cast<GameResourceId>(0);
}

Engine::Transform* ResourcePanelContext::GetTransformIconByCurrencyId(GameResourceId id) const {
    return id == GameResourceId::HardCurrency ? hardCurrencyIcon.Get() : softCurrencyIcon.Get();
}

// Launch uses this position as the start of a flight, not its end. The fallback covers a sender
// without a lobby button, a closed lobby and a button missing from the hierarchy.
Engine::Vector2 ResourcePanelContext::GetEndPositionBySender(SenderType sender) const {
    const Engine::Vector2 fallback = WorldXY(Grandparent());
    const char* child = LobbyChildOf(sender);
    if (!child) return fallback;
    Engine::GameObject* lobby = FindLobby();
    if (!lobby) return fallback;
    Engine::Transform* button = lobby->transform()->Find(child);
    return button ? WorldXY(button) : fallback;
}

void ResourcePanelContext::Launch(const Widgets::ItemDataPtr& item, Engine::Vector2 startPoint, Engine::Transform* target,
                                  std::optional<int> amount, SenderType sender) {
    Engine::Transform* grandparent = Grandparent();
    item->Parent = grandparent;
    item->Amount = amount;
    item->senderType = sender;
    if (sender != SenderType::None)
        item->StartPosition = GetEndPositionBySender(sender);
    else
        item->StartPosition = startPoint == Engine::Vector2::Zero() ? WorldXY(grandparent) : startPoint;
    item->Target = target;
    // The end is measured once, at launch; a null target gives (0, 0).
    item->EndPosition = WorldXY(target);
    _animator->ActivateFlyingAnimation(item, nullptr);
}

void ResourcePanelContext::ActivateFlyingAnimation(Engine::Vector2 startPoint, const std::string& catalogItemId,
                                                   SenderType sender) {
    if (!_animator || !_shopManager) return;
    const GameBackend::CatalogItem* item = _shopManager->GetCatalogItem(catalogItemId);
    if (!item || !item->Bundle || !item->Bundle->BundledVirtualCurrencies || item->Bundle->BundledVirtualCurrencies->empty())
        return;
    if (!Grandparent()) return;
    // Copied first: a burst may run code that reloads the catalogue.
    const GameBackend::CurrencyAmounts currencies = *item->Bundle->BundledVirtualCurrencies;
    for (const auto& [code, amount] : currencies) {
        // Other codes are skipped because GetTransformIconByCurrencyId sends whatever is not
        // HardCurrency to the soft-currency icon. A bundle of SC 100, XX 5 and HC 3 therefore
        // gives two bursts, one of 100 and one of 3.
        if (code != "SC" && code != "HC") continue;
        auto data = std::make_shared<CurrencyFlyingItemData>();
        data->Type = GetResourceIdByCurrencyType(code);
        // The amount is capped as an unsigned value before the cast, since int cannot hold the
        // upper half of that range: 3000000000 becomes 2147483647 and not a negative number.
        Launch(data, startPoint, GetTransformIconByCurrencyId(data->Type), static_cast<int>(std::min<std::uint32_t>(amount, 0x7fffffff)),
               sender);
        // The animator may be gone after a burst, and Launch follows _animator without testing it,
        // so the Ref is checked again before the next currency.
        if (!_animator) return;
    }
}

void ResourcePanelContext::ActivateFlyingAnimation(Engine::Vector2 startPoint, int amount, GameResourceId type,
                                                   SenderType sender) {
    if (!_animator) return;
    auto data = std::make_shared<CurrencyFlyingItemData>();
    data->Type = type;
    Launch(data, startPoint, GetTransformIconByCurrencyId(type), amount, sender);
}

// The caller supplies the target because the bar has icons for its two currencies only, not for
// other content types.
void ResourcePanelContext::ActivateFlyingAnimation(Engine::Vector2 startPoint, Engine::Transform* target, int amount,
                                                   Enumerators::StoreItemContentType type, SenderType sender) {
    if (!_animator) return;
    auto data = std::make_shared<ResourceFlyingItemData>();
    data->Type = type;
    Launch(data, startPoint, target, amount, sender);
}

}  // namespace Marvane
