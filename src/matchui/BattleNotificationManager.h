#pragma once

#include "app/IService.h"

namespace UI::BattleNotification {

// Registered in its place in the start order; its subsystem fills in the behaviour.
class BattleNotificationManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}
};

}  // namespace UI::BattleNotification
