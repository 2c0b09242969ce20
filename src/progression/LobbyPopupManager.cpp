#include "progression/LobbyPopupManager.h"

#include <algorithm>
#include <memory>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/UpgradeKartLobbyPopupContext.h"
#include "matchui/tutorial/TutorialManager.h"

namespace Marvane {

void LobbyPopupManager::Init() {
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    if (_dialogManager != nullptr) _changedToken = _dialogManager->OnChanged.Subscribe([this] { OnScreensChanged(); }, this);
}

void LobbyPopupManager::Dispose() {
    if (_dialogManager != nullptr && _changedToken != 0) _dialogManager->OnChanged.Unsubscribe(_changedToken);
    _changedToken = 0;
    _dialogManager = nullptr;
    _popups.clear();
    _announcedKarts.clear();
}

void LobbyPopupManager::AddPopup(LobbyPopupData popup) { _popups.push_back(std::move(popup)); }

void LobbyPopupManager::QueueAssemblableKarts() {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    if (user == nullptr || staticData == nullptr) return;
    for (const auto& kart : user->KartsDataContainer().Karts) {
        if (!kart || kart->bought) continue;
        if (std::find(_announcedKarts.begin(), _announcedKarts.end(), kart->id) != _announcedKarts.end()) continue;
        const auto* record = staticData->KartsData().Get(kart->id);
        if (record == nullptr || record->unlockPriceParts <= 0 || kart->partsCount < record->unlockPriceParts) continue;
        _announcedKarts.push_back(kart->id);
        AddPopup({Dialogs::DialogTypeId::UpgradeKartLobbyPopup, std::make_shared<Dialogs::UpgradeKartLobbyPopupState>(kart->id)});
    }
}

void LobbyPopupManager::OnScreensChanged() {
    if (_dialogManager == nullptr) return;
    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial()) return;
    Dialogs::IDialog* top = _dialogManager->GetLast();
    if (top != nullptr && top->DialogType() != Dialogs::DialogTypeId::LobbyDialog) return;
    QueueAssemblableKarts();
    if (_popups.empty()) return;
    auto* popups = OptionalService<NotificationManager>();
    if (popups == nullptr) return;
    // Taken first: a popup that opens may change the screens and bring us back here.
    std::vector<LobbyPopupData> queued = std::move(_popups);
    _popups.clear();
    for (auto& popup : queued) popups->Open(popup.Id, popup.State, true);
}

}  // namespace Marvane
