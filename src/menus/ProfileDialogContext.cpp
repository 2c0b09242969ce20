/*
 * Runs the profile screen: it shows the signed-in user's name and match statistics and carries a
 * nickname edit through to the backend. An edit goes from CheckConditions to OnNameChecked, then
 * usually through a confirmation popup to StartNameChange, whose command ends in the success
 * callback or in OnNameChangeFailed. _previousName holds the last name shown by ShowName and is
 * what a refused or declined edit falls back to. InitImpl must run before the rest, since it looks
 * up the services and the coupon price and calls Enable, which hooks up the field and the
 * statistics events. Callbacks that may outlive the screen hold an Engine::Ref and do nothing once
 * it is gone.
 */
#include "menus/ProfileDialogContext.h"

#include <memory>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "backend/Constants.h"
#include "backend/PlayerNameValidation.h"
#include "backend/ShopManager.h"
#include "backend/commands/NameChangeCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/InputField.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane::Contexts {

namespace {

using Dialogs::DialogsTypes::DialogTypeId;

// `pattern` with each "{i}" replaced by argument i.
std::string FormatArguments(std::string pattern, const std::vector<std::string>& arguments) {
    // The search resumes after the inserted text, so an argument that contains its own mark is not
    // expanded again. With "{0} of {1}" and the arguments 3 and 12, pass 0 gives "3 of {1}" and
    // pass 1 gives "3 of 12". A mark without an argument stays in the text.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (std::size_t at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + arguments[i].size()))
            pattern.replace(at, mark.size(), arguments[i]);
    }
    return pattern;
}

// The translation key and arguments for the backend's own reason to refuse a name: the first
// entry of its detail "name". Names it finds profane or malformed read as not allowed.
std::pair<std::string, std::optional<std::vector<std::string>>> RefusalText(const GameBackend::BackendError& error) {
    // Stays empty when the error has no details, no "name" entry or an empty list under it; the
    // last return then answers with the general not-allowed text.
    std::string reason;
    if (error.ErrorDetails)
        if (auto it = error.ErrorDetails->find("name"); it != error.ErrorDetails->end() && !it->second.empty())
            reason = it->second.front();
    // The length refusals carry the limit as argument 0, which Translate puts in place of "{0}";
    // the other two have no arguments, so their text is used as translated.
    if (reason == "TooShort")
        return {PlayerNameValidation::NAME_TOO_SHORT_KEY,
                std::vector<std::string>{std::to_string(PlayerNameValidation::MIN_LENGTH)}};
    if (reason == "TooLong")
        return {PlayerNameValidation::NAME_TOO_LONG_KEY,
                std::vector<std::string>{std::to_string(PlayerNameValidation::MAX_LENGTH)}};
    if (reason == "InUse") return {PlayerNameValidation::NAME_IS_IN_USE_KEY, std::nullopt};
    return {PlayerNameValidation::NAME_NOT_ALLOWED_KEY, std::nullopt};
}

}  // namespace

void ProfileDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    // The names added below are the ones the view binds its labels to as strings, so renaming one
    // here means renaming it in the view's Bind or ShowWhen call too.
    BaseDialogContext::DeclareProperties(table);
    using P = ProfileDialogContext;
    table.Add("UserName", this, &P::UserName);
    table.Add("FavKartName", this, &P::FavKartName);
    table.Add("FavWeaponName", this, &P::FavWeaponName);
    table.Add("FavBoosterName", this, &P::FavBoosterName);
    table.Add("OwnedKartsLabel", this, &P::OwnedKartsLabel);
    table.Add("OwnedSkinsLabel", this, &P::OwnedSkinsLabel);
    table.Add("TotalGamesPlayedLabel", this, &P::TotalGamesPlayedLabel);
    table.Add("VehiclesDestroyedLabel", this, &P::VehiclesDestroyedLabel);
    table.Add("WasAtFirstPlaceLabel", this, &P::WasAtFirstPlaceLabel);
    table.Add("WasAtSecondPlaceLabel", this, &P::WasAtSecondPlaceLabel);
    table.Add("WasAtThirdPlaceLabel", this, &P::WasAtThirdPlaceLabel);
    table.Add("MaxPointsPerMatchLabel", this, &P::MaxPointsPerMatchLabel);
    table.Add("IsActiveChangeNameCoupon", this, &P::IsActiveChangeNameCoupon);
    table.Add("ChangeNameCouponLabel", this, &P::ChangeNameCouponLabel);
}

