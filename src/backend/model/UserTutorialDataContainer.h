#pragma once

#include <cstdint>

#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

// The tutorial's lasting flags of a player, stored whole as "tutorial_perks".
struct TutorialUserData {
    bool TutorialPerksIsDone = false;
    bool TutorialLevelProgressIsDone = false;
    // Tutorial replays counted so far; -1 = never stored.
    std::int32_t ReplaysCounter = -1;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = TutorialUserData;
        return std::make_tuple(Field("TutorialPerksIsDone", &T::TutorialPerksIsDone),
                               Field("TutorialLevelProgressIsDone", &T::TutorialLevelProgressIsDone),
                               Field("ReplaysCounter", &T::ReplaysCounter));
    }
};

// The tutorial flags of the player mirror; each change writes the whole record at once.
class UserTutorialDataContainer {
public:
    static constexpr const char TUTORIAL_PERK_KEY[] = "tutorial_perks";

    Engine::Event<const TutorialUserData&> OnUpdated;

    const TutorialUserData& GetTutorialUserData() const { return _data; }

    // Clears the perks flag of the held record, then takes the stored record when there is one
    // (a missing or unreadable one keeps the held record); raises OnUpdated either way.
    void Update(const GameBackend::UserDataMap& readOnlyData, const GameBackend::UserDataMap& userData);
    void SetPerkTutorialIsDone();
    void SetLevelProgressTutorialIsDone();
    // Stores a changed replay count; an equal count writes nothing.
    void TryToSendReplaysCounter(std::int32_t count);
    // Clears the perks flag without saving.
    void SetInitSettings() { _data.TutorialPerksIsDone = false; }
    // Writes the whole record while signed in.
    void SendToServer();

private:
    TutorialUserData _data;
};

}  // namespace Model
