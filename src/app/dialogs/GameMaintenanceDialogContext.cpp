/*
 * Fills the maintenance popup: opening it hides the currency bar, shows the short web address if
 * there is one and translates the texts. The link button looks the record up afresh on each press,
 * and the exit button quits.
 */
#include "app/dialogs/GameMaintenanceDialogContext.h"

#include "app/AppModel.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/GameUpdateDialogContext.h"
#include "backend/GameConfigManager.h"
#include "backend/GameMaintenance.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "progression/ResourcePanelManager.h"

namespace UI::Contexts {

// The configuration manager's answer is final when the manager exists, even if it is null; the
// application model is asked just when there is no manager. Callers must expect null.
const Marvane::GameMaintenance* GameMaintenanceDialogContext::Maintenance() {
    if (auto* config = Marvane::ServiceLocator::Get<Core::Managers::GameConfigManager>()) return config->Maintenance();
    auto* root = Marvane::Model::AppModel::InstanceIfAny();
    return root != nullptr ? root->GameMaintenance() : nullptr;
}

void GameMaintenanceDialogContext::InitImpl(Marvane::Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    if (auto* panels = Marvane::ServiceLocator::Get<Marvane::ResourcePanelManager>())
        if (Marvane::ResourcePanelContext* panel = panels->ResourcePanel()) panel->Disable();
    if (websiteText != nullptr) {
        const Marvane::GameMaintenance* maintenance = Maintenance();
        // A missing record and an empty address both end as an empty string, so one test hides the
        // text in either case.
        std::string shortUrl = maintenance != nullptr ? maintenance->MainWebsiteUrlShort : std::string();
        if (shortUrl.empty()) {
            websiteText->gameObject()->SetActive(false);
        } else {
            websiteText->gameObject()->SetActive(true);
            websiteText->text = shortUrl;
        }
    }
    UpdateLocalization();
}

void GameMaintenanceDialogContext::UpdateLocalization() {
    Marvane::Dialogs::TranslateAll(localizedTexts, _localizationManager);
}

void GameMaintenanceDialogContext::OnLinkClick() {
    if (const Marvane::GameMaintenance* maintenance = Maintenance())
        Engine::Application::OpenURL(maintenance->MainWebsiteUrlFull);
}

void GameMaintenanceDialogContext::OnExitClick() { Engine::Application::Quit(); }

}  // namespace UI::Contexts
