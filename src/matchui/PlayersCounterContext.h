#pragma once

#include <string>

#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"

namespace Marvane {

// The HUD's two numbers: the players still in the match and the players defeated, recounted at
// every change of any player's defeated flag. Hidden in the tutorial match.
class PlayersCounterContext : public MonoContext {
public:
    // Bound; "20" until the first recount.
    const std::string& AllPlayersLabel() const { return _allPlayersLabel; }
    void SetAllPlayersLabel(const std::string& value);
    // Bound; "0" until the first recount.
    const std::string& DeadPlayersLabel() const { return _deadPlayersLabel; }
    void SetDeadPlayersLabel(const std::string& value);

    void Awake() override;
    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void Recount();

    std::string _allPlayersLabel = "20";
    std::string _deadPlayersLabel = "0";
    Engine::EventToken _defeatedToken = 0;
};

}  // namespace Marvane
