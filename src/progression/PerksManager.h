#pragma once

#include <map>

#include "app/IService.h"
#include "backend/BackendEnumerators.h"
#include "backend/TitleDataApi.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class TitleDataManager;

// The perk values and the garage's two soft-currency prices, read from the title data
// "Perks_PROD1". Every peer of a match reads the same title data, so the values agree.
class PerksManager : public Marvane::IService {
public:
    void Init() override;
    void Dispose() override;

    // The perk's value; a perk without one counts as 1 (with a logged error).
    float GetValueForPerk(Enumerators::Perk perk) const;
    // True with the perk's value when the kart's match player holds the perk; false with 0 for no
    // kart, a kart without a match player, or a perk set without the perk.
    bool TryCheckKartForPerk(const TarnwellKartPhysics::Kart* kart, Enumerators::Perk perk, float& value) const;
    // The perk that strengthens a booster: Nitro Ghost, Invincibility Shieldmaster, MonsterWheels
    // Monster; None for any other type.
    static Enumerators::Perk GetPerkForBoosterType(PowerupType type);

    // Soft-currency price of assembling a kart; 0 until read.
    int AssemblePriceSC() const { return _assemblePriceSC; }
    // Soft-currency price of one perk; 0 until read.
    int UpgradePriceSC() const { return _upgradePriceSC; }

    // The title-data handler: replaces the values and prices when the data holds "Perks_PROD1".
    void OnGetTitleData(const TitleDataMap* titleData);

private:
    std::map<Enumerators::Perk, float> _perkValues;
    int _assemblePriceSC = 0;
    int _upgradePriceSC = 0;
    TitleDataManager* _titleDataManager = nullptr;
    Engine::EventToken _titleDataToken = 0;
};

}  // namespace Marvane
