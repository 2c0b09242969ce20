#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "platform/ui/Sprite.h"

namespace Marvane {
class NotificationManager;
}

namespace Marvane::Dialogs {

enum class ConfirmationDialogType { Exit = 0 };

class ConfirmationDialogContext;

// The texts of a confirmation: given translated by the caller, or (in the presets) as keys.
struct ConfirmationDialogContentData {
    ConfirmationDialogType DialogType = ConfirmationDialogType::Exit;
    std::string ContentText;
    std::string TitleText;
    std::string ConfirmButtonText;
    std::string CancelButtonText;
    // A picture on the confirm button (the hard-currency icon beside a price); none for none.
    Engine::UI::SpriteRef ConfirmSprite;
};

class ConfirmationDialogState : public IDialogState {
public:
    ConfirmationDialogState(std::function<void()> confirm, std::function<void()> decline, ConfirmationDialogType type)
        : ConfirmAction(std::move(confirm)), DeclineAction(std::move(decline)), DialogType(type) {}
    ConfirmationDialogState(std::function<void()> confirm, std::function<void()> decline, ConfirmationDialogContentData content)
        : ConfirmAction(std::move(confirm)), DeclineAction(std::move(decline)), Content(std::move(content)) {}

    std::function<void()> ConfirmAction;
    std::function<void()> DeclineAction;
    std::optional<ConfirmationDialogContentData> Content;
    // Whether confirming closes this popup; callers that keep it open (showing its loader) until
    // their work ends set it to false.
    bool CloseLastDialog = true;
    // The preset used when Content is absent.
    ConfirmationDialogType DialogType = ConfirmationDialogType::Exit;
};

// The shared yes/no popup. Both buttons close this very popup before running their action, so
// a popup opened above it in the meantime stays open.
class ConfirmationDialogContext : public BaseDialogContext {
public:
    // Editor presets, one per ConfirmationDialogType; their four texts are localisation keys.
    std::vector<ConfirmationDialogContentData> _contentData;
    Engine::GameObject* loader = nullptr;
    Engine::GameObject* confirmContent = nullptr;

    std::string TitleText() const { return _titleText; }
    std::string ContentText() const { return _contentText; }
    std::string CancelButtonText() const { return _cancelButtonText; }
    std::string ConfirmButtonText() const { return _confirmButtonText; }
    bool IsActiveConfirmButtons() const { return _isActiveConfirmButtons; }
    bool IsActiveConfirmSprite() const { return _isActiveConfirmSprite; }
    Engine::UI::SpriteRef ConfirmSprite() const { return _confirmSprite; }

    void SetupContent(const ConfirmationDialogContentData& content);
    void SetupContent(ConfirmationDialogType type);

    void OnConfirmClick();
    void OnDeclineClick();

protected:
    void InitImpl(DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetTitleText(const std::string& v);
    void SetContentText(const std::string& v);
    void SetCancelButtonText(const std::string& v);
    void SetConfirmButtonText(const std::string& v);
    void SetIsActiveConfirmSprite(bool v);
    void SetConfirmSprite(const Engine::UI::SpriteRef& v);
    void CloseThis();

    std::string _titleText, _contentText, _cancelButtonText, _confirmButtonText;
    bool _isActiveConfirmButtons = true;
    bool _isActiveConfirmSprite = false;
    Engine::UI::SpriteRef _confirmSprite;
    NotificationManager* _notificationManager = nullptr;
    std::function<void()> _confirmAction, _declineAction;
    std::shared_ptr<ConfirmationDialogState> _state;
};

}  // namespace Marvane::Dialogs
