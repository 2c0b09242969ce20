#pragma once

#include <memory>

#include "backend/model/UserKartData.h"
#include "garage/KartCardSetup.h"

namespace Marvane {
class LocalizationManager;
}

namespace Marvane::Contexts {

// How a card in one state looks. Stateless beyond its inputs; a card makes a new one whenever it
// redraws.
class BaseKartCardBehaviour {
public:
    BaseKartCardBehaviour(const ::Model::UserKartData& userKart, const KartCardSetup& setup, bool isPreviewed)
        : _userKart(userKart), _setup(setup), _isPreviewed(isPreviewed) {}
    virtual ~BaseKartCardBehaviour() = default;

    virtual KartCardStateId StateId() const = 0;
    virtual KartCardViewSetup GetSetup() const = 0;

    // One of the pair by the card's place (a previewed card takes the selected pair instead).
    // A background style outside the known ones is a programming error.
    Engine::UI::SpriteRef GetBackgroundImage(const Engine::UI::SpriteRef& inpImage1,
                                             const Engine::UI::SpriteRef& inpImage2) const;
    Engine::UI::SpriteRef GetFrameImage() const;
    Engine::UI::SpriteRef GetRarityPlatformImage() const;
    Engine::Color GetRarityColor() const;

protected:
    const ::Model::StaticDatas::KartCardSettingObject& Settings() const;
    bool PicksSecond() const;

    const ::Model::UserKartData& _userKart;
    const KartCardSetup& _setup;
    bool _isPreviewed;
};

class OpenKartCardBehaviour : public BaseKartCardBehaviour {
public:
    using BaseKartCardBehaviour::BaseKartCardBehaviour;
    KartCardStateId StateId() const override { return KartCardStateId::Open; }
    KartCardViewSetup GetSetup() const override;
};

class SelectedKartCardBehaviour : public BaseKartCardBehaviour {
public:
    using BaseKartCardBehaviour::BaseKartCardBehaviour;
    KartCardStateId StateId() const override { return KartCardStateId::Selected; }
    KartCardViewSetup GetSetup() const override;
};

class CanBuyKartCardBehaviour : public BaseKartCardBehaviour {
public:
    using BaseKartCardBehaviour::BaseKartCardBehaviour;
    KartCardStateId StateId() const override { return KartCardStateId::CanBuy; }
    KartCardViewSetup GetSetup() const override;
};

class CannotBuyKartCardBehaviour : public BaseKartCardBehaviour {
public:
    using BaseKartCardBehaviour::BaseKartCardBehaviour;
    KartCardStateId StateId() const override { return KartCardStateId::CannotBuy; }
    KartCardViewSetup GetSetup() const override;
};

class CannotUnlockKartCardBehaviour : public BaseKartCardBehaviour {
public:
    using BaseKartCardBehaviour::BaseKartCardBehaviour;
    KartCardStateId StateId() const override { return KartCardStateId::CannotUnlock; }
    KartCardViewSetup GetSetup() const override;
};

class CannotUnlockByLevelKartCardBehaviour : public BaseKartCardBehaviour {
public:
    CannotUnlockByLevelKartCardBehaviour(const ::Model::UserKartData& userKart, const KartCardSetup& setup,
                                         bool isPreviewed, LocalizationManager* localization)
        : BaseKartCardBehaviour(userKart, setup, isPreviewed), _localizationManager(localization) {}
    KartCardStateId StateId() const override { return KartCardStateId::CannotUnlockByLevel; }
    KartCardViewSetup GetSetup() const override;

private:
    LocalizationManager* _localizationManager;
};

class NotAllowToBuyCardBehaviour : public BaseKartCardBehaviour {
public:
    NotAllowToBuyCardBehaviour(const ::Model::UserKartData& userKart, const KartCardSetup& setup, bool isPreviewed,
                               LocalizationManager* localization)
        : BaseKartCardBehaviour(userKart, setup, isPreviewed), _localizationManager(localization) {}
    KartCardStateId StateId() const override { return KartCardStateId::NotAllowToBuy; }
    KartCardViewSetup GetSetup() const override;

private:
    LocalizationManager* _localizationManager;
};

class KartCardBehaviourFactory {
public:
    // The behaviour of state `id`; a number outside the seven states is a programming error
    // (logged with the value, then std::out_of_range naming "id"). The behaviour refers to
    // `userKart` and `setup`, which must outlive it.
    static std::unique_ptr<BaseKartCardBehaviour> Create(KartCardStateId id, const ::Model::UserKartData& userKart,
                                                         const KartCardSetup& setup, bool isPreviewed,
                                                         LocalizationManager* localizationManager);
};

}  // namespace Marvane::Contexts
