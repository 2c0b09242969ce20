#pragma once

#include <string>
#include <vector>

#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/KartVehicleStats.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class Image;
}
namespace Marvane {
class LocalizationManager;
}

namespace Marvane::Contexts {

// One segment of a stat bar.
class KartVehicleIndicatorItem {
public:
    Engine::Ref<Engine::UI::Image> Image;
};

// One stat of the previewed kart as a bar of segments: the first `value` segments lit, the first
// and last segments with sprites of their own.
class KartVehicleStatContainerContext : public MonoContext {
public:
    StaticDatas::Karts::KartVehicleStatId statId = StaticDatas::Karts::KartVehicleStatId::Speed;
    Engine::UI::SpriteRef statIndicatorFirstDisable, statIndicatorFirstEnable;
    Engine::UI::SpriteRef statIndicatorDisable, statIndicatorEnable;
    Engine::UI::SpriteRef statIndicatorLastDisable, statIndicatorLastEnable;
    std::vector<KartVehicleIndicatorItem> items;

    const std::string& StatName() const { return _statName; }
    // The stat's value last shown.
    int Value() const { return _value; }

    void Init(const StaticDatas::Karts::KartStaticData& kartStaticData);
    // The sprite of segment `index` of `itemsCount`; a bar of one segment uses the first sprites.
    Engine::UI::SpriteRef GetIndicatorItemImage(int index, int itemsCount, bool enabled) const;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    std::string _statName;
    int _value = 0;
};

}  // namespace Marvane::Contexts
