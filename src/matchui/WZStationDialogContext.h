#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/LocalizedText.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
namespace UI {
class Button;
class Image;
class ScrollRect;
class Text;
class ToggleGroup;
}  // namespace UI
}  // namespace Engine

namespace Marvane {

class Countdown;
class WZStationBtnContex;
class WZStationItem;
class WZStationKart;
class WZStationSettings;
class WZStationSlot;
struct Objective;

// What the station dialog opens with.
class WZStationDialogState : public IDialogState {
public:
    WZStationDialogState(WZStationSettings* settings, bool respawning) : Settings(settings), Respawning(respawning) {}
    WZStationSettings* Settings = nullptr;
    // The dialog serves as the respawn screen: the stay starts at once, no repair is offered and
    // both a kart and an item may be taken.
    bool Respawning = false;
};

// The own kart's loadout as it went into the station.
struct KartWZStationState {
    PowerupType weapon = PowerupType::None;
    PowerupType booster = PowerupType::None;
    int charges = 0;
    int health = 0;
    std::string kartName;
};

// The station dialog: the entrance view with its enter button, then the station panel with the
// stay countdown, one tile per slot and the squad's kart cards. Leaving applies one kart switch
// or one item (both when respawning) and hands over to the station controller.
class WZStationDialogContext : public Dialogs::BaseDialogContext {
public:
    // Pieces of the view, set by its template.
    Engine::GameObject* wzStationPanel = nullptr;
    Countdown* _countdown = nullptr;
    Engine::UI::Image* _countdownFill = nullptr;
    Engine::UI::Button* _backButton = nullptr;
    Countdown* _enterBtnCountdown = nullptr;
    WZStationBtnContex* _enterBtnContext = nullptr;
    Engine::GameObject* _closedNotification = nullptr;
    Engine::UI::SpriteRef _kartFrameUp, _kartFrameFillUp, _kartFrameDown, _kartFrameFillDown;
    Engine::UI::ScrollRect* _kartsScroll = nullptr;
    Engine::UI::Text* _kartsTitleText = nullptr;
    Engine::UI::ToggleGroup* _itemsToggleGroupParent = nullptr;
    // Names of the view templates of one tile and one card.
    std::string itemTemplate;
    std::string kartTemplate;
    std::vector<LocalizedText> localizedTexts;

    // The text shown instead of the kart cards when the squad is empty.
    static constexpr const char* NoFavouriteKartsText = "You don't have any favorite cars";

    WZStationDialogContext();
    ~WZStationDialogContext() override;

    // Raised by the enter action before the station panel shows.
    Engine::Event<> OnEnterClick;
    // Raised on leaving: respawning, the item taken (its name, "FullHP" for a repair, empty for
    // none) and the kart switched to (empty for none).
    Engine::Event<bool, const std::string&, const std::string&> OnWZStationViseted;

    Countdown* EnterBtnCountdown() const { return _enterBtnCountdown; }
    Engine::UI::Button* EnterBtn() const;

    void OnEnterButtonClick();
    void SetWzStationItems(const std::vector<std::shared_ptr<WZStationSlot>>& slots);
    void UpdateKarts();
    // The tile of that slot shows its cooldown: the repair tile first, then weapons, then boosters.
    void UpdateCooldownOnItems(int slotNumber);
    void OnItemBoughtHandler(WZStationItem* item);
    void OnHealItemBoughtHandler(WZStationItem* item);
    void OnKartSelectedHandler(WZStationKart* card);
    void UnSelectNewKart();
    void UnSelectAllItems();
    // Leaving: the back button, or the stay running out.
    void OnBackClickHandler();
    void OnCountdownFinishedHandler() { OnBackClickHandler(); }
    void ObjectiveStartedHandler(const Objective* objective);
    void UpdateEnterBtnUI();
    void EnterCooldownStartedHandler();
    void EnterCooldownFinishedHandler();
    void SetupTutorial();
    void SetupNitroObject(std::function<void()> callback);
    void SetupExitObject(std::function<void()> callback);

    // Readings for the controller, the tutorial and the tests.
    bool IsRespawning() const { return _isRespawning; }
    bool IsEntryOpen() const { return _entryOpen; }
    WZStationItem* HealFullHpItem() const { return _healFullHpItem.get(); }
    std::vector<WZStationItem*> WeaponItems() const;
    std::vector<WZStationItem*> BoosterItems() const;
    std::vector<WZStationKart*> Karts() const;
    const std::string& SelectedItemId() const { return _selectedItemId; }
    const std::string& SelectedKartId() const { return _selectedKartId; }
    const KartWZStationState& KartState() const { return _kartState; }
    // The entrance cooldown c the leave passes on: 15 in the tutorial, the stay time during a
    // stay objective, else -1 (the settings' own).
    static int LeaveCooldown(bool tutorial, const Objective* objective);
    // The same for the match as it stands.
    int LeaveCooldown() const;

    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;

private:
    void RegisterItem(const std::shared_ptr<WZStationItem>& item, bool heal);
    void SwitchKart();
    bool CheckNewKartIsSelected() const;
    void CheckSelectedItems();
    void UnSubscribeItems();
    void ClearTiles();
    void Unsubscribe();
    bool IsLivesMode() const;

    std::shared_ptr<WZStationItem> _healFullHpItem;
    std::vector<std::shared_ptr<WZStationItem>> _weaponItems;
    std::vector<std::shared_ptr<WZStationItem>> _boosterItems;
    std::vector<std::unique_ptr<WZStationKart>> _karts;
    bool _isRespawning = false;
    bool _entryOpen = false;
    bool _left = false;
    std::string _selectedItemId;
    std::string _selectedKartId;
    WZStationSettings* _settings = nullptr;
    std::vector<PowerupType> _weapons;
    KartWZStationState _kartState;
    Tweening::TweenHandle _fillTween;
    Engine::EventToken _objectiveToken = 0;
    Engine::EventToken _analyticsToken = 0;
    std::vector<std::pair<Engine::Ref<Countdown>, Engine::EventToken>> _countdownTokens;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
