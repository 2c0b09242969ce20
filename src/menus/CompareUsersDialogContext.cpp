/*
 * Asks a yes or no question and passes the answer on to whoever opened the dialog. The title and
 * both actions arrive in the state given to InitImpl, and each answer closes the dialog before it
 * runs its action, so an action can open another dialog without having it closed by CloseLast.
 */
#include "menus/CompareUsersDialogContext.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "platform/binding/PropertyTable.h"

namespace UI::Contexts::AccountSettings {

void CompareUsersDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("TitleLabel", this, &CompareUsersDialogContext::TitleLabel);
}

void CompareUsersDialogContext::SetTitleLabel(const std::string& value) {
    _titleLabel = value;
    OnPropertyChanged(this, &CompareUsersDialogContext::TitleLabel);
}

void CompareUsersDialogContext::InitImpl(Marvane::Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = Marvane::OptionalService<Marvane::Dialogs::DialogManager>();
    // With a state of another type the title stays empty and both answers just close the dialog.
    if (auto compare = std::dynamic_pointer_cast<CompareUsersDialogState>(state)) {
        _state = compare;
        SetTitleLabel(compare->title);
    }
}

void CompareUsersDialogContext::OnConfirm() {
    // Closing destroys this dialog; the state outlives it.
    auto state = _state;
    if (_dialogManager) _dialogManager->CloseLast();
    if (state && state->OnConfirm) state->OnConfirm();
}

void CompareUsersDialogContext::OnDecline() {
    auto state = _state;
    if (_dialogManager) _dialogManager->CloseLast();
    if (state && state->OnDecline) state->OnDecline();
}

}  // namespace UI::Contexts::AccountSettings
