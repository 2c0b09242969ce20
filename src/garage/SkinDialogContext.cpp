/*
 * Runs the skins screen: it links a showroom scene that moves between kart skins with the name,
 * arrows and action button around it. InitImpl subscribes to the user's and the scene's events and
 * then asks the scene to show the kart's current skin. From then on the scene leads: OnNextClick
 * and OnPreviousClick ask it to move, and OnCenterKartSet updates the previewed skin id and the
 * controls. RefreshActionButton redraws the button from that id, also when a skin or a resource
 * changes. CleanUp undoes the subscriptions and disposes of the scene.
 */
#include "garage/SkinDialogContext.h"

#include <string>
#include <typeinfo>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartStaticData.h"
#include "garage/KartSkinsScene.h"
#include "garage/SkinDialogActionButtonContext.h"
#include "garage/SkinDialogState.h"
#include "garage/UIKartRotator.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RuntimeTypeName.h"
#include "platform/ui/Text.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;
using StaticDatas::Karts::KartSkinStaticData;

namespace {

// Gives null when the scene, its kart data or the skin is missing; the action button then shows a
// skin that is not bought as unavailable.
const KartSkinStaticData* SkinOf(const KartSkinsScene* scene, int skinId) {
    const auto* kart = scene ? scene->CurrentData() : nullptr;
    return kart ? kart->FindSkin(skinId) : nullptr;
}

}  // namespace

::Model::User* SkinDialogContext::CurrentUser() const { return _dataManager ? _dataManager->CurrentUser() : nullptr; }

void SkinDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    // The services come before the state check because the error path below already needs the
    // dialog manager.
    _dataManager = OptionalService<DataManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _notificationManager = OptionalService<NotificationManager>();
    auto skinState = std::dynamic_pointer_cast<Dialogs::SkinDialogState>(state);
    if (!skinState) {
        // A caller's mistake: nothing of the screen is set up, and it does not stay open.
        const IDialogState* given = state.get();
        Engine::Debug::LogError("SkinDialog needs a SkinDialogState, was opened with " +
                                (given ? Engine::RuntimeTypeName(typeid(*given)) : std::string("no state")));
        // CloseLast acts on the top of the stack, so it is used only when this screen is on top;
        // otherwise it would close another dialog. _rendererContext is not set yet, so CleanUp
        // does not dispose of a showroom that another skins screen is using.
        if (_dialogManager && _dialogManager->GetLast() == this)
            _dialogManager->CloseLast();
        else
            Destroy();
        return;
    }
    _kartId = skinState->KartId;
    // The button needs its services before the first RefreshActionButton, or it would find no user
    // and draw nothing.
    if (SkinDialogActionButtonContext* button = actionButtonContext.Get()) button->Init();

    ::Model::User* user = CurrentUser();
    if (user) {
        _subscribedUser = user;
        user->KartsDataContainer().OnSkinChanged.Subscribe(
            [this](::Model::UserKartData&, ::Model::UserKartSkinData&) { RefreshActionButton(); }, this);
        // A changed balance can turn CannotAfford into Buy or back, so resources redraw the button
        // just as skin changes do.
        user->GameResourceContainer().OnChanged.Subscribe([this] { RefreshActionButton(); }, this);
        // The preview starts on the kart's current skin; without a user the id keeps its initial
        // value.
        _previewedSkinId = user->KartsDataContainer().Get(_kartId).skinData.CurrentKartSkin().id;
    }

    _rendererContext = Engine::FindObjectOfType<KartSkinsScene>(true);
    KartSkinsScene* scene = _rendererContext.Get();
    if (!scene) {
        Engine::Debug::LogError("SkinDialog: the scene has no skins showroom");
        return;
    }
    // Both handlers are subscribed before UpdateBy, so that events it raises for the first skin
    // reach this screen.
    scene->OnCenterKartSet.Subscribe([this](const KartSkinsScene::ModelPtr& model) { OnCenterKartSet(model); }, this);
    scene->OnCenterKartSetComplete.Subscribe(
        [this](const KartSkinsScene::ModelPtr& model) { OnCenterKartSetComplete(model); }, this);
    scene->UpdateBy(_kartId, _previewedSkinId);
}

