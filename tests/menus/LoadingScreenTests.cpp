/*
 * Tests the loading screen's rotating tips and its view while the player is signed out. Tips are
 * built by a helper that runs one frame, then time is simulated to watch the key, the index and
 * the text change. The random generator is seeded in SetUp, which makes the shuffled order
 * repeatable. The last test opens the registered dialog and checks that progress halts short of
 * the end without a backend login.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Preloader.h"
#include "app/WzRandom.h"
#include "app/dialogs/DialogTestFixture.h"
#include "menus/GameTips.h"
#include "menus/LoadingDialogContext.h"
#include "menus/MenuViews.h"
#include "platform/ui/Text.h"

namespace {

using DialogTest::DialogFixture;
using Marvane::Contexts::GameTips;

class LoadingScreen : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        Marvane::Contexts::MenuViews::RegisterAll();
        Tools::WzRandom::SetSeed(1234);
    }

    GameTips* MakeTips(std::vector<std::string> keys = {}, bool useRange = true) {
        // The fields are filled between adding the component and the frame, because the tips are
        // set up from them when it starts. `tipText` is replaced on each call and refers to the
        // latest component only.
        auto* go = MakeObject("GameTips");
        tipText = Engine::GameObject::Create("TipText", go->transform(), true)->AddComponent<Engine::UI::Text>();
        auto* tips = go->AddComponent<GameTips>();
        tips->_tipText = tipText;
        tips->_tips = std::move(keys);
        tips->_useLocalizationRange = useRange;
        Frame();  // Start
        return tips;
    }

    Engine::UI::Text* tipText = nullptr;
};

TEST_F(LoadingScreen, TipsAreTheSixteenTranslatedKeysInAShuffledOrderThatRepeats) {
    GameTips* tips = MakeTips();
    const std::vector<std::string> order = tips->Tips();
    ASSERT_EQ(order.size(), 16u);
    // Sixteen entries that form a set equal to the sixteen expected keys leave no room for
    // duplicates.
    std::set<std::string> keys(order.begin(), order.end());
    std::set<std::string> expected;
    for (int i = 1; i <= 16; ++i) expected.insert("tips_text_" + std::to_string(i));
    EXPECT_EQ(keys, expected);
    // Ordered as text, since it comes from a set of strings: tips_text_10 stands before
    // tips_text_2.
    std::vector<std::string> ascending(expected.begin(), expected.end());
    EXPECT_NE(order, ascending);

    // Every tip has its text in the content, and they follow the shuffled order every 4 s.
    std::vector<std::string> shown;
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(tips->CurrentKey(), order[static_cast<std::size_t>(i % 16)]);
        EXPECT_EQ(tipText->text, localization->GetTranslation(tips->CurrentKey()));
        EXPECT_NE(tipText->text, "Unknown");
        shown.push_back(tips->CurrentKey());
        int frames = 0;
        // In steps of 0.1 s a tip should last about 40 frames. The limit of 60 ends the loop if
        // the index never moves, and the tolerance of 0.15 allows one frame either way.
        while (tips->TipIndex() == i % 16 && frames < 60) {
            Frame(0.1f);
            ++frames;
        }
        EXPECT_NEAR(frames * 0.1, GameTips::CHANGE_INTERVAL, 0.15);
    }
    // The 17th tip is the first of the shuffled order again: no reshuffle.
    EXPECT_EQ(shown[16], shown[0]);
    EXPECT_EQ(tips->Tips(), order);
}

TEST_F(LoadingScreen, TipsStayFourSecondsAndTheSameSeedGivesTheSameOrder) {
    GameTips* tips = MakeTips();
    const std::string first = tips->CurrentKey();
    // 3.8 s is just short of the 4 s change, and 0.3 s more brings it to 4.1 s, just past it.
    Simulate(3.8, 0.1f);
    EXPECT_EQ(tips->CurrentKey(), first);
    Simulate(0.3, 0.1f);
    EXPECT_NE(tips->CurrentKey(), first);
    const auto order = tips->Tips();

    // The first shuffle has already drawn from the generator, so the seed is set again before the
    // second component shuffles.
    Tools::WzRandom::SetSeed(1234);
    EXPECT_EQ(MakeTips()->Tips(), order);
}

TEST_F(LoadingScreen, TipsFromTheEditorListWhenTheRangeIsOffAndNothingWithoutKeys) {
    GameTips* tips = MakeTips({"tips_text_3", "tips_text_7"}, /*useRange*/ false);
    // Sorted before comparing, because keys from the list may be shuffled too.
    std::vector<std::string> sorted = tips->Tips();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"tips_text_3", "tips_text_7"}));

    GameTips* empty = MakeTips({}, /*useRange*/ false);
    // Ten seconds span two change intervals, and the index must still be -1 with no text shown.
    Simulate(10, 0.1f);
    EXPECT_EQ(empty->TipIndex(), -1);
    EXPECT_EQ(tipText->text, "");
    EXPECT_TRUE(logs->Contains("GameTips: no tips to show"));
}

TEST_F(LoadingScreen, DestroyedTipsStopSwitching) {
    GameTips* tips = MakeTips();
    // The reference turns empty when the text is destroyed along with its parent, whereas the raw
    // `tipText` can't tell.
    Engine::Ref<Engine::UI::Text> text(tipText);
    const std::string shown = tipText->text;
    Engine::Object::Destroy(tips->gameObject());
    Simulate(9, 0.1f);  // a pending switch would run on a destroyed component
    EXPECT_FALSE(text.Get());
    EXPECT_FALSE(shown.empty());
}

TEST_F(LoadingScreen, TheLoadingViewTranslatesItsTextsAndWaitsWhileSignedOut) {
    auto* dialog = dynamic_cast<Marvane::Contexts::LoadingDialogContext*>(
        dialogs->Open(Marvane::Dialogs::DialogTypeId::LoadingDialog));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->preloader, nullptr);
    ASSERT_FALSE(dialog->localizedTexts.empty());
    EXPECT_EQ(dialog->localizedTexts[0].text->text, "Loading");

    int completions = 0;
    // Ten seconds signed out leave the bar at 0.9 and the preloader still loading, and the
    // completion callback must not have run.
    dialog->LoadPreloader([&] { ++completions; });
    Simulate(10, 0.1f);
    EXPECT_FALSE(dialog->LoggedInToBackend());
    EXPECT_TRUE(dialog->preloader->IsLoading());
    EXPECT_NEAR(dialog->preloader->fill->fillAmount(), 0.9f, 1e-3f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(dialog->NotGameMaintenance());  // no root, no maintenance watcher

    // The statistics count once the data service has taken them from a player load.
    EXPECT_FALSE(dialog->UserStatisticsLoaded());
    auto* statistics = Marvane::ServiceLocator::Get<Marvane::DataManager>()->UserStatistics();
    ASSERT_NE(statistics, nullptr);
    // An empty payload is enough: what counts is that statistics were applied, not what they
    // contain.
    statistics->Apply(GameBackend::GetPlayerCombinedInfoResultPayload{});
    EXPECT_TRUE(dialog->UserStatisticsLoaded());
}

}  // namespace
