#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/JsonOverrides.h"
#include "backend/TitleDataApi.h"
#include "platform/engine/Event.h"

namespace Marvane {
class TitleDataManager;
}

namespace Core::Managers {

// A settings object that takes its remote values from title data. Initialised before any title
// data exists, it stays subscribed and re-applies its entry at every title-data event; initialised
// afterwards, it applies the current data once.
class TitleDataConfigurableBase {
public:
    virtual ~TitleDataConfigurableBase();

    // Takes the title-data service from the registry; applies the data it holds now, or subscribes.
    virtual void Initialize();
    virtual void SubscribeToTitleData();
    // Drops the subscription and forgets the service; owners call it when they go.
    virtual void UnsubscribeFromTitleData();
    // The base rule: the member of the settings object named after this class. `titleData` is not read.
    virtual void DeserializeFromTitleData(const Marvane::TitleDataMap* titleData);
    // The presence map's value for the key; false when it has no such key or there is no service.
    virtual bool CheckKeyContains(const std::string& key);

    Marvane::TitleDataManager* TitleDataManager() const { return _titleDataManager; }

protected:
    // The name title data uses for this class, e.g. "GameConfigManager".
    virtual std::string ConfigurableName() const = 0;
    // Applies one JSON object (none: warns) to this object's overridable members.
    virtual void OverrideFrom(const nlohmann::json* json) = 0;
    // Parses an entry of the title data into a JSON object; none if absent, unreadable or no object.
    std::optional<nlohmann::json> EntryObject(const std::string& key) const;

    Marvane::TitleDataManager* _titleDataManager = nullptr;
    Engine::EventToken _subscription = 0;
    // The subscribed handler checks this, so an object that goes without unsubscribing is skipped.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// The usual way to be configurable: the class's own override table does the overriding.
template <typename Derived>
class TitleDataConfigurable : public TitleDataConfigurableBase {
protected:
    std::string ConfigurableName() const override { return Derived::OverrideMembers().ClassName(); }
    void OverrideFrom(const nlohmann::json* json) override {
        Marvane::JsonOverrides::OverrideObjectData(static_cast<Derived&>(*this), json);
    }
};

// Weapon settings: the member named after the class in "WeaponSettings_PROD1".
template <typename Derived>
class TitleDataConfigurableWeapon : public TitleDataConfigurable<Derived> {
public:
    void DeserializeFromTitleData(const Marvane::TitleDataMap*) override { ApplyEntry("WeaponSettings_PROD1"); }

protected:
    void ApplyEntry(const char* key) {
        if (!this->CheckKeyContains(key)) return;
        auto object = this->EntryObject(key);
        const nlohmann::json* root = object ? &*object : nullptr;
        this->OverrideFrom(Marvane::JsonOverrides::GetJsonPath(root, {this->ConfigurableName()}));
    }
};

// Booster settings: the member named after the class in "BoosterSettings_PROD1".
template <typename Derived>
class TitleDataConfigurableBooster : public TitleDataConfigurableWeapon<Derived> {
public:
    void DeserializeFromTitleData(const Marvane::TitleDataMap*) override { this->ApplyEntry("BoosterSettings_PROD1"); }
};

}  // namespace Core::Managers
