#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "backend/TitleDataConfigurableBuff.h"
#include "combat/BuffStats.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonRecord.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

enum class BuffType : int { Positive = 0, Negative = 1 };

namespace Enumerators {
// Carried by each stat change; a change always acts on the kart carrying the buff.
enum class BuffTarget : int { Opponent = 0, Myself = 1 };
}  // namespace Enumerators

// A timed or conditional effect on one kart. Built without a kart, listed by the kart's
// controller, bound and started by Apply, ended once by Dispose.
class IBuff {
public:
    virtual ~IBuff() = default;
    virtual Marvane::BuffType BuffType() const = 0;
    virtual TarnwellKartPhysics::Kart* BuffTarget() const = 0;
    virtual const std::function<void()>& OnDisposeAction() const = 0;
    virtual void Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) = 0;
    virtual void Dispose() = 0;
};

// A buff another peer can rebuild from its id alone. The registered instance is a template that
// never holds a kart; ApplyTo builds and applies the real buff.
class ISyncedBuff {
public:
    virtual ~ISyncedBuff() = default;
    virtual std::string BuffId() const = 0;
    virtual void ApplyTo(TarnwellKartPhysics::Kart* target, TarnwellKartPhysics::Kart* source) = 0;
    virtual void Dispose() = 0;
};

// One stat change of a stat-modifier buff.
struct BuffStatModifier {
    Enumerators::BuffTarget buffTarget = Enumerators::BuffTarget::Opponent;
    VehicleStat affectedStat = VehicleStat::MaximumSpeed;
    int effectValue = -2;
    // True: effectValue is a percentage of the base value; false: points added.
    bool isPercentage = false;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("buffTarget", &BuffStatModifier::buffTarget),
                               JsonRecords::Field("affectedStat", &BuffStatModifier::affectedStat),
                               JsonRecords::Field("effectValue", &BuffStatModifier::effectValue),
                               JsonRecords::Field("isPercentage", &BuffStatModifier::isPercentage));
    }
};

// The tunable description of a stat-modifier buff. A title-data entry replaces the whole record.
struct BuffSettings : Core::Managers::TitleDataConfigurableBuff<BuffSettings> {
    using ModifierList = std::vector<BuffStatModifier>;

    PowerupType buffSource = PowerupType::None;
    std::string buffId = "UnknownBuff";
    float effectDuration = 5.0f;
    int maxStacks = 1;
    // Shared between a record and its clones; absent until the editor or the title data supply
    // it, and an absent list reads as no change at all.
    std::shared_ptr<const ModifierList> statModifiers;

    BuffSettings Clone() const { return *this; }
    const ModifierList& Modifiers() const {
        static const ModifierList none;
        return statModifiers ? *statModifiers : none;
    }
    void SetModifiers(ModifierList list) { statModifiers = std::make_shared<const ModifierList>(std::move(list)); }

    ModifierList ModifiersValue() const { return Modifiers(); }
    void SetModifiersValue(ModifierList list) { SetModifiers(std::move(list)); }

    // A title-data entry with a negative duration keeps the current one.
    void KeepInRange(const BuffSettings& current) {
        if (effectDuration < 0) {
            Engine::Debug::LogError("BuffSettings_PROD1: " + buffId + ".effectDuration is negative (" +
                                    std::to_string(effectDuration) + "); kept " + std::to_string(current.effectDuration));
            effectDuration = current.effectDuration;
        }
    }

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("buffSource", &BuffSettings::buffSource),
                               JsonRecords::Field("buffId", &BuffSettings::buffId),
                               JsonRecords::Field("effectDuration", &BuffSettings::effectDuration),
                               JsonRecords::Field("maxStacks", &BuffSettings::maxStacks),
                               JsonRecords::Property("statModifiers", &BuffSettings::ModifiersValue,
                                                     &BuffSettings::SetModifiersValue));
    }
};

// Item templates that carry a stat-modifier description.
class IBuffApplier {
public:
    virtual ~IBuffApplier() = default;
    virtual const Marvane::BuffSettings* BuffSettings() const = 0;
};

}  // namespace Marvane
