#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Enumerators.h"
#include "garage/BaseCardItemContext.h"
#include "garage/KartCardSetup.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Model {
class User;
struct UserKartData;
}  // namespace Model
namespace Marvane {
class PerksManager;
}

namespace Marvane::Contexts {

class KartCardUpgraderContext;

// One kart as a card. Its state is worked out anew at every refresh from the player's record,
// level and wallet and the kart's static data; the state's behaviour decides the look. Squad
// changes stay local to the mirror (the current-kart screen stores them when it closes).
class KartCartItemContext : public BaseCardItemContext {
public:
    // Refreshes at once, not previewed.
    explicit KartCartItemContext(KartCardSetup setup);
    ~KartCartItemContext() override;

    // Raised at the end of every refresh.
    Engine::Event<> OnUpdate;

    // Bound properties.
    Enumerators::KartId Id() const { return _id; }
    bool IsShowSquadButton() const { return _isShowSquadButton; }
    const Engine::UI::SpriteRef& KartImage() const { return _kartImage; }
    const std::string& KartImageMaterial() const { return _kartImageMaterial; }
    const Engine::UI::SpriteRef& PlatformImage() const { return _platformImage; }
    const Engine::UI::SpriteRef& IsSelectedImage() const { return _isSelectedImage; }
    Engine::Color FrameColor() const { return _frameColor; }
    const Engine::UI::SpriteRef& FrameImage() const { return _frameImage; }
    // The price text; empty when the card has none (see PriceLabelValue).
    std::string PriceLabel() const { return _priceLabel.value_or(""); }
    const std::string& SquadLabel() const { return _squadLabel; }
    const Engine::UI::SpriteRef& PriceImage() const { return _priceImage; }
    const Engine::UI::SpriteRef& PriceBackgroundImage() const { return _priceBackgroundImage; }
    const Engine::UI::SpriteRef& SquadBackgroundImage() const { return _squadBackgroundImage; }
    bool IsShowFillBar() const { return _isShowFillBar; }
    float FilledPercent() const { return _filledPercent; }
    bool IsShowLevelBar() const { return _isShowLevelBar; }
    const Engine::UI::SpriteRef& BackgroundImage() const { return _backgroundImage; }

    void SetId(Enumerators::KartId value);
    void SetIsShowSquadButton(bool value);
    void SetKartImage(const Engine::UI::SpriteRef& value);
    void SetKartImageMaterial(const std::string& value);
    void SetPlatformImage(const Engine::UI::SpriteRef& value);
    void SetIsSelectedImage(const Engine::UI::SpriteRef& value);
    void SetFrameColor(Engine::Color value);
    void SetFrameImage(const Engine::UI::SpriteRef& value);
    void SetPriceLabel(std::optional<std::string> value);
    void SetSquadLabel(const std::string& value);
    void SetPriceImage(const Engine::UI::SpriteRef& value);
    void SetPriceBackgroundImage(const Engine::UI::SpriteRef& value);
    void SetSquadBackgroundImage(const Engine::UI::SpriteRef& value);
    void SetIsShowFillBar(bool value);
    void SetFilledPercent(float value);
    void SetIsShowLevelBar(bool value);
    void SetBackgroundImage(const Engine::UI::SpriteRef& value);

    // The price text as the behaviour left it: none for a card that shows no price at all.
    const std::optional<std::string>& PriceLabelValue() const { return _priceLabel; }

    KartCardStateId GetKartCardStateId() const { return stateId; }
    KartCardSetup& Setup() { return _setup; }
    const KartCardSetup& Setup() const { return _setup; }
    bool IsPreviewed() const { return _isPreviewed; }
    Enumerators::KartId KartId() const;
    const StaticDatas::Karts::KartStaticData* KartStaticData() const { return _setup.KartStaticData; }
    // The player's record of the kart (made when the player never had one).
    ::Model::UserKartData& UserKartData() const;
    // The setup's skin, else the kart's current skin.
    int SkinId() const;

    // The card's perk-progress bar, which registers itself here; none without a card view.
    Engine::Ref<KartCardUpgraderContext> KartUpgrader;

    // Recomputes the state and every bound property.
    void Update(bool isPreviewed) override;
    // First match wins: owned (selected or squad / open), level, availability, parts, then
    // whether the soft currency reaches the one assembly price every kart shares.
    KartCardStateId GetState(::Model::User& user, const ::Model::UserKartData& userKart) const;
    void UpdateSquadButton();
    void OnSquadButtonClicked();
    void OnClicked() override;
    // After a re-ordering: the new place's background and frame; nothing else is redrawn.
    void UpdatePositionRelativeViewData(int index, bool isPreviewed);
    void DisableActionButton() { SetIsShowSquadButton(false); }

    // Squad karts of the player and whether this card may offer its squad button.
    static int SquadCount(::Model::User& user);
    bool SquadButtonOffered() const;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    ::Model::User* CurrentUser() const;
    Engine::UI::SpriteRef SkinSprite();

    KartCardSetup _setup;
    KartCardStateId stateId = KartCardStateId::Open;
    PerksManager* _perksManager = nullptr;
    bool _isPreviewed = false;
    bool _loggedMissingSkin = false;

    Enumerators::KartId _id = Enumerators::KartId::SportKart1;
    bool _isShowSquadButton = false;
    Engine::UI::SpriteRef _kartImage;
    std::string _kartImageMaterial;
    Engine::UI::SpriteRef _platformImage;
    Engine::UI::SpriteRef _isSelectedImage;
    Engine::Color _frameColor = Engine::Color::White();
    Engine::UI::SpriteRef _frameImage;
    std::optional<std::string> _priceLabel;
    std::string _squadLabel;
    Engine::UI::SpriteRef _priceImage;
    Engine::UI::SpriteRef _priceBackgroundImage;
    Engine::UI::SpriteRef _squadBackgroundImage;
    bool _isShowFillBar = false;
    float _filledPercent = 0;
    bool _isShowLevelBar = false;
    Engine::UI::SpriteRef _backgroundImage;
};

}  // namespace Marvane::Contexts
