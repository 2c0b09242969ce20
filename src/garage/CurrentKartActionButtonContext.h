#pragma once

#include <deque>
#include <memory>
#include <string>

#include "app/Enumerators.h"
#include "app/dialogs/IDialog.h"
#include "garage/KartCardSetup.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class Text;
}
namespace Model {
class User;
struct UserKartData;
}  // namespace Model
namespace Model::Commands::UserCommands {
class KartBuyCommand;
}
namespace Marvane {
class DataManager;
class LocalizationManager;
class NotificationManager;
class PerksManager;
class TutorialManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

class KartCardsContainerContext;

// The button under the previewed kart. Its look and action follow the previewed card's state:
// assemble behind a confirmation (queued, one command at a time), the coin shop when the wallet
// is short, the parts or level still needed, why a kart cannot be had, or the perks screen for
// an owned kart with a perk to earn. With nothing to offer it is inactive and the screen shows
// the perks group instead.
class CurrentKartActionButtonContext : public MonoContext {
public:
    // Raised after every successful assembly.
    static inline Engine::Event<Enumerators::KartId> OnKartBought;
    // Raised with IsActive at the end of every redraw.
    Engine::Event<bool> OnActiveChanged;

    // Editor data.
    Engine::Ref<Engine::UI::Text> contentText;
    Engine::UI::SpriteRef buttonCanBuyImage, buttonCannotBuyImage, buttonCannotUnlockImage;
    Engine::UI::SpriteRef buttonSoftCurrencyIcon, buttonPartsIcon, buttonUpgradeIcon;

    // Bound properties.
    const std::string& Text() const { return _text; }
    const Engine::UI::SpriteRef& BackgroundImage() const { return _backgroundImage; }
    Engine::Color TextColor() const { return _textColor; }
    const Engine::UI::SpriteRef& Icon() const { return _icon; }
    bool ShowIcon() const { return _showIcon; }
    bool ShowLockerIcon() const { return _showLockerIcon; }
    bool Interactable() const { return _interactable; }
    bool IsActive() const { return _isActive; }
    bool IsLoading() const { return _isLoading; }
    // Also sets Interactable to the opposite.
    void SetIsLoading(bool value);
    void SetInteractable(bool value);

    // Commands waiting, the running one included.
    std::size_t QueuedCommands() const { return _kartBuyCommands.size(); }
    // How many times the text mesh was rebuilt (the perks lesson asks for it).
    int ContentTextRefreshes() const { return _contentTextRefreshes; }

    // Once, by the screen.
    void Init();
    // Stores the three and redraws.
    void UpdateView(Enumerators::KartId kartId, const StaticDatas::Karts::KartStaticData* kartStaticData,
                    KartCardsContainerContext* cardsContainer);
    void OnButtonClicked();
    // The confirmation's step: loading on, and a new assembly queued behind any running one.
    void ConfirmPurchase();
    void RefreshContentText();
    // Redraws with the stored arguments, when there are any.
    void OnPerksDataChangedHandler();

    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void Redraw();
    void RebuildLayout();
    void ShowInfo();
    void BuyKart();
    void OnBoughtHandler(Enumerators::KartId kartId);
    void OnErrorHandler();
    void CheckKartBuyCommands();
    void OnBoughtDialogClosed(Dialogs::DialogTypeId type);
    void CloseConfirmPopups();
    bool InTutorial() const;
    ::Model::User* CurrentUser() const;
    KartCartItemContext* PreviewedCard() const;

    std::optional<Enumerators::KartId> _kartId;
    const StaticDatas::Karts::KartStaticData* _kartStaticData = nullptr;
    Engine::Ref<KartCardsContainerContext> _cardsContainer;
    std::deque<std::shared_ptr<::Model::Commands::UserCommands::KartBuyCommand>> _kartBuyCommands;

    DataManager* _dataManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    PerksManager* _perksManager = nullptr;
    ::Model::User* _perksUser = nullptr;
    bool _waitingForBoughtDialog = false;
    int _contentTextRefreshes = 0;

    std::string _text;
    Engine::UI::SpriteRef _backgroundImage;
    Engine::Color _textColor = Engine::Color::White();
    Engine::UI::SpriteRef _icon;
    bool _showIcon = false;
    bool _showLockerIcon = false;
    bool _interactable = true;
    bool _isActive = true;
    bool _isLoading = false;
};

}  // namespace Marvane::Contexts