void ProfileDialogContext::SetUserName(const std::string& value) {
    _userName = value;
    // Set even when unchanged: the field may hold a refused edit.
    if (nameInpField) nameInpField->SetTextWithoutNotify(value);
    OnPropertyChanged(this, &ProfileDialogContext::UserName);
}

void ProfileDialogContext::SetIsActiveChangeNameCoupon(bool value) {
    _isActiveChangeNameCoupon = value;
    OnPropertyChanged(this, &ProfileDialogContext::IsActiveChangeNameCoupon);
}

void ProfileDialogContext::SetChangeNameCouponLabel(const std::string& value) {
    _changeNameCouponLabel = value;
    OnPropertyChanged(this, &ProfileDialogContext::ChangeNameCouponLabel);
}

::Model::User* ProfileDialogContext::CurrentUser() const { return _dataManager ? _dataManager->CurrentUser() : nullptr; }

// Counts as not in the tutorial when there is no tutorial service.
bool ProfileDialogContext::IsTutorial() const { return _tutorialManager && _tutorialManager->IsTutorial(); }

void ProfileDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _dataManager = OptionalService<DataManager>();
    _notificationManager = OptionalService<NotificationManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    _user = CurrentUser();

    // _couponPrice keeps its default, an empty currency and amount 0, unless the shop, the
    // catalogue item and a first price are all present.
    if (auto* shop = OptionalService<Core::Managers::ShopManager>())
        if (const auto* coupon = shop->GetCatalogItem(Constants::ITEM_ID_CHANGE_NAME))
            if (coupon->VirtualCurrencyPrices)
                if (const auto* first = coupon->VirtualCurrencyPrices->First()) _couponPrice = *first;

    // Compiled before Enable installs ValidateName on the field, because that filter matches
    // against this regex.
    _nameValidationRegex = std::regex(NameValidationPattern);
    if (nameInpField) nameInpField->characterLimit = NameCharacterLimit;

    FillStatistics();
    Enable();
    // Requested after Enable has subscribed to OnChanged, so a change raised by this update
    // refills the labels that FillStatistics has just set from the data at hand.
    if (_dataManager && _dataManager->UserStatistics()) _dataManager->UserStatistics()->Update();
    // Looked up at each change: the screen may outlive the analytics service at shutdown.
    OnUserNameChanged.Subscribe(
        [](const std::string& previous, const std::string& next) {
            if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->NameChanged(previous, next);
        },
        this);
}

void ProfileDialogContext::Enable() {
    BaseDialogContext::Enable();
    // Drops earlier subscriptions first, so enabling twice does not make one edit run
    // CheckConditions twice.
    Unsubscribe();
    if (nameInpField) {
        // Remembers the field actually hooked, so Unsubscribe works on that one even if
        // nameInpField is pointed elsewhere later.
        _subscribedField = nameInpField;
        Engine::Ref<ProfileDialogContext> self(this);
        nameInpField->onEndEdit.Subscribe(
            [self](const std::string& name) {
                if (ProfileDialogContext* screen = self.Get()) screen->CheckConditions(name);
            },
            this);
        // A single callback slot rather than an event, so Unsubscribe clears it by assigning
        // nullptr. Returning an empty string drops the typed character.
        nameInpField->onValidateInput = [self](const std::string& text, int index, const std::string& c) {
            ProfileDialogContext* screen = self.Get();
            return screen ? screen->ValidateName(text, index, c) : std::string();
        };
    }
    if (_dataManager && _dataManager->UserStatistics()) {
        auto* statistics = _dataManager->UserStatistics();
        _statisticsSource = statistics;
        // Holds a plain this, unlike the field's handlers, and so relies on Unsubscribe, which
        // Disable, Destroy and OnDestroy all call.
        statistics->OnChanged.Subscribe([this](::Model::UserStatistics&) { FillStatistics(); }, this);
    }
    SetUpBackGround();
    // Also resets the field and _previousName to the user's current name, so an unfinished edit
    // does not survive a disable and enable.
    ShowName();
    UpdateCouponLabel();
}

