/*
 * Holds the data behind the leaderboard rows and the cached page of each board. A row is filled
 * from a backend entry plus a flag telling whether it is the player's own, and then serves its
 * values through read-only accessors. A page groups the top rows and the player's own rows with
 * the season version and the time left. Rows are held by shared_ptr, so one row object can sit in
 * a page and in a list on screen at once, and an update to it shows in both.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/staticdata/LeaderboardStaticData.h"
#include "platform/binding/Context.h"
#include "platform/engine/Math.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/ui/Sprite.h"

namespace Marvane::Contexts::GlobalLeaderboard {

using LeaderboardTypeId = ::Model::StaticDatas::Leaderboards::LeaderboardTypeId;

// One row of a board: place, name, points, the row's colours and cup, the player's helmet.
class GlobalLeaderboardItem : public Marvane::Context {
public:
    // Channels are written as 0-255 values divided down to the 0-1 range. The float divisor
    // matters: 230 / 255.0f is about 0.90, while the integer division 230 / 255 would give 0.
    static constexpr Engine::Color _firstPlaceColor{230 / 255.0f, 186 / 255.0f, 9 / 255.0f, 1};
    static constexpr Engine::Color _secondPlaceColor{178 / 255.0f, 178 / 255.0f, 178 / 255.0f, 1};
    static constexpr Engine::Color _thirdPlaceColor{248 / 255.0f, 149 / 255.0f, 20 / 255.0f, 1};
    static constexpr Engine::Color _minePlayerBackgroundColor{205 / 255.0f, 25 / 255.0f, 55 / 255.0f, 1};
    // The alpha of 130 / 255, about 0.51, lets what lies behind the row show through; the other
    // colours here are opaque.
    static constexpr Engine::Color _otherMainBackgroundColor{62 / 255.0f, 60 / 255.0f, 72 / 255.0f, 130 / 255.0f};

    // Construction goes through Update, so a new row and a refreshed one are filled by the same
    // code.
    GlobalLeaderboardItem(const GameBackend::PlayerLeaderboardEntry& entry, bool isMine) { Update(entry, isMine); }

    void Update(const GameBackend::PlayerLeaderboardEntry& entry, bool isMine);
    void SetupTrophyCup(int position);

    bool IsMine() const { return _isMine; }
    int Position() const { return _position; }
    // Plain text: rows are never read as markup.
    const std::string& Name() const { return _name; }
    int Points() const { return _points; }
    Engine::Color PositionBackgroundColor() const { return _positionBackgroundColor; }
    Engine::Color MainBackgroundColor() const { return _mainBackgroundColor; }
    Engine::Color RightBackgroundColor() const { return _rightBackgroundColor; }
    Engine::Color CupColor() const { return _cupColor; }
    Engine::Color MainInfoTextColor() const { return _mainInfoTextColor; }
    Engine::UI::SpriteRef HelmetIcon() const { return _helmetIcon; }
    Engine::UI::SpriteRef TrophyIcon() const { return _trophyIcon; }

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    bool _isMine = false;
    int _position = 0;
    std::string _name;
    int _points = 0;
    // The white defaults are set before the constructor body calls Update, so they last only for
    // colours that Update leaves alone.
    Engine::Color _positionBackgroundColor = Engine::Color::White();
    Engine::Color _mainBackgroundColor = Engine::Color::White();
    Engine::Color _rightBackgroundColor = Engine::Color::White();
    Engine::Color _cupColor = Engine::Color::White();
    Engine::Color _mainInfoTextColor = Engine::Color::White();
    Engine::UI::SpriteRef _helmetIcon;
    Engine::UI::SpriteRef _trophyIcon;
};

// One cached board page of the leaderboard screen.
class GlobalLeaderboardState {
public:
    using Rows = std::vector<std::shared_ptr<GlobalLeaderboardItem>>;

    // Only the version is taken from `read`, and the pointer is not kept; rows and time left start
    // empty and are filled later. Without a read the version is 0, the same number as a first
    // season, and GetLeaderboardRewardRankCommand then answers -1 without asking the backend.
    GlobalLeaderboardState(LeaderboardTypeId id, const GameBackend::GetLeaderboardResult* read)
        : Id(id), Version(read ? static_cast<std::int32_t>(read->Version) : 0) {}

    LeaderboardTypeId Id;
    // The season of the board read; 0 until a read arrived.
    std::int32_t Version = 0;
    Rows PlayerItems;
    Rows MinePlayersItems;
    // Zero until a time is set, so zero alone does not tell an unknown time from a season that has
    // just ended.
    std::chrono::microseconds TimeToReset{0};
    // A read for this board is on its way.
    bool Loading = false;
};

}  // namespace Marvane::Contexts::GlobalLeaderboard
