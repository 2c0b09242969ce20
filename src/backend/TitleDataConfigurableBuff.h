#pragma once

#include <map>
#include <string>
#include <type_traits>

#include "app/Enumerators.h"
#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonRecord.h"

namespace Core::Managers {

// Buff records: "BuffSettings_PROD1" maps a buff id to a whole record. Applied once, when the
// owning component is created; an entry replaces the record entirely (members it lacks take the
// record's constructor defaults, not the authored values).
template <typename TBuff>
class TitleDataConfigurableBuff {
public:
    static constexpr const char Key[] = "BuffSettings_PROD1";

    void Initialize(TBuff& buff) {
        _titleDataManager = Marvane::ServiceLocator::Get<Marvane::TitleDataManager>();
        if (_titleDataManager != nullptr && _titleDataManager->TitleData() != nullptr) {
            DeserializeFromTitleData(buff, _titleDataManager->TitleData());
        } else {
            Engine::Debug::LogWarning("TitleData == null!!!");
        }
    }

    void DeserializeFromTitleData(TBuff& buff, const Marvane::TitleDataMap* titleData) {
        if (_titleDataManager == nullptr || !_titleDataManager->ContainsKey(Key) || titleData == nullptr) return;
        auto entry = titleData->find(Key);
        if (entry == titleData->end()) return;
        std::map<std::string, TBuff> buffs;
        std::string error;
        if (!JsonRecords::ReadText(entry->second, buffs, error)) {
            Engine::Debug::LogError(error);
            return;
        }
        if (buffs.empty()) {
            Engine::Debug::LogWarning("BuffsTitleSettings is null!!!");
            return;
        }
        auto found = buffs.find(IdText(buff.buffId));
        if (found == buffs.end()) return;
        TBuff incoming = found->second;
        // A record may refuse out-of-range members: each keeps the current value.
        if constexpr (requires { incoming.KeepInRange(buff); }) incoming.KeepInRange(buff);
        buff = std::move(incoming);
    }

private:
    template <typename Id>
    static std::string IdText(const Id& id) {
        if constexpr (Marvane::Enumerators::NamedEnum<Id>) {
            return std::string(Marvane::Enumerators::EnumName(id));
        } else if constexpr (std::is_enum_v<Id>) {
            return std::to_string(static_cast<std::underlying_type_t<Id>>(id));
        } else if constexpr (std::is_arithmetic_v<Id>) {
            return std::to_string(id);
        } else {
            return std::string(id);
        }
    }

    Marvane::TitleDataManager* _titleDataManager = nullptr;
};

}  // namespace Core::Managers
