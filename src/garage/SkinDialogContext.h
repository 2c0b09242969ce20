#pragma once

#include <memory>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Text;
}
namespace Model {
class User;
}
namespace Marvane {
class DataManager;
class NotificationManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

class KartSkinsScene;
struct KartSkinModel;
class SkinDialogActionButtonContext;
class UIKartRotator;

// The skins screen of one kart: the showroom's centre skin with its name, the next and previous
// buttons (shown while there is a skin that way), the info button (for a skin with extra
// information) and the action button. The rotator spins the centre kart once it has come to
// rest. Closing the screen empties the showroom.
class SkinDialogContext : public Dialogs::BaseDialogContext {
public:
    // Editor data.
    Engine::Ref<SkinDialogActionButtonContext> actionButtonContext;
    Engine::Ref<UIKartRotator> kartRotator;
    Engine::Ref<Engine::GameObject> buttonNext, buttonPrevious, buttonInfo;
    Engine::Ref<Engine::UI::Text> _skinNameText;

    // The showroom's centre model; none before the screen opens or while the centre is empty.
    const std::shared_ptr<KartSkinModel>& CurrentKartModel() const { return _currentKartModel; }
    // The skin whose record the button shows: the centre's, at first the kart's current skin.
    int PreviewedSkinId() const { return _previewedSkinId; }

    void OnPreviousClick();
    void OnNextClick();
    void OnInfoClick();

    void Destroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void OnCenterKartSet(const std::shared_ptr<KartSkinModel>& model);
    void OnCenterKartSetComplete(const std::shared_ptr<KartSkinModel>& model);
    void RefreshActionButton();
    void CleanUp();
    ::Model::User* CurrentUser() const;

    Enumerators::KartId _kartId = Enumerators::KartId::SportKart1;
    int _previewedSkinId = 0;
    std::shared_ptr<KartSkinModel> _currentKartModel;
    Engine::Ref<KartSkinsScene> _rendererContext;

    DataManager* _dataManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    ::Model::User* _subscribedUser = nullptr;
    bool _cleanedUp = false;
};

}  // namespace Marvane::Contexts
