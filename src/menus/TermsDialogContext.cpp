/*
 * Fills the terms dialog and handles its two buttons. InitImpl keeps the caller's actions, builds
 * the sentence with its link, lays it out and makes the group visible one frame later. Both button
 * handlers copy what they need out of the members, close the dialog, and then run the matching
 * action.
 */
#include "menus/TermsDialogContext.h"

#include "app/AppConfig.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "backend/GameConfigManager.h"
#include "backend/model/User.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace UI::Contexts::Terms {

namespace {

// Puts `value` in place of every "{index}".
std::string FormatArgument(std::string text, int index, const std::string& value) {
    const std::string mark = "{" + std::to_string(index) + "}";
    // Searching on from the end of the inserted value keeps a mark inside that value from being
    // replaced again: "{0}" with the value "x{0}" becomes "x{0}" and the loop ends, where a search
    // from the start would never finish.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Hosted on the dialog, so it ends with it.
Engine::Routine ShowNextFrame(Engine::Ref<Engine::UI::CanvasGroup> group) {
    co_await Engine::NextFrame();
    // The group is looked up after the wait, since it may be gone by then.
    if (auto* g = group.Get()) g->alpha = 1;
}

}  // namespace

void TermsDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("TextLabel", this, &TermsDialogContext::TextLabel);
}

void TermsDialogContext::SetTextLabel(const std::string& value) {
    _textLabel = value;
    OnPropertyChanged(this, &TermsDialogContext::TextLabel);
}

void TermsDialogContext::InitImpl(Marvane::Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    Engine::Debug::Log("OPENED TermsDialog");
    // A state of another type gives null here; the buttons then still close the dialog but run no
    // action.
    _state = std::dynamic_pointer_cast<TermsDialogState>(state);
    _dialogManager = Marvane::OptionalService<Marvane::Dialogs::DialogManager>();
    _dataManager = Marvane::OptionalService<Marvane::DataManager>();
    _gameConfigManager = Marvane::OptionalService<Core::Managers::GameConfigManager>();
    UpdateLocalization();
    if (content) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    // Shown once the text has been laid out, so the player never sees it jump.
    StartCoroutine(ShowNextFrame(Engine::Ref<Engine::UI::CanvasGroup>(canvasGroup)));
}

void TermsDialogContext::UpdateLocalization() {
    BaseDialogContext::UpdateLocalization();
    // The address and the translated link name go into the template first, then the finished link
    // fills {0} of the sentence. A translation without {0} shows no link.
    std::string link = FormatArgument(LinkTemplate, 0, Marvane::AppConfig::Current().TermsUrl);
    link = FormatArgument(link, 1, GetTranslation(LOCALIZATION_TERMS_LINK_KEY));
    SetTextLabel(FormatArgument(GetTranslation(LOCALIZATION_TERMS_KEY), 0, link));
}

void TermsDialogContext::OnAcceptButtonClick() {
    // The state outlives the dialog, which closing destroys.
    auto state = _state;
    // Copied before CloseLast too, because the members must not be read after it.
    auto* dataManager = _dataManager;
    if (_dialogManager) _dialogManager->CloseLast();
    if (dataManager && dataManager->CurrentUser()) dataManager->CurrentUser()->TermsDataContainer().AcceptTerms();
    if (state && state->OnConfirm) state->OnConfirm();
    Engine::PlayerPrefs::SetInt(TERMS_OF_SERVICE_ACCEPTED, 1);
}

void TermsDialogContext::OnCloseButtonClick() {
    auto state = _state;
    if (_dialogManager) _dialogManager->CloseLast();
    if (state && state->OnDecline) state->OnDecline();
}

}  // namespace UI::Contexts::Terms