void ProfileDialogContext::Unsubscribe() {
    // The reference gives null once the field is destroyed, and there is then nothing to detach.
    // Both members are cleared at the end, so calling this again does nothing.
    if (Engine::UI::InputField* field = _subscribedField.Get()) {
        field->onEndEdit.UnsubscribeOwner(this);
        field->onValidateInput = nullptr;
    }
    _subscribedField = nullptr;
    // The controller is replaced with the player mirror, and a replaced one took its events with
    // it; at shutdown the data service may be gone first.
    DataManager* data = _statisticsSource ? OptionalService<DataManager>() : nullptr;
    // _statisticsSource is compared and not dereferenced, as it may point to a controller that no
    // longer exists. Only when the same data service still has that same controller is the handler
    // removed.
    if (data && data == _dataManager && data->UserStatistics() == _statisticsSource)
        data->UserStatistics()->OnChanged.UnsubscribeOwner(this);
    _statisticsSource = nullptr;
}

void ProfileDialogContext::Disable() {
    Unsubscribe();
    BaseDialogContext::Disable();
}

void ProfileDialogContext::Destroy() {
    // Removes the analytics handler added in InitImpl. It is not part of Unsubscribe, so it stays
    // attached while the screen is merely disabled and a rename answered in that time is still
    // reported.
    OnUserNameChanged.UnsubscribeOwner(this);
    Unsubscribe();
    BaseDialogContext::Destroy();
}

void ProfileDialogContext::OnDestroy() {
    Unsubscribe();
    BaseDialogContext::OnDestroy();
}

void ProfileDialogContext::FillStatistics() {
    ::Model::User* user = CurrentUser();
    // Without a user the labels keep their last values and no change is announced.
    if (!user) return;
    const ::Model::UserStatistics& statistics = user->Statistics();
    auto* localization = _localizationManager;
    // Takes either a translation key or a PowerupType, and gives an empty string when there is no
    // localization manager.
    auto text = [localization](auto key) { return localization ? localization->GetTranslation(key) : std::string(); };

    // The stored favourite is a number that may match no kart. In that case the currently selected
    // kart stands in, and if no record is found for the result the key passed to the translation
    // is empty.
    auto kart = static_cast<Enumerators::KartId>(statistics.favouriteKart.Favourite());
    if (!Enumerators::IsDefined(kart))
        if (const ::Model::UserKartData* selected = user->KartsDataContainer().SelectedKart()) kart = selected->id;
    std::string kartKey;
    if (const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current())
        if (const auto* record = statics->KartsData().Get(kart)) kartKey = record->localizationKey;
    _favKartName = text(kartKey);
    _favWeaponName = text(static_cast<PowerupType>(statistics.favouriteWeapon.Favourite()));
    _favBoosterName = text(static_cast<PowerupType>(statistics.favouriteBooster.Favourite()));
    // Owned over total: 3 karts out of 12 read "3/12".
    _ownedKartsLabel = std::to_string(statistics.ownedKarts) + "/" + std::to_string(statistics.totalKarts);
    _ownedSkinsLabel = std::to_string(statistics.ownedSkins) + "/" + std::to_string(statistics.totalSkins);
    _totalGamesPlayedLabel = std::to_string(statistics.TotalGamesPlayed);
    _vehiclesDestroyedLabel = std::to_string(statistics.vehiclesDestroyed);
    _wasAtFirstPlaceLabel = std::to_string(statistics.firstPlace);
    _wasAtSecondPlaceLabel = std::to_string(statistics.secondPlace);
    _wasAtThirdPlaceLabel = std::to_string(statistics.thirdPlace);
    _maxPointsPerMatchLabel = std::to_string(statistics.maxPointsEarnedPerMatch);
    using P = ProfileDialogContext;
    // Announced after all the labels are assigned, so a listener that reads several of them sees
    // one consistent set.
    for (auto getter : {&P::FavKartName, &P::FavWeaponName, &P::FavBoosterName, &P::OwnedKartsLabel, &P::OwnedSkinsLabel,
                        &P::TotalGamesPlayedLabel, &P::VehiclesDestroyedLabel, &P::WasAtFirstPlaceLabel,
                        &P::WasAtSecondPlaceLabel, &P::WasAtThirdPlaceLabel, &P::MaxPointsPerMatchLabel})
        OnPropertyChanged(this, getter);
}

void ProfileDialogContext::ShowName() {
    ::Model::User* user = CurrentUser();
    // The user's own name comes first, then "Player_" with the backend id, so an id of 42 shows
    // "Player_42", and the default string when there is neither.
    std::string name;
    if (user && !user->Name.empty())
        name = user->Name;
    else if (user && !user->backendPlayerId.empty())
        name = "Player_" + user->backendPlayerId;
    else
        name = LocalizationManager::DEFAULT_STRING;
    name = PlayerNameValidation::Truncate(name);
    // Stored after truncation, so it equals the text put into the field. CheckConditions compares
    // against it, and an edit ended without typing therefore counts as unchanged.
    _previousName = name;
    SetUserName(name);
}

