/*
 * Carries the parts of a dialog's life that all dialogs share. Init fetches the localisation
 * service, subscribes to language changes and then passes the state to the InitImpl hook; a later
 * change of language arrives at the UpdateLocalization hook. Destroy and OnDestroy both end that
 * subscription through one helper that can be called repeatedly.
 */
#include "app/dialogs/BaseDialogContext.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/CommonSpritesData.h"
#include "platform/engine/GameObject.h"

namespace Marvane::Dialogs {

BaseDialogContext::~BaseDialogContext() = default;

void BaseDialogContext::Init(DialogTypeId type, DialogStatePtr state) {
    _localizationManager = ServiceLocator::Get<LocalizationManager>();
    // A repeated Init gives up its earlier subscription first, so one language change runs
    // UpdateLocalization once.
    DropLanguageSubscription();
    if (_localizationManager) {
        Engine::Ref<BaseDialogContext> self(this);
        _languageToken = _localizationManager->LanguageChanged.Subscribe([self] {
            if (BaseDialogContext* dialog = self.Get()) dialog->UpdateLocalization();
        });
    }
    _dialogType = type;
    // Runs last, so an override can already call GetTranslation and read DialogType.
    InitImpl(std::move(state));
}

void BaseDialogContext::Destroy() {
    StopAllCoroutines();
    Engine::Object::Destroy(gameObject());
    // Done now instead of waiting for OnDestroy, which finds the token at zero and does nothing
    // more.
    DropLanguageSubscription();
}

void BaseDialogContext::Disable() {
    // A dialog already being destroyed, or whose object is, is left alone.
    if (!IsAlive() || IsDestroyPending() || !gameObject() || gameObject()->IsDestroyPending()) return;
    gameObject()->SetActive(false);
}

void BaseDialogContext::Enable() { gameObject()->SetActive(true); }

void BaseDialogContext::OnDestroy() { DropLanguageSubscription(); }

void BaseDialogContext::DropLanguageSubscription() {
    // The registry may be gone first at shutdown; a dead subscription is harmless then, as its
    // handler checks this dialog.
    if (_languageToken && _localizationManager && ServiceLocator::Exists())
        _localizationManager->LanguageChanged.Unsubscribe(_languageToken);
    // Zero means no subscription, which makes further calls harmless.
    _languageToken = 0;
}

std::string BaseDialogContext::GetTranslation(const std::string& key) const {
    // Without the service, as before Init, the default string is returned for every key.
    return _localizationManager ? _localizationManager->GetTranslation(key) : LocalizationManager::DEFAULT_STRING;
}

void BaseDialogContext::SetUpBackGround() {
    auto* data = ServiceLocator::Get<DataManager>();
    const CommonSpritesData* sprites = data ? data->CommonSprites() : nullptr;
    Engine::UI::SpriteRef background = sprites ? sprites->GetBackground() : nullptr;
    // White leaves the picture's own colours unchanged; BackGroundContext receives both values in
    // ChangeImageColor.
    if (background && BackGroundContext::onImageChanged.HasSubscribers())
        BackGroundContext::onImageChanged.Raise(Engine::Color::White(), background);
}

void BaseDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    MonoContext::DeclareProperties(table);
    table.Add("ShowResources", this, &BaseDialogContext::ShowResources);
}

}  // namespace Marvane::Dialogs
