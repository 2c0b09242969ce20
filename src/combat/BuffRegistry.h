#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/Buff.h"

namespace Marvane {

// The match's buffs that a peer rebuilds from a received buff event by id alone (the ice
// cannon's beam and freeze slow). The entries are templates that never hold a kart.
class BuffRegistry {
public:
    // At every round start: clears the list and registers the ice cannon's two buffs, built from
    // clones of the catalogue's ice-cannon settings. A catalogue without an ice cannon registers
    // nothing (an error), and the two ids then read as item buffs.
    void Init();
    // Adds a synced buff template; Init registers the ice cannon's through it.
    void Register(std::shared_ptr<ISyncedBuff> buff);
    // The first registered buff of that id; none otherwise.
    ISyncedBuff* Get(const std::string& buffId) const;
    std::size_t Count() const { return _buffs.size(); }
    // At the round's finish and when the gameplay manager goes: clears the list.
    void Dispose();

private:
    std::vector<std::shared_ptr<ISyncedBuff>> _buffs;
};

}  // namespace Marvane