// A null model hides the info button and shows the default name, but leaves _previewedSkinId at
// the last skin.
void SkinDialogContext::OnCenterKartSet(const std::shared_ptr<KartSkinModel>& model) {
    _currentKartModel = model;
    KartSkinsScene* scene = _rendererContext.Get();
    const KartSkinStaticData* skin = model ? SkinOf(scene, model->skinId) : nullptr;
    if (Engine::GameObject* next = buttonNext.Get()) next->SetActive(scene && scene->HasNext());
    if (Engine::GameObject* previous = buttonPrevious.Get()) previous->SetActive(scene && scene->HasPrevious());
    if (Engine::GameObject* info = buttonInfo.Get()) info->SetActive(skin && !skin->additionalInfo.empty());
    if (model) {
        if (::Model::User* user = CurrentUser()) user->KartsDataContainer().Get(_kartId).skinData.Get(model->skinId);
        _previewedSkinId = model->skinId;
    }
    // This reads _previewedSkinId, so it has to follow the assignment above or the button would
    // show the skin just left.
    RefreshActionButton();
    if (Engine::UI::Text* name = _skinNameText.Get())
        name->SetText(skin && !skin->localizationKey.empty() ? GetTranslation(skin->localizationKey)
                                                             : std::string(LocalizationManager::DEFAULT_STRING));
}

void SkinDialogContext::OnCenterKartSetComplete(const std::shared_ptr<KartSkinModel>& model) {
    if (UIKartRotator* rotator = kartRotator.Get()) rotator->SetKart(model ? model->kart.Get() : nullptr, false);
}

void SkinDialogContext::RefreshActionButton() {
    SkinDialogActionButtonContext* button = actionButtonContext.Get();
    if (!button) return;
    button->UpdateView(_kartId, _previewedSkinId, SkinOf(_rendererContext.Get(), _previewedSkinId));
}

void SkinDialogContext::OnPreviousClick() {
    // The rotator lets go of its kart before the scene moves on; OnCenterKartSetComplete hands it
    // the next one.
    if (UIKartRotator* rotator = kartRotator.Get()) rotator->SetKart(nullptr, true);
    if (KartSkinsScene* scene = _rendererContext.Get()) scene->Previous();
}

void SkinDialogContext::OnNextClick() {
    if (UIKartRotator* rotator = kartRotator.Get()) rotator->SetKart(nullptr, true);
    if (KartSkinsScene* scene = _rendererContext.Get()) scene->Next();
}

void SkinDialogContext::OnInfoClick() {
    // Goes by the last centred model and not by _previewedSkinId, so before the first centring a
    // tap does nothing.
    const KartSkinStaticData* skin = _currentKartModel ? SkinOf(_rendererContext.Get(), _currentKartModel->skinId) : nullptr;
    if (!skin || skin->additionalInfo.empty() || !_notificationManager) return;
    std::string content = GetTranslation(skin->additionalInfo);
    // Extra information may be plain text rather than a key.
    if (content == LocalizationManager::DEFAULT_STRING) content = skin->additionalInfo;
    _notificationManager->Open(DialogTypeId::PopUpNotificationDialog,
                               std::make_shared<Dialogs::PopUpNotificationDialogState>(
                                   content, Dialogs::PopUpNotificationStyle::Default));
}

void SkinDialogContext::CleanUp() {
    // The flag keeps a repeated call from disposing of the scene a second time.
    if (_cleanedUp) return;
    _cleanedUp = true;
    // A logout replaces the mirror with its events; only the live one is left to unsubscribe.
    if (_subscribedUser && CurrentUser() == _subscribedUser) {
        _subscribedUser->KartsDataContainer().OnSkinChanged.UnsubscribeOwner(this);
        _subscribedUser->GameResourceContainer().OnChanged.UnsubscribeOwner(this);
    }
    _subscribedUser = nullptr;
    if (KartSkinsScene* scene = _rendererContext.Get()) {
        // Unsubscribing comes before Dispose, so an event raised during it no longer reaches this
        // closing screen.
        scene->OnCenterKartSet.UnsubscribeOwner(this);
        scene->OnCenterKartSetComplete.UnsubscribeOwner(this);
        scene->Dispose();
    }
}

// Every way of closing the screen destroys exactly this screen; the stack's closing notice would
// also report a second skins screen that failed to open above this one.
void SkinDialogContext::Destroy() {
    // This runs before the base class destroys the screen, because the subscribed handlers hold a
    // bare this and must not outlive it.
    CleanUp();
    BaseDialogContext::Destroy();
}

}  // namespace Marvane::Contexts
