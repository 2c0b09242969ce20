#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backend/staticdata/KartCardSettingObject.h"
#include "backend/staticdata/KartStaticData.h"
#include "platform/ui/Sprite.h"

namespace Marvane::Contexts {

class KartCartItemContext;

enum class KartCardStateId : int {
    Open = 0,                 // owned, neither selected nor in the squad
    Selected = 1,             // owned, selected or in the squad
    CanBuy = 2,               // can be assembled and the wallet covers it
    CannotBuy = 3,            // can be assembled but the wallet does not cover it
    CannotUnlock = 4,         // too few parts
    CannotUnlockByLevel = 5,  // the player's level is below the kart's
    NotAllowToBuy = 6,        // not for sale (a season reward, for one)
};

enum class KartCardBackgroundStyleId : int {
    EvenNotEven = 0,  // backgrounds alternate from card to card
    EachThree = 1,    // backgrounds alternate by rows of three
};

// What a card list gives each of its cards.
struct KartCardSetup {
    const ::Model::StaticDatas::KartCardSettingObject* Settings = nullptr;
    KartCardBackgroundStyleId BackgroundStyleId = KartCardBackgroundStyleId::EvenNotEven;
    // The card's place among the visible items of its list; rewritten at every layout.
    int Index = 0;
    std::function<void(KartCartItemContext*)> OnClicked;
    // true: added to the squad, false: removed.
    std::function<void(KartCartItemContext*, bool)> OnSquadButtonClicked;
    const StaticDatas::Karts::KartStaticData* KartStaticData = nullptr;
    // The skin shown; none shows the kart's current skin.
    std::optional<int> SkinId;

    KartCardSetup() = default;
    KartCardSetup(const StaticDatas::Karts::KartStaticData* kart, const ::Model::StaticDatas::KartCardSettingObject* settings,
                  KartCardBackgroundStyleId style, int index, std::function<void(KartCartItemContext*)> onClicked,
                  std::function<void(KartCartItemContext*, bool)> onSquadButtonClicked)
        : Settings(settings),
          BackgroundStyleId(style),
          Index(index),
          OnClicked(std::move(onClicked)),
          OnSquadButtonClicked(std::move(onSquadButtonClicked)),
          KartStaticData(kart) {}
};

// A card's look as its state's behaviour decides it; made fresh at every request.
struct KartCardViewSetup {
    bool IsSelected = false;
    bool IsLocked = false;
    bool IsOpen = false;
    bool IsShowFillBar = false;
    bool IsShowLevelBar = false;
    bool CanBuy = false;
    Engine::UI::SpriteRef PlatformImage;
    Engine::UI::SpriteRef PriceImage;
    Engine::UI::SpriteRef PriceBackgroundImage;
    Engine::UI::SpriteRef BackgroundImage;
    Engine::UI::SpriteRef FrameImage;
    std::string KartImageMaterial;
    // None for a card whose behaviour shows no price text.
    std::optional<std::string> PriceLabel;
    bool IsShowSquadButton = false;
    float FilledPercent = 0;
};

}  // namespace Marvane::Contexts
