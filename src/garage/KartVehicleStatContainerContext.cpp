/*
 * Turns one stat of a kart's static data into a translated name and a row of lit or unlit
 * segments. Init reads the stat chosen by statId, announces the name to its binding and then sets
 * the segment sprites directly, skipping images that are gone.
 */
#include "garage/KartVehicleStatContainerContext.h"

#include "app/OptionalService.h"
#include "garage/GarageTexts.h"
#include "platform/ui/Graphic.h"

namespace Marvane::Contexts {

void KartVehicleStatContainerContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    t.Add("StatName", this, &KartVehicleStatContainerContext::StatName);
}

Engine::UI::SpriteRef KartVehicleStatContainerContext::GetIndicatorItemImage(int index, int itemsCount,
                                                                             bool enabled) const {
    if (index == 0) return enabled ? statIndicatorFirstEnable : statIndicatorFirstDisable;
    if (index == itemsCount - 1) return enabled ? statIndicatorLastEnable : statIndicatorLastDisable;
    return enabled ? statIndicatorEnable : statIndicatorDisable;
}

void KartVehicleStatContainerContext::Init(const StaticDatas::Karts::KartStaticData& kartStaticData) {
    const StaticDatas::Karts::KartVehicleStatItem stat = kartStaticData.vehicleStats.Get(statId);
    _value = stat.Value();
    _statName = Garage::Translate(OptionalService<LocalizationManager>(), stat.LocalizationKey());
    OnPropertyChanged(this, &KartVehicleStatContainerContext::StatName);
    const int count = static_cast<int>(items.size());
    // Segment i stands for the value i + 1: with a value of 3 and five items, indexes 0 to 2 are
    // lit. A value of 0 lights none, and one above the count lights them all.
    for (int i = 0; i < count; ++i)
        if (Engine::UI::Image* image = items[i].Image.Get()) image->sprite = GetIndicatorItemImage(i, count, _value >= i + 1);
}

}  // namespace Marvane::Contexts
