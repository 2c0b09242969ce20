#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "backend/dto/SeasonEventRewards.h"
#include "backend/model/LevelInfo.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Marvane {
class CalendarEventsManager;
}

namespace Model {

// The player's battle-pass progress from the read-only record "battlePass": battle stars,
// claimed rewards, star-pass ownership and until when. Taken under the read-only version rule;
// stars added locally last until a newer version arrives.
class BattlePassProgressContainer {
public:
    static constexpr const char KEY[] = "battlePass";

    Engine::Event<BattlePassProgressContainer&> OnChanged;
    // None until the first update.
    std::optional<Marvane::DTO::BattlePassRewards> ProgressData;

    void Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion);
    // Starts a fresh record when there is none, or when the record is expired for the calendar's
    // battle pass; true when it did. A fresh record started while the pass runs takes the run's
    // end and season at once, so stars added to it are kept.
    bool UpdateExpirationStatus();
    // The star pass is not owned (or its ownership ended) and the battle pass runs.
    bool CanPurchaseStarPass();
    // Level, points into it and points to the next in the current battle pass; zeros without one.
    LevelInfo GetLevelInfo();
    int GetLevel(const Marvane::DTO::SeasonEvent& seasonEvent) const;
    int GetLevelBasePoints(const Marvane::DTO::SeasonEvent& seasonEvent, int level) const;
    int GetLevelPoints(const Marvane::DTO::SeasonEvent& seasonEvent, int level) const;
    int GetNextLevelXpDifference(const Marvane::DTO::SeasonEvent& seasonEvent, int level) const;
    void Add(std::int32_t amount);
    void Substract(std::int32_t amount);
    // Forgets the remembered version (sign-in).
    void Reset() { _lastVersion.reset(); }
    std::optional<std::uint32_t> LastVersion() const { return _lastVersion; }
    // Battle stars of the held record; 0 without one.
    int Stars() const { return ProgressData ? ProgressData->Count : 0; }

private:
    const Marvane::DTO::BattlePassEvent* PassEvent() const;
    void SubscribeToCalendar();
    void OnCalendarUpdated();

    std::optional<std::uint32_t> _lastVersion;
    Marvane::CalendarEventsManager* _calendar = nullptr;
    bool _waitingForCalendar = false;
    // Handlers on the calendar check this, so a mirror dropped at logout is never called back.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Model