void ProfileDialogContext::UpdateCouponLabel() {
    ::Model::User* user = CurrentUser();
    // A stored coupon means the free change has been used. The flag set here does more than show
    // the badge: OnNameChecked skips its balance check while it is on.
    if (IsTutorial() || (user && user->Customization().Settings.NameChangedCupon)) {
        SetIsActiveChangeNameCoupon(false);
        return;
    }
    SetIsActiveChangeNameCoupon(true);
    SetChangeNameCouponLabel(GetTranslation(FreePriceKey));
}

void ProfileDialogContext::ShowLoader(bool show) {
    if (loader) loader->SetActive(show);
    // The text area and the loader swap places, so one shows while the other is hidden.
    if (textArea) textArea->SetActive(!show);
}

std::string ProfileDialogContext::ValidateName(const std::string&, int, const std::string& character) const {
    // Called for the character being typed, not the whole name, so "a" passes and "_" becomes an
    // empty string. Length is left to characterLimit and to the check at the end of the edit.
    return std::regex_match(character, _nameValidationRegex) ? character : std::string();
}

std::string ProfileDialogContext::Translate(const std::string& key,
                                            const std::optional<std::vector<std::string>>& arguments) const {
    std::string text = GetTranslation(key);
    return arguments ? FormatArguments(text, *arguments) : text;
}

void ProfileDialogContext::OpenNotice(const std::string& text) {
    if (_notificationManager)
        _notificationManager->Open(
            DialogTypeId::PopUpNotificationDialog,
            std::make_shared<Dialogs::PopUpNotificationDialogState>(text, Dialogs::PopUpNotificationStyle::Default), true);
}

void ProfileDialogContext::Refuse(const std::string& key, const std::optional<std::vector<std::string>>& arguments) {
    // The three steps undo an edit that CheckConditions started: say why, put the last shown name
    // back in the field and take down the loader.
    OpenNotice(Translate(key, arguments));
    SetUserName(_previousName);
    ShowLoader(false);
}

void ProfileDialogContext::CheckConditions(const std::string& name) {
    // An unchanged name needs no check, popup or backend call, but the event is still raised, so
    // whoever waits for a valid name can go on.
    if (name == _previousName) {
        OnSuccessfullyValidated.Raise(name);
        return;
    }
    ShowLoader(true);
    Engine::Ref<ProfileDialogContext> self(this);
    // One callback takes the accepted name onward and the other refuses it; each holds its own
    // copy of what it needs and takes down the loader on its way out.
    PlayerNameErrorReporting checks(
        [self, name] {
            if (ProfileDialogContext* screen = self.Get()) screen->OnNameChecked(name);
        },
        [self](const std::string& key, const std::optional<std::vector<std::string>>& arguments) {
            if (ProfileDialogContext* screen = self.Get()) screen->Refuse(key, arguments);
        });
    checks.Validate(name);
}

void ProfileDialogContext::OnNameChecked(const std::string& name) {
    // The tutorial goes straight to the rename, unpaid and without a confirmation popup.
    if (IsTutorial()) {
        StartNameChange(name, false);
        ShowLoader(false);
        return;
    }
    ::Model::User* user = CurrentUser();
    // No user, or a user without the stored coupon, counts as a first and therefore free change.
    const bool first = !user || !user->Customization().Settings.NameChangedCupon;
    if (!first) {
        std::int64_t balance = 0;
        try {
            balance = user->GameResourceContainer().GetCount(_couponPrice.first);
        } catch (const std::invalid_argument&) {
            // No coupon in the catalogue: no currency to pay in; the rename itself reports it.
        }
        // With a price of 50, a balance of 30 is refused here and a balance of 50 goes on to the
        // confirmation. With no catalogue price the amount is 0, so a balance of 0 passes.
        if (balance < static_cast<std::int64_t>(_couponPrice.second) && !_isActiveChangeNameCoupon) {
            OpenNotice(FormatArguments(GetTranslation(ChangeNameCostKey), {std::to_string(_couponPrice.second)}) + " " +
                       GetTranslation(NotEnoughResourcesKey));
            SetUserName(_previousName);
            ShowLoader(false);
            return;
        }
    }
    // The field keeps the typed name while the popup is up; declining puts _previousName back.
    OpenConfirmation(name, first);
    ShowLoader(false);
}

