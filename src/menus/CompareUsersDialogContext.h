#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"

namespace Marvane::Dialogs {
class DialogManager;
}

namespace UI::Contexts::AccountSettings {

// The question and the two answers of the compare dialog; each action may be missing.
class CompareUsersDialogState : public Marvane::IDialogState {
public:
    CompareUsersDialogState(std::string title = {}, std::function<void()> onConfirm = nullptr,
                            std::function<void()> onDecline = nullptr)
        : title(std::move(title)), OnConfirm(std::move(onConfirm)), OnDecline(std::move(onDecline)) {}
    std::string title;
    std::function<void()> OnConfirm;
    std::function<void()> OnDecline;
};

// "Go on with this existing account?": both answers close the dialog first, then run the
// state's action of the same name.
class CompareUsersDialogContext : public Marvane::Dialogs::BaseDialogContext {
public:
    std::string TitleLabel() const { return _titleLabel; }

    void OnConfirm();
    void OnDecline();

protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetTitleLabel(const std::string& value);

    std::shared_ptr<CompareUsersDialogState> _state;
    Marvane::Dialogs::DialogManager* _dialogManager = nullptr;
    std::string _titleLabel;
};

}  // namespace UI::Contexts::AccountSettings
