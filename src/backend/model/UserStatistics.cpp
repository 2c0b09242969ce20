/*
 * Counts uses per id in a flat list, searched from the front and extended at the back.
 */
#include "backend/model/UserStatistics.h"

namespace Model {

void ObjectUsageStatistics::Add(std::int32_t key, std::int32_t value) {
    for (IntPair& pair : items) {
        if (pair.key == key) {
            pair.value += value;
            return;
        }
    }
    items.push_back({key, value});
}

std::int32_t ObjectUsageStatistics::Favourite() const {
    const IntPair* best = nullptr;
    for (const IntPair& pair : items) {
        // The strict comparison settles ties: entries {3, 5} and {7, 5} give 3.
        if (best == nullptr || pair.value > best->value) best = &pair;
    }
    return best ? best->key : -1;
}

}  // namespace Model