void ProfileDialogContext::OpenConfirmation(const std::string& name, bool first) {
    if (!_notificationManager) return;
    Dialogs::ConfirmationDialogContentData content;
    const std::string price = std::to_string(_couponPrice.second);
    if (first) {
        content.ContentText = GetTranslation(UseChangeNameKey);
        content.ConfirmButtonText = GetTranslation(ConfirmKey);
    } else {
        content.ContentText = FormatArguments(GetTranslation(BuyChangeNameKey), {price});
        // A paid change shows the amount on the confirm button beside the currency sprite, and the
        // same amount replaces "{0}" in the question.
        content.ConfirmButtonText = price;
        content.ConfirmSprite = hardCurrencySprite;
    }
    content.CancelButtonText = GetTranslation(DeclineKey);
    Engine::Ref<ProfileDialogContext> self(this);
    const bool paid = !first;
    auto state = std::make_shared<Dialogs::ConfirmationDialogState>(
        [self, name, paid] {
            if (ProfileDialogContext* screen = self.Get()) screen->StartNameChange(name, paid);
        },
        [self] {
            if (ProfileDialogContext* screen = self.Get()) screen->SetUserName(screen->_previousName);
        },
        content);
    // Kept open with its loader until the backend answers.
    state->CloseLastDialog = false;
    // Kept so that CloseConfirmation can take the popup down when the change ends, whether it
    // succeeded or not.
    _confirmation = _notificationManager->Open(DialogTypeId::ConfirmationDialog, state, true);
}

void ProfileDialogContext::StartNameChange(const std::string& name, bool paid) {
    // Shows the new name before the backend answers. _previousName still holds the old one, which
    // the success callback needs.
    SetUserName(name);
    OnSuccessfullyValidated.Raise(name);
    ::Model::User* user = CurrentUser();
    // Nothing to send to the backend, so the popup, which would otherwise wait for an answer, is
    // closed here.
    if (!user || name == user->Name) {
        CloseConfirmation();
        return;
    }
    Engine::Ref<ProfileDialogContext> self(this);
    auto command = std::make_shared<::Model::Commands::UserCommands::NameChangeCommand>(
        *user, name, paid,
        [self, name](const DTO::PurchaseItemResult& result) {
            ProfileDialogContext* screen = self.Get();
            if (!screen) return;
            // Raised before ShowName, which overwrites _previousName with the name it shows; the
            // other way round, listeners would lose the old name.
            screen->OnUserNameChanged.Raise(screen->_previousName, name);
            if (::Model::User* current = screen->CurrentUser()) {
                auto& coupon = current->Customization().Settings.NameChangedCupon;
                // Cleared first, then filled from the first matching item in the purchase result.
                // UpdateCouponLabel reads it to decide on the free badge, so it has to run after
                // this.
                coupon.reset();
                for (const auto& item : result.Items)
                    if (item.ItemId == Constants::ITEM_ID_CHANGE_NAME) {
                        coupon = item;
                        break;
                    }
            }
            screen->ShowName();
            screen->UpdateCouponLabel();
            screen->CloseConfirmation();
        },
        [self](const GameBackend::BackendError& error) {
            if (ProfileDialogContext* screen = self.Get()) screen->OnNameChangeFailed(error);
        });
    command->Execute();
}

void ProfileDialogContext::OnNameChangeFailed(const GameBackend::BackendError& error) {
    // Replaces the name shown in advance by StartNameChange with the one the user still has.
    ShowName();
    // Closed on every failure, so its loader never stays up.
    CloseConfirmation();
    // Only this code brings a reason the player can act on, so only it opens a notice; for other
    // errors the field just returns to the old name.
    if (error.Error == NameNotAvailableError) {
        auto [key, arguments] = RefusalText(error);
        OpenNotice(Translate(key, arguments));
    }
}

void ProfileDialogContext::CloseConfirmation() {
    Dialogs::BaseDialogContext* popup = _confirmation.Get();
    // Cleared before closing, so a call that comes back here while the popup closes finds nothing
    // left to do.
    _confirmation = nullptr;
    // The popup may have been closed already, so the manager is asked whether it still holds it.
    // On the tutorial's path no popup was opened and this does nothing.
    if (popup && _notificationManager && _notificationManager->Contains(popup)) _notificationManager->Close(popup);
}

void ProfileDialogContext::OnCustomizeButtonClick() {
    if (_dialogManager) _dialogManager->Open(DialogTypeId::CustomizeDriverDialog);
}

}  // namespace Marvane::Contexts
