#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "backend/model/UserKartData.h"
#include "backend/staticdata/KartStaticData.h"
#include "garage/KartCardsFilter.h"
#include "matchui/tutorial/TutorialEnumerators.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class ScrollRect;
}
namespace Model {
class User;
}
class CustomToggle;
namespace Marvane {
class DataManager;
class ResourcePanelManager;
class TutorialManager;
namespace Dialogs {
class DialogManager;
}
namespace UI {
class KartTypeToggle;
}
}  // namespace Marvane

namespace Marvane::Contexts {

class PerksGroup;

class CurrentKartActionButtonContext;
class CurrentKartFavouriteButtonContext;
class Kart3dRendererContext;
class KartCardsContainerContext;
class KartCartItemContext;
class KartVehicleStatContainerContext;
class UIKartRotator;

// The garage's detail screen: the previewed kart as a 3D model with its name, class, rarity and
// stat bars, the strip of kart cards under four filter toggles, the squad count, the action
// button (or the perks group in its place) and the skins button. Squad changes made while it is
// open stay in the mirror; closing it selects the first squad kart and stores the changed
// records in one write.
class CurrentKartDialogContext : public Dialogs::BaseDialogContext {
public:
    // Added to the strip's width when centring the previewed card.
    static constexpr float CenteringWidthPadding = 267;
    // Seconds of the strip's scroll to the previewed card.
    static constexpr float CenteringDuration = 0.2f;

    // Raised when the strip has finished scrolling to the previewed card.
    Engine::Event<> OnAnimationFinished;

    // Editor data.
    Engine::Ref<Engine::UI::ScrollRect> scrollRect;
    Engine::Ref<KartCardsContainerContext> kartCardsContainerContext;
    Engine::Ref<::CustomToggle> favoriteToggle;
    Engine::Ref<UI::KartTypeToggle> sportcarToggle, offroadToggle, battlecarToggle;
    Engine::Ref<CurrentKartActionButtonContext> actionButtonContext;
    // The perks group's object; shown exactly while the action button is inactive.
    Engine::Ref<Engine::GameObject> perksGroupContext;
    Engine::Ref<PerksGroup> perksGroup;
    Engine::Ref<CurrentKartFavouriteButtonContext> favouriteButton;
    Engine::Ref<UIKartRotator> kartRotator;
    Engine::Ref<Kart3dRendererContext> _rendererContext;

    // Bound properties.
    const std::string& KartName() const { return _kartName; }
    const std::string& KartType() const { return _kartType; }
    const Engine::UI::SpriteRef& KartTypeImage() const { return _kartTypeImage; }
    const std::string& KartRarity() const { return _kartRarity; }
    Engine::Color KartRarityClr() const { return _kartRarityClr; }
    const std::string& SquadLabel() const { return _squadLabel; }

    // The previewed kart's record; while unset, the selected kart's (which it then keeps).
    ::Model::UserKartData* CurrentPreviewKart();
    // Shows the kart: the 3D model, the previewed card and the rotator.
    void SetCurrentPreviewKart(Enumerators::KartId kartId);
    const StaticDatas::Karts::KartStaticData* CurrentPreviewKartStaticData() const { return _previewStatic; }
    const std::vector<::Model::UserKartData>& OldKarts() const { return _oldKarts; }
    const std::vector<Engine::Ref<KartVehicleStatContainerContext>>& StatsContainers() const { return _statsContainers; }

    void Refresh(Dialogs::DialogStatePtr state) override;
    void Enable() override;
    void Destroy() override;

    void OnPreviewSelectedChanged(KartCartItemContext* card);
    void FavouritesChangedHandler(KartCartItemContext* card, bool added);
    void OnToggleSwitch(bool isOn);
    void OnSkinsButtonClicked();
    void OnSelectedChanged(::Model::UserKartData& kart);
    void OnGameResourceChanged();
    void OnKartsDataHandlerChanged();
    void OnActionButtonActiveChanged(bool isActive);
    void UpdateUI(const StaticDatas::Karts::KartStaticData& kartStaticData, Enumerators::KartId kartId);
    void UpdateKartVehicleStats();
    KartCardsFilter GetCardsFilter() const;
    std::vector<::Model::UserKartData> CreateCopyKarts() const;
    void CheckTutorial();
    void SetUpDialogForGarageTutorial();
    void SetUpDialogForPerkTutorial();
    void OnPerksTutorialFinished(TutorialManager* manager, std::optional<TutorialSectionType> section);

    // Blanks become line-friendly: long names of three or more words are broken over two lines,
    // and anything still too long is cut and ends in "...".
    static std::string GetShortKartName(const std::string& name);
    // Where the strip is put so that the card at `index` of `count` is centred; 0 for one item or none.
    static float CenteredX(int index, int count, float width);
    static void SelectFirstFavKart(::Model::User& user);

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    Engine::Routine MoveElementsToPreviewRoutine();
    void StartCentring();
    void RedrawActionButton();
    void SetScrolling(bool enabled);
    void HighlightUpgrader(KartCartItemContext& card, int index, TutorialSectionType section);
    void SetSettingsButton(bool enabled);
    KartCartItemContext* FirstCardOf(Enumerators::KartId kartId) const;
    ::Model::User* CurrentUser() const;
    void Unsubscribe();

    std::optional<Enumerators::KartId> _previewKart;
    const StaticDatas::Karts::KartStaticData* _previewStatic = nullptr;
    std::vector<Engine::Ref<KartVehicleStatContainerContext>> _statsContainers;
    std::vector<::Model::UserKartData> _oldKarts;
    Engine::RoutineHandle _centring;

    DataManager* _dataManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    ResourcePanelManager* _resourcePanelManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    ::Model::User* _subscribedUser = nullptr;

    std::string _kartName;
    std::string _kartType;
    Engine::UI::SpriteRef _kartTypeImage;
    std::string _kartRarity;
    Engine::Color _kartRarityClr = Engine::Color::White();
    std::string _squadLabel;
};

}  // namespace Marvane::Contexts
