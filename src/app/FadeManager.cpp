#include "app/FadeManager.h"

#include "app/dialogs/DialogViews.h"
#include "app/fading/FadeDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ViewTemplates.h"

namespace Core::Managers {

using namespace Marvane::Contexts::FadingSettings;

FadeManager::FadeManager() { Marvane::Dialogs::DialogViews::RegisterAll(); }

FadeDialogContext* FadeManager::FadeContext() const { return FadeDialogContext::Instance(); }

FadeSetting* FadeManager::ChangeFadeSettings(FadeSettingsTypeId type) {
    FadeDialogContext* fader = FadeDialogContext::Instance();
    FadeSetting* current = fader ? fader->GetFadeSetting() : nullptr;
    // The style the fader holds is the truth: a template that starts with a circle wipe must not
    // be taken for the death fade.
    if (current) _currentType = current->SettingsType();
    if (type == _currentType && (current || !fader)) return current;
    _currentType = type;
    if (!fader) return nullptr;
    Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(FadeSettingsTypeName(type), fader->transform());
    auto* style = view ? view->GetComponent<FadeSetting>() : nullptr;
    if (!style) {
        if (view) Engine::Object::Destroy(view);
        return current;
    }
    style->Init();
    if (current) Engine::Object::Destroy(current->gameObject());
    fader->SetFadeSetting(style);
    return style;
}

}  // namespace Core::Managers
