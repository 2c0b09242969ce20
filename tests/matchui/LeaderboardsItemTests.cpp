/*
 * Checks that leaderboard rows put a player's name, score, place, helmet and cup into the right
 * child objects, and that the in-match panel shows the right rows. A results row fills itself in
 * its constructor from a model, while a panel row is bound to its object first and filled by
 * Update. The last test skips the row helpers: it feeds standings to a leaderboard through
 * callbacks and reads the rows it builds under the scene's container.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Enumerators.h"
#include "app/UIObjects.h"
#include "match/Leaderboards.h"
#include "match/MatchPlayerData.h"
#include "matchui/DynamicLeaderboardsItem.h"
#include "matchui/LeaderboardsItem.h"
#include "matchui/LeaderboardsViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::DynamicLeaderboardsItem;
using Marvane::LeaderboardsItem;
using Marvane::LeaderboardsItemModel;
using Marvane::MatchPlayerData;

// Rows made from a results-row object built here (every child path of the results screen's
// row) and from the in-match panel's opponent template; each row's player a fresh record.
class LeaderboardsItemTest : public EngineFixture {
protected:
    // The names and nesting must match the paths the row looks up, such as Info/TextScore; the
    // helmet sits directly under the row, outside Info.
    Engine::GameObject* ResultsRow() {
        Engine::GameObject* row = Engine::GameObject::Create("Row", nullptr, true);
        Engine::GameObject* info = Engine::GameObject::Create("Info", row->transform(), true);
        for (const char* name : {"TextScore", "TextRanking", "TextName"})
            Engine::GameObject::Create(name, info->transform(), true)->AddComponent<Engine::UI::Text>();
        for (const char* name : {"ImageCup", "ImageDefeated"})
            Engine::GameObject::Create(name, info->transform(), true)->AddComponent<Engine::UI::Image>();
        // Starts hidden, so a visible mark later is the row's doing and not the template's.
        info->transform()->Find("ImageDefeated")->gameObject()->SetActive(false);
        auto* helmet = Engine::GameObject::Create("ImageHelmet", row->transform(), true)->AddComponent<Engine::UI::Image>();
        // A sprite name of its own lets a test tell a helmet left alone from one that was
        // replaced.
        helmet->sprite = Engine::UI::MakeSprite("template_helmet");
        return row;
    }
    // The templates are registered before one is instantiated. A test that makes several rows
    // registers them again each time.
    Engine::GameObject* PanelRow() {
        Marvane::LeaderboardsViews::RegisterAll();
        return Engine::UI::ViewTemplates::Instantiate(Marvane::LeaderboardsViews::OpponentTemplate);
    }
    // Without the push into players, the record would be freed on return and model.playerData
    // would dangle.
    LeaderboardsItemModel Row(int rank, const std::string& score, bool defeated, const std::string& name = "Driver") {
        auto player = std::make_shared<MatchPlayerData>();
        player->Name = name;
        player->PlayerStatistics.isDefeated = defeated;
        players.push_back(player);
        LeaderboardsItemModel model;
        model.rank = rank;
        model.score = score;
        model.playerData = player.get();
        return model;
    }
    // The path has to exist below row: what Find returns is used at once, here and in the two
    // helpers below.
    static Engine::UI::Text* TextAt(Engine::GameObject* row, const char* path) {
        return row->transform()->Find(path)->gameObject()->GetComponent<Engine::UI::Text>();
    }
    static Engine::UI::Image* ImageAt(Engine::GameObject* row, const char* path) {
        return row->transform()->Find(path)->gameObject()->GetComponent<Engine::UI::Image>();
    }
    static bool Shown(Engine::GameObject* row, const char* path) {
        return row->transform()->Find(path)->gameObject()->activeSelf();
    }

    std::vector<std::shared_ptr<MatchPlayerData>> players;
};

TEST_F(LeaderboardsItemTest, AResultsRowShowsTheFirstTwelveCharactersOfTheNameItsScoreAndItsPlace) {
    Engine::GameObject* object = ResultsRow();
    LeaderboardsItem row(object, Row(2, "180", false, "Fifteen Letters"));
    EXPECT_EQ(TextAt(object, "Info/TextName")->text, "Fifteen Lett");
    EXPECT_EQ(TextAt(object, "Info/TextScore")->text, "180");
    EXPECT_EQ(TextAt(object, "Info/TextRanking")->text, "2");
    EXPECT_TRUE(Shown(object, "Info/TextRanking"));
    EXPECT_FALSE(Shown(object, "Info/ImageDefeated"));
}

TEST_F(LeaderboardsItemTest, ADefeatedResultsRowKeepsItsScoreGreyedWithTheMarkInsteadOfThePlace) {
    Engine::GameObject* object = ResultsRow();
    LeaderboardsItem row(object, Row(7, "40", true));
    EXPECT_EQ(TextAt(object, "Info/TextScore")->text, "40");
    EXPECT_FALSE(Shown(object, "Info/TextRanking"));
    EXPECT_TRUE(Shown(object, "Info/ImageDefeated"));
    // Colour channels run from 0 to 1, so they are scaled to the 0 to 255 range before the
    // comparison; 147 is about 0.576. Alpha stays full: the text is greyed, not faded.
    for (const char* path : {"Info/TextName", "Info/TextScore"}) {
        const Engine::Color grey = TextAt(object, path)->color;
        EXPECT_NEAR(grey.r * 255, 147, 0.01) << path;
        EXPECT_NEAR(grey.g * 255, 150, 0.01) << path;
        EXPECT_NEAR(grey.b * 255, 156, 0.01) << path;
        EXPECT_EQ(grey.a, 1.0f) << path;
    }
}

TEST_F(LeaderboardsItemTest, ThePanelsRowShowsTheScoreOfADefeatedPlayerAndOnlyTheRankStateOfItsPlace) {
    const struct {
        int rank;
        const char* shown;
    } cases[] = {{1, "Info/First"}, {2, "Info/Second"}, {3, "Info/Third"}, {4, "Info/Default"}, {20, "Info/Default"}};
    for (const auto& c : cases) {
        Engine::GameObject* object = PanelRow();
        DynamicLeaderboardsItem row(object);
        // Rank 20 doubles as the defeated case: its score must still read 130, unlike a base
        // update of a defeated row.
        row.Update(Row(c.rank, "130", c.rank == 20));
        EXPECT_EQ(TextAt(object, "Info/TextScore")->text, "130") << c.rank;
        EXPECT_EQ(TextAt(object, "Info/TextRanking")->text, std::to_string(c.rank));
        // All four state objects are checked, so the one for this rank must be on and the other
        // three off; ranks past 3 share Default.
        for (const char* state : {"Info/Default", "Info/First", "Info/Second", "Info/Third"})
            EXPECT_EQ(Shown(object, state), std::string(state) == c.shown) << c.rank << " " << state;
    }
}

TEST_F(LeaderboardsItemTest, TheBaseUpdateOfADefeatedRowReadsDestroyedInsteadOfAScore) {
    Engine::GameObject* object = PanelRow();
    DynamicLeaderboardsItem row(object);
    // The qualified name runs the base version on a panel row and passes by the derived Update,
    // which would have written 130.
    row.LeaderboardsItemBase::Update(Row(5, "130", true));
    // No translation table here: the key itself stands for the translation.
    EXPECT_EQ(TextAt(object, "Info/TextScore")->text, "gameplay_ui_destroyed");
}

TEST_F(LeaderboardsItemTest, TheHelmetIsTheOutlinedHelmetOfTheDriversSuit) {
    Engine::GameObject* object = ResultsRow();
    LeaderboardsItemModel model = Row(1, "250", false);
    // Set before the row is built, since the constructor picks the helmet sprite.
    model.playerData->SelectedCustomization.suit = Marvane::Enumerators::DriverSuit::Suit2;
    LeaderboardsItem row(object, model);
    ASSERT_TRUE(ImageAt(object, "ImageHelmet")->sprite);
    EXPECT_EQ(ImageAt(object, "ImageHelmet")->sprite->name, "helmet_suit2_outlined");

    // A row without a player keeps its template's helmet.
    Engine::GameObject* empty = ResultsRow();
    // A default model has no player record, so the constructor has to leave the sprite as it found
    // it.
    LeaderboardsItem none(empty, LeaderboardsItemModel{});
    EXPECT_EQ(ImageAt(empty, "ImageHelmet")->sprite->name, "template_helmet");
}

TEST_F(LeaderboardsItemTest, TheTopThreePlacesGetTheDefaultCupInTheirColourAndTheOthersTheCommonOne) {
    const struct {
        int position;
        const char* sprite;
        float r, g, b;
    } cases[] = {{1, "leaderboard_cup_top", 0.902f, 0.729f, 0.035f},
                 {3, "leaderboard_cup_top", 0.973f, 0.584f, 0.078f},
                 {4, "leaderboard_cup_common", 1, 1, 1},
                 {12, "leaderboard_cup_common", 1, 1, 1}};
    for (const auto& c : cases) {
        Engine::GameObject* object = ResultsRow();
        LeaderboardsItem row(object, Row(c.position, "0", false));
        // The cup is a separate step after construction, with the place passed again by the
        // caller.
        row.SetupTrophyCup(c.position);
        Engine::UI::Image* cup = ImageAt(object, "Info/ImageCup");
        ASSERT_TRUE(cup->sprite) << c.position;
        EXPECT_EQ(cup->sprite->name, c.sprite) << c.position;
        EXPECT_NEAR(cup->color.r, c.r, 1e-3) << c.position;
        EXPECT_NEAR(cup->color.g, c.g, 1e-3) << c.position;
        EXPECT_NEAR(cup->color.b, c.b, 1e-3) << c.position;
    }
}

// The in-match panel's rows are made under the scene's leaderboard container and follow the
// ranking: the top three, then the separator and the own row for a player outside them.
TEST_F(LeaderboardsItemTest, ThePanelBuildsItsRowsUnderTheContainerAndShowsTheRankingInThem) {
    Marvane::UIObjects* objects = Marvane::UIObjects::Create();
    auto board = Marvane::MakeLeaderboards(Marvane::Enumerators::GameplayMode::Immortal);
    std::vector<std::shared_ptr<MatchPlayerData>> records;
    for (int i = 0; i < 8; ++i) {
        auto record = std::make_shared<MatchPlayerData>();
        record->PlayerId = i;
        record->Name = "P" + std::to_string(i);
        // Points fall by 10 per player: 100, 90, 80 and so on, with 40 for player 6, who is
        // seventh and therefore outside the top three.
        record->PlayerStatistics.victoryPoints = 100 - 10 * i;
        record->IsMyPlayer = i == 6;
        records.push_back(record);
    }
    board->RuntimeRunning = [] { return true; };
    // Both the callback and the standings it returns refer to the local records, so these must
    // live until the board is disposed.
    board->PlayersSource = [&] {
        std::vector<Marvane::LeaderboardsStanding> standings;
        for (auto& record : records) standings.push_back({record.get(), 0});
        return standings;
    };
    board->Init({Marvane::LeaderboardsViews::MyPlayerTemplate, Marvane::LeaderboardsViews::OpponentTemplate,
                 Marvane::LeaderboardsViews::DelimeterTemplate});

    Engine::Transform* container = objects->leaderboardsContainer.Get();
    ASSERT_EQ(container->childCount(), 21) << "the own row, 19 opponents and the separator";
    std::vector<std::string> shown;
    // More rows exist than the eight players need, so inactive ones are skipped. The separator is
    // told apart by having no Info/TextScore.
    for (int i = 0; i < container->childCount(); ++i) {
        Engine::GameObject* child = container->GetChild(i)->gameObject();
        if (!child->activeSelf()) continue;
        Engine::Transform* score = child->transform()->Find("Info/TextScore");
        shown.push_back(score ? score->gameObject()->GetComponent<Engine::UI::Text>()->text : "separator");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"100", "90", "80", "separator", "40"}));
    board->Dispose();
    // The rows are expected to be gone after one more frame, not at the moment of Dispose.
    Frame();
    EXPECT_EQ(container->childCount(), 0) << "the rows go with the ranking";
}

}  // namespace
}  // namespace MarvaneTest
