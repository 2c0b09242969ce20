/*
 * Shows the update request with the currency bar hidden and sends the player to the store page. It
 * also holds TranslateAll, which the exit and maintenance popups share.
 */
#include "app/dialogs/GameUpdateDialogContext.h"

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "platform/engine/Application.h"
#include "platform/ui/Text.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Dialogs {

// Without a localization manager the widgets keep the text they have. Entries without a widget are
// skipped, so a list may be partly filled.
void TranslateAll(const std::vector<LocalizedText>& texts, const LocalizationManager* localization) {
    if (!localization) return;
    for (const auto& entry : texts)
        if (entry.text) entry.text->text = localization->GetTranslation(entry.key);
}

void GameUpdateDialogContext::InitImpl(DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    if (auto* panels = ServiceLocator::Get<ResourcePanelManager>())
        if (ResourcePanelContext* panel = panels->ResourcePanel()) panel->Disable();
    UpdateLocalization();
}

void GameUpdateDialogContext::UpdateLocalization() { TranslateAll(localizedTexts, _localizationManager); }

void GameUpdateDialogContext::OnUpdateClick() {
    if (auto* config = ServiceLocator::Get<Core::Managers::GameConfigManager>())
        Engine::Application::OpenURL(config->AndroidProductionStoreUrl);
}

}  // namespace Marvane::Dialogs
