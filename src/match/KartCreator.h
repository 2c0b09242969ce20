#pragma once

#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/staticdata/KartStaticData.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Model::StaticDatas {
class StaticData;
}

namespace Marvane {

class DataManager;
class GameplayManager;
struct VehicleSpawnPoint;

// Builds one match kart: its entity, with the kart's identity in the attach token, and its
// fitting out (name, suit, parent, input, the game kart's numbers and the start status). The
// karts of other peers are fitted out by the same Setup when their entity arrives.
class KartCreator {
public:
    using Kart = TarnwellKartPhysics::Kart;
    using KartStaticData = StaticDatas::Karts::KartStaticData;
    using KartSkinStaticData = StaticDatas::Karts::KartSkinStaticData;

    // Seconds a fresh kart stands frozen and takes no damage.
    static constexpr float SpawnProtection = 4.2f;

    KartCreator(GameplayManager* gameplay, DataManager* data) : _gameplay(gameplay), _data(data) {}

    // The own kart or, on the host, a bot's: a kart entity of the current runtime at the point's
    // position, set up, turned to the point's heading. None when the kart has no record or the
    // runtime makes no entity.
    Kart* Create(Enumerators::KartId id, int playerId, const std::string& name, int skinId, const VehicleSpawnPoint& spawnPoint,
                 bool isMyPlayer);

    // Fits a kart entity out. Without a vehicle, or a kart record without skins, nothing is set
    // up and a client leaves the match (its runtime shuts down); a skin id the kart lacks takes
    // the kart's first skin.
    static Kart* Setup(Kart* vehicle, const std::string& name, int suitID, bool isMyPlayer, const KartSkinStaticData* skin,
                       const KartStaticData* staticData, const std::vector<int>& perks);

    // The kart's skin of that id, else its first skin (with a warning); none when it has none.
    static const KartSkinStaticData* SkinOrFirst(const KartStaticData& kart, int skinId);
    // The game's static data: the data service's, else the loader's.
    static const ::Model::StaticDatas::StaticData* GameData(DataManager* data);
    // Leaves the kart one input bridge: a person's kart the touch and keyboard controls' bridge,
    // every other kart none of its own (a bot's or an autoplay kart's driver comes with its brain).
    static void FitInputBridge(Kart& kart, bool person);

private:
    GameplayManager* _gameplay;
    DataManager* _data;
};

// The one way the kart service makes karts.
class KartFactory {
public:
    static TarnwellKartPhysics::Kart* CreateVehicle(Enumerators::KartId id, int playerId, const std::string& name, int skinId,
                                                    const VehicleSpawnPoint& spawnPoint, bool isMyPlayer);
};

}  // namespace Marvane
