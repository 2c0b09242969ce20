#pragma once

#include "app/IService.h"

namespace Marvane {

// Registered in its place in the start order; its subsystem fills in the behaviour.
class DailyRewardsManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}

    // Whether every reward of today's trophy road has been claimed; false until the trophy road
    // keeps its rewards.
    virtual bool IsAllRewardsClaimed() const { return false; }
};

}  // namespace Marvane
