#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class InputField;
}
namespace GameBackend {
struct BackendError;
}
namespace Model {
class User;
}
namespace Marvane {
class DataManager;
class NotificationManager;
class TutorialManager;
}  // namespace Marvane
namespace Marvane::Dialogs {
class DialogManager;
}

namespace Marvane::Contexts {

// The player's name and match statistics, and the nickname change: the first change is free,
// every later one costs the "ChangeNameCoupon" price. A name is checked here (length,
// profanity, whether another account has it) before the backend, which checks it again, is
// asked to rename. The tutorial's nickname lesson drives the same screen through
// OnSuccessfullyValidated.
class ProfileDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr const char* NameValidationPattern = "^[A-Za-z0-9]+$";
    static constexpr int NameCharacterLimit = 12;
    static constexpr const char* FreePriceKey = "shop_price_free";
    static constexpr const char* UseChangeNameKey = "profile_info_board_use_change_name";
    static constexpr const char* BuyChangeNameKey = "profile_info_board_buy_change_name";
    static constexpr const char* ChangeNameCostKey = "profile_info_board_change_name_cost";
    static constexpr const char* NotEnoughResourcesKey = "info_popup_not_enough_resources";
    static constexpr const char* ConfirmKey = "main_menu_button_confirm";
    static constexpr const char* DeclineKey = "shop_button_decline";
    // The backend's answer for a name it refuses; its detail "name" says why.
    static constexpr int NameNotAvailableError = 1058;

    // Set by the view before Init.
    Engine::UI::SpriteRef hardCurrencySprite;
    Engine::UI::InputField* nameInpField = nullptr;
    Engine::GameObject* loader = nullptr;
    // The field's text area, hidden while the loader shows.
    Engine::GameObject* textArea = nullptr;

    Engine::UI::InputField* NameInputField() const { return nameInpField; }

    // (previous name, new name), after the backend accepted a new name.
    Engine::Event<const std::string&, const std::string&> OnUserNameChanged;
    // An edited name passed every check and its change starts, or the edit left it unchanged.
    Engine::Event<const std::string&> OnSuccessfullyValidated;

    std::string UserName() const { return _userName; }
    std::string FavKartName() const { return _favKartName; }
    std::string FavWeaponName() const { return _favWeaponName; }
    std::string FavBoosterName() const { return _favBoosterName; }
    std::string OwnedKartsLabel() const { return _ownedKartsLabel; }
    std::string OwnedSkinsLabel() const { return _ownedSkinsLabel; }
    std::string TotalGamesPlayedLabel() const { return _totalGamesPlayedLabel; }
    std::string VehiclesDestroyedLabel() const { return _vehiclesDestroyedLabel; }
    std::string WasAtFirstPlaceLabel() const { return _wasAtFirstPlaceLabel; }
    std::string WasAtSecondPlaceLabel() const { return _wasAtSecondPlaceLabel; }
    std::string WasAtThirdPlaceLabel() const { return _wasAtThirdPlaceLabel; }
    std::string MaxPointsPerMatchLabel() const { return _maxPointsPerMatchLabel; }
    bool IsActiveChangeNameCoupon() const { return _isActiveChangeNameCoupon; }
    std::string ChangeNameCouponLabel() const { return _changeNameCouponLabel; }

    // (currency code, amount) of the coupon; empty without the catalogue item.
    const std::pair<std::string, std::uint32_t>& CouponPrice() const { return _couponPrice; }

    // The end of an edit of the name field.
    void CheckConditions(const std::string& name);
    // The field's filter: `character` when it matches the pattern, else nothing.
    std::string ValidateName(const std::string& text, int index, const std::string& character) const;
    void OnCustomizeButtonClick();

    void Enable() override;
    void Disable() override;
    void Destroy() override;
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void Unsubscribe();
    void FillStatistics();
    void ShowName();
    void UpdateCouponLabel();
    void ShowLoader(bool show);
    void Refuse(const std::string& key, const std::optional<std::vector<std::string>>& arguments);
    void OnNameChecked(const std::string& name);
    void OpenConfirmation(const std::string& name, bool first);
    void StartNameChange(const std::string& name, bool paid);
    void OnNameChangeFailed(const GameBackend::BackendError& error);
    void CloseConfirmation();
    void OpenNotice(const std::string& text);
    std::string Translate(const std::string& key, const std::optional<std::vector<std::string>>& arguments) const;
    ::Model::User* CurrentUser() const;
    bool IsTutorial() const;

    void SetUserName(const std::string& value);
    void SetIsActiveChangeNameCoupon(bool value);
    void SetChangeNameCouponLabel(const std::string& value);

    Dialogs::DialogManager* _dialogManager = nullptr;
    DataManager* _dataManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    ::Model::User* _user = nullptr;
    // The statistics controller this screen listens to while enabled.
    const void* _statisticsSource = nullptr;
    Engine::Ref<Engine::UI::InputField> _subscribedField;
    Engine::Ref<Dialogs::BaseDialogContext> _confirmation;

    std::pair<std::string, std::uint32_t> _couponPrice;
    std::regex _nameValidationRegex;
    std::string _previousName;
    std::string _userName;
    std::string _favKartName, _favWeaponName, _favBoosterName;
    std::string _ownedKartsLabel, _ownedSkinsLabel, _totalGamesPlayedLabel, _vehiclesDestroyedLabel;
    std::string _wasAtFirstPlaceLabel, _wasAtSecondPlaceLabel, _wasAtThirdPlaceLabel, _maxPointsPerMatchLabel;
    bool _isActiveChangeNameCoupon = false;
    std::string _changeNameCouponLabel;
};

}  // namespace Marvane::Contexts
