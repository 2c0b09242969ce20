#pragma once

namespace Marvane::Contexts {

// The view templates of the daily quests and achievements screens and of their cards, built in
// code. Registering again changes nothing.
class QuestViews {
public:
    static void RegisterAll();
};

}  // namespace Marvane::Contexts
