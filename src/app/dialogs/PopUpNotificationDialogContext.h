#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "platform/tween/Tween.h"

namespace Marvane {
class NotificationManager;
}

namespace Marvane::Dialogs {

enum class PopUpNotificationStyle { Default = 0, AutoClose = 1 };

class PopUpNotificationDialogState : public IDialogState {
public:
    PopUpNotificationDialogState(std::string contentLabel, PopUpNotificationStyle style)
        : ContentLabel(std::move(contentLabel)), Style(style) {}
    std::string ContentLabel;
    PopUpNotificationStyle Style;
};

// A view object shown only in one style.
struct PopUpNotificationStyleEntry {
    PopUpNotificationStyle style = PopUpNotificationStyle::Default;
    Engine::GameObject* target = nullptr;
};

// A short notice. In the AutoClose style it closes itself after 2 s of game time; closing it
// earlier cancels that. Either way it closes this very popup, never another one above it.
class PopUpNotificationDialogContext : public BaseDialogContext {
public:
    static constexpr float AutoCloseDelay = 2.0f;

    std::vector<PopUpNotificationStyleEntry> styles;

    std::string TitleLabel() const { return _titleLabel; }
    std::string ContentLabel() const { return _contentLabel; }
    bool IsActiveConfirmButtons() const { return _isActiveConfirmButtons; }
    void SetContentLabel(const std::string& v);

    void OnConfirmClick() {}
    void OnDeclineClick();
    bool HasPendingAutoClose() const { return _autoClose && _autoClose->IsActive(); }

    void Destroy() override;

protected:
    void InitImpl(DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    std::string _titleLabel, _contentLabel;
    bool _isActiveConfirmButtons = true;
    Tweening::SequenceHandle _autoClose;
    std::shared_ptr<PopUpNotificationDialogState> _state;
    NotificationManager* _notificationManager = nullptr;
};

}  // namespace Marvane::Dialogs
