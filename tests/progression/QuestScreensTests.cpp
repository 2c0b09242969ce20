/*
 * Drives the daily quest and achievement screens against a fake HTTP client and checks what their
 * cards show. A test lets a screen or a manager send a request, answers it with JSON, runs frames
 * and then reads the cards, the wallet or the opened dialogs. Claims take the same path: a press
 * on a card sends the call, the screen stays blocked until the reply, and the reply refills the
 * card. The session, app configuration and current static data are process-wide, so SetUp installs
 * them and TearDown takes them away again. The last test stands apart and checks the shipped quest
 * rows and texts without any screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeHttpClient.h"
#include "app/AppConfig.h"
#include "app/dialogs/DialogTestFixture.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/AchievementManager.h"
#include "progression/AchievementsDialogContext.h"
#include "progression/CalendarEventCountdown.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyQuestsDialogContext.h"
#include "progression/QuestCards.h"
#include "progression/QuestManager.h"
#include "progression/QuestViews.h"

namespace MarvaneTest {
namespace {

using Marvane::AchievementManager;
using Marvane::QuestManager;
using Marvane::Dialogs::AchievementsDialogContext;
using Marvane::Dialogs::DailyQuestsDialogContext;
using Marvane::Dialogs::DialogTypeId;
using nlohmann::json;
using Objective = Marvane::Enumerators::QuestObjective;
using Achievement = Marvane::Enumerators::AchievementObjective;

// The trailing slash matters: LastOf appends the function name directly to this string, and SetUp
// gives the same string to the backend as its address, so the two cannot drift apart.
constexpr const char* kBase = "https://functions.example/api/";

// One quest entry as the server's collection holds it. The rewards are fixed, so tests can expect
// 40 as the reward text and soft currency payment, and 6 as the star text. nlohmann turns a brace
// list of pairs that start with a string into an object, which is why no explicit object call is
// needed.
json Quest(int progress, int maxProgress, bool claimed = false) {
    return {{"Progress", progress}, {"Configuration", {{"MaxProgress", maxProgress}, {"RewardSC", 40}, {"RewardBS", 6}}},
            {"Claimed", claimed}};
}

// One achievement entry. MaxProgress and RewardHC belong to the level being worked on, while
// ClaimedLevel counts the levels already paid, so Level(30, 25, 1) is a finished level waiting for
// its claim with one level claimed before it.
json Level(int progress, int maxProgress, int claimedLevel) {
    return {{"Progress", progress}, {"Configuration", {{"MaxProgress", maxProgress}, {"RewardHC", 15}}},
            {"ClaimedLevel", claimedLevel}};
}

std::string TextOf(const Engine::Ref<Engine::UI::Text>& text) { return text ? text->text : "<none>"; }

// The dialog world with the quest and achievement services, the screens' views, a signed-in
// player whose function calls the fake HTTP client answers, and described achievements.
class QuestScreensTest : public DialogTest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        http = std::make_unique<FakeHttpClient>();
        Marvane::AppConfig config;
        config.BackendUri = kBase;
        config.LocalFunctionServer = "";
        for (const char* name : {"GetQuestsProgress", "ClaimQuest", "GetAchievementsProgress", "ClaimAchievement"})
            config.FunctionAccessKeys[name] = std::string("key-") + name;
        Marvane::AppConfig::SetCurrent(config);
        Marvane::BackendSession::SignIn("P1", "token-A");

        // Derives the texts and the icon name from the objective's enum name, so only the level
        // count differs in kind between rows; Kill gets "title_Kill" and "icon_Kill".
        auto row = [](Achievement type, int levels) {
            Model::StaticDatas::AchievementDescription description;
            description.Name = std::string(Marvane::Enumerators::EnumName(type));
            description.type = type;
            description.title = "title_" + description.Name;
            description.description = "description_" + description.Name;
            description.Icon = Engine::UI::MakeSprite("icon_" + description.Name);
            description.levels = levels;
            return description;
        };
        // The levels add up to 3 + 3 + 3 + 1 = 10, the total the count label is checked against.
        // CollectPizza is the single-level row that the star test needs.
        staticData.achievementsDescriptions.achievements = {row(Achievement::RamKill, 3), row(Achievement::Kill, 3),
                                                            row(Achievement::BuySkins, 3),
                                                            row(Achievement::CollectPizza, 1)};
        Model::StaticDatas::StaticDataLoader::SetCurrent(&staticData);

        auto* registry = Marvane::ServiceLocator::Instance();
        // The registry owns both managers; the fixture keeps plain pointers, which are valid only
        // while the dialog world stands.
        quests = registry->AddOwned(std::make_unique<QuestManager>());
        achievements = registry->AddOwned(std::make_unique<AchievementManager>());
        quests->Init();
        achievements->Init();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::QuestViews::RegisterAll();
    }
    void TearDown() override {
        // Logging out comes first, while the services still exist. OnError and OnSuccess are
        // static events, so handlers left on them would carry over into the next test.
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendDirectAPI::OnError.Clear();
        Marvane::BackendDirectAPI::OnSuccess.Clear();
        Marvane::BackendSession::ForgetAllCredentials();
        DialogFixture::TearDown();
        // The current static data is a pointer to this fixture's own member, so it has to be
        // cleared before the fixture dies. That happens after the base TearDown, when the screens
        // that read it are gone.
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        Marvane::AppConfig::Reset();
        // The HTTP client goes last, so it outlives the services that send through it.
        http.reset();
    }

    // The index of the last request sent to `function`; none past the end.
    std::size_t LastOf(const std::string& function) const {
        // Walks backwards so that a repeated call yields its newest request; testing before
        // decrementing lets the unsigned index stop cleanly at zero. The rfind at position 0 is a
        // prefix test, and the "?" ends the name, so a longer function name with the same
        // beginning does not match.
        for (std::size_t i = http->sent.size(); i-- > 0;)
            if (http->sent[i].request.url.rfind(std::string(kBase) + function + "?", 0) == 0) return i;
        // This index is out of range, so a caller that is not sure the request was sent should
        // check it against the size first, as several tests do with ASSERT_LT.
        return http->sent.size();
    }
    // Answers the newest quest fetch, which must already have been sent by opening the screen or
    // by GetClientActiveQuests. The expiry lies far beyond the dates the tests set on the clock.
    void ReplyQuests(const json& collection) {
        http->ReplyEnvelope(LastOf("GetQuestsProgress"), 200,
                            {{"Collection", collection}, {"Expires", "2999-01-01T00:00:00Z"}});
        Frame();
    }
    // Answers the newest achievement fetch and runs two frames where the quest reply runs one; the
    // achievement claim test waits two frames after its reply as well.
    void ReplyAchievements(const json& collection) {
        http->ReplyEnvelope(LastOf("GetAchievementsProgress"), 200, {{"Collection", collection}});
        Frame();
        Frame();
    }
    // Gives null if the dialog did not open or is of another type, because the pointer form of
    // dynamic_cast does not throw.
    DailyQuestsDialogContext* OpenQuests() {
        auto* screen = dynamic_cast<DailyQuestsDialogContext*>(dialogs->Open(DialogTypeId::DailyQuestsDialog));
        Frame();
        return screen;
    }
    AchievementsDialogContext* OpenAchievements() {
        auto* screen = dynamic_cast<AchievementsDialogContext*>(dialogs->Open(DialogTypeId::AchievementsDialog));
        Frame();
        return screen;
    }
    // Looks a card up by objective instead of by position, so the quest tests do not depend on
    // card order. The pointer belongs to the screen and must be fetched again once the screen has
    // been closed.
    static Marvane::DailyQuestCard* CardOf(DailyQuestsDialogContext* screen, Objective type) {
        for (const auto& card : screen->Cards())
            if (card->Type() == type) return card.get();
        return nullptr;
    }
    // True only if the list has entries and each one is active. An empty list counts as not shown,
    // so a view with nothing wired cannot pass a check that expects the objects; a false result
    // can also mean that just one of them is hidden.
    static bool Shown(const std::vector<Engine::Ref<Engine::GameObject>>& objects) {
        for (const auto& object : objects)
            if (!object || !object->activeSelf()) return false;
        return !objects.empty();
    }
    // Reads the balance from the current user's resources, so a claim test sees the payment in the
    // player's data and not just on the card.
    int Wallet(Marvane::Enumerators::GameResourceId currency) const {
        return Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser()->GameResourceContainer().GetCount(currency);
    }

    std::unique_ptr<FakeHttpClient> http;
    Model::StaticDatas::StaticData staticData;
    QuestManager* quests = nullptr;
    AchievementManager* achievements = nullptr;
};

// ---- daily quests -------------------------------------------------------------------------------

TEST_F(QuestScreensTest, WithNoQuestsTheLoaderShowsUntilTheFirstListBuildsTheCards) {
    // The manager has no list yet, so the screen opens empty and its own fetch has to fill it.
    auto* screen = OpenQuests();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsLoaderShown());
    EXPECT_TRUE(screen->transform()->Find("Loader")->gameObject()->activeSelf());
    EXPECT_TRUE(screen->Cards().empty());
    ASSERT_LT(LastOf("GetQuestsProgress"), http->sent.size()) << "opening fetches the quests";

    ReplyQuests({{"MineKill", Quest(1, 1)}, {"LayMines", Quest(2, 5)}, {"Drive", Quest(3, 3, true)}});
    ASSERT_EQ(screen->Cards().size(), 3u);
    EXPECT_FALSE(screen->IsLoaderShown());
    EXPECT_FALSE(screen->transform()->Find("Loader")->gameObject()->activeSelf());
    // Each card shows the quest of the list; without described objectives a title is the name.
    EXPECT_EQ(TextOf(CardOf(screen, Objective::MineKill)->Behaviour()->title), "MineKill");
    EXPECT_EQ(TextOf(CardOf(screen, Objective::Drive)->Behaviour()->title), "Drive");
    EXPECT_EQ(TextOf(CardOf(screen, Objective::LayMines)->Behaviour()->progress), "2/5");
    EXPECT_EQ(TextOf(CardOf(screen, Objective::LayMines)->Behaviour()->reward), "40");
    EXPECT_EQ(TextOf(CardOf(screen, Objective::LayMines)->Behaviour()->stars), "6");
    // The fill is progress over target, 2 / 5 = 0.4.
    EXPECT_FLOAT_EQ(CardOf(screen, Objective::LayMines)->Behaviour()->progressFill->fillAmount(), 0.4f);
}

TEST_F(QuestScreensTest, ADescribedObjectiveTitlesItsCardWithTheTargetInTheSingleOrPluralText) {
    // The row's text only decides whether the quest counts as described. The title itself is a
    // localized text: CollectNitro's row says "nitros", yet its card reads "nitro".
    staticData.dailyQuestsDescriptions.quests = {{Objective::LayMines, "Lay N mines"},
                                                 {Objective::CollectNitro, "Collect N nitros"},
                                                 {Objective::MineKill, ""}};
    auto* screen = OpenQuests();
    // The target picks the text and fills in the number, not the progress: LayMines stands at 2 of
    // 5 and reads 5 in the plural, while CollectNitro has a target of 1 and takes the single form.
    ReplyQuests({{"LayMines", Quest(2, 5)}, {"CollectNitro", Quest(0, 1)}, {"MineKill", Quest(1, 3)},
                 {"Drive", Quest(3, 3)}});
    ASSERT_EQ(screen->Cards().size(), 4u);
    // The number in the key is the objective's plus one: LayMines is 5, CollectNitro 9.
    EXPECT_EQ(TextOf(CardOf(screen, Objective::LayMines)->Behaviour()->title), "Lay 5 mines");
    EXPECT_EQ(TextOf(CardOf(screen, Objective::CollectNitro)->Behaviour()->title), "Collect 1 nitro");
    // An empty description or no row at all leaves the objective's name.
    EXPECT_EQ(TextOf(CardOf(screen, Objective::MineKill)->Behaviour()->title), "MineKill");
    EXPECT_EQ(TextOf(CardOf(screen, Objective::Drive)->Behaviour()->title), "Drive");
}

TEST_F(QuestScreensTest, TheClaimButtonFollowsTheQuestsStateAndItsClaimedLook) {
    // Fetching and answering before the screen opens means the cards are there from the start,
    // with no wait on the loader.
    quests->GetClientActiveQuests();
    ReplyQuests({{"MineKill", Quest(3, 3)}, {"Drive", Quest(3, 3, true)}, {"LayMines", Quest(1, 3)}});
    auto* screen = OpenQuests();
    struct Case {
        Objective type;
        bool interactable;
        const char* sprite;
        bool claimedShown;
    };
    // Three states cover the button: finished and unclaimed is the one that can be pressed,
    // finished and claimed swaps the progress objects for the claimed ones, and 1 of 3 is disabled
    // but still shows its progress.
    for (const Case& c : {Case{Objective::MineKill, true, "button_claim", false},
                          Case{Objective::Drive, false, "button_claim_disabled", true},
                          Case{Objective::LayMines, false, "button_claim_disabled", false}}) {
        SCOPED_TRACE(std::string(Marvane::Enumerators::EnumName(c.type)));
        Marvane::DailyQuestCardBehaviour* card = CardOf(screen, c.type)->Behaviour();
        EXPECT_EQ(card->claimButton->interactable(), c.interactable);
        auto* image = card->claimButton->gameObject()->GetComponent<Engine::UI::Image>();
        ASSERT_TRUE(image->sprite);
        EXPECT_EQ(image->sprite->name, c.sprite);
        EXPECT_EQ(Shown(card->claimedObjects), c.claimedShown);
        EXPECT_EQ(Shown(card->progressObjects), !c.claimedShown);
    }
}

TEST_F(QuestScreensTest, AClaimLiftsTheCardAndBlocksTheScreenAlsoWhenReopenedUntilTheReply) {
    quests->GetClientActiveQuests();
    ReplyQuests({{"MineKill", Quest(3, 3)}, {"Drive", Quest(1, 3)}});
    auto* screen = OpenQuests();
    Marvane::DailyQuestCard* card = CardOf(screen, Objective::MineKill);
    card->Behaviour()->claimButton->Press();
    Frame();
    EXPECT_TRUE(screen->IsBlocked());
    EXPECT_TRUE(screen->transform()->Find("Overlay")->gameObject()->activeSelf());
    EXPECT_TRUE(card->IsPending());
    ASSERT_NE(card->HighlightCanvas(), nullptr);
    EXPECT_EQ(card->HighlightCanvas()->sortingOrder, 102);
    EXPECT_TRUE(card->Behaviour()->loader->activeSelf());
    ASSERT_LT(LastOf("ClaimQuest"), http->sent.size());

    // Closing the screen must not lose the claim. The reopened screen shows it as pending again,
    // so that state has to live outside the dialog and its cards.
    dialogs->CloseLast();
    Frame();
    // The reopened dialog has cards of its own, so both pointers are taken again before anything
    // is read through them.
    screen = OpenQuests();
    card = CardOf(screen, Objective::MineKill);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(screen->IsBlocked()) << "the claim still waits";
    EXPECT_TRUE(card->IsPending());
    EXPECT_NE(card->HighlightCanvas(), nullptr);
    EXPECT_EQ(CardOf(screen, Objective::Drive)->HighlightCanvas(), nullptr);

    // The claim's reply carries the whole collection. The card pointer is used again afterwards,
    // so the refill has to update the existing card instead of replacing it.
    http->ReplyEnvelope(LastOf("ClaimQuest"), 200,
                        {{"Collection", {{"MineKill", Quest(3, 3, true)}, {"Drive", Quest(1, 3)}}},
                         {"Expires", "2999-01-01T00:00:00Z"}});
    Frame();
    EXPECT_FALSE(screen->IsBlocked());
    EXPECT_FALSE(card->IsPending());
    EXPECT_EQ(card->HighlightCanvas(), nullptr);
    EXPECT_TRUE(Shown(card->Behaviour()->claimedObjects));
    EXPECT_FALSE(card->Behaviour()->claimButton->interactable());
    // One claimed quest pays its 40 exactly once, even though two screens were open during the
    // claim; Drive has the same reward but is not claimed and adds nothing.
    EXPECT_EQ(Wallet(Marvane::Enumerators::GameResourceId::SoftCurrency), 40);
}

TEST_F(QuestScreensTest, AFailedClaimShowsTheErrorAndLeavesTheQuestClaimable) {
    quests->GetClientActiveQuests();
    ReplyQuests({{"MineKill", Quest(3, 3)}});
    auto* screen = OpenQuests();
    Marvane::DailyQuestCard* card = CardOf(screen, Objective::MineKill);
    // Calls the handler directly instead of pressing the button; the request it sends is then
    // answered with an error.
    card->OnClaimButtonClick();
    http->ReplyEnvelope(LastOf("ClaimQuest"), 400, {{"HttpCode", 400}, {"Error", 1100}, {"ErrorMessage", "QuestNotCompleted"}});
    Frame();
    EXPECT_FALSE(screen->IsBlocked());
    EXPECT_FALSE(card->IsPending());
    EXPECT_EQ(card->HighlightCanvas(), nullptr);
    // The quest is still 3 of 3 and unclaimed after the error, so the player can try again.
    EXPECT_TRUE(card->Behaviour()->claimButton->interactable());
    EXPECT_EQ(Wallet(Marvane::Enumerators::GameResourceId::SoftCurrency), 0);
    // The error dialog is read from the notifications, not from the dialog chain that holds the
    // quest screen.
    auto* popup = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->DialogType(), DialogTypeId::ErrorDialog);
}

// ---- achievements -------------------------------------------------------------------------------

// While Easter runs each card shows its Easter points with the event's reward icon; when the
// event's countdown reports its end the cards drop the event block.
TEST_F(QuestScreensTest, WhileEasterRunsACardShowsItsEasterPointsWithTheEventsIconUntilItEnds) {
    Model::StaticDatas::CalendarEventSettings easter;
    easter.type = Marvane::Enumerators::CalendarEventType::Easter;
    easter.rewardIcon = Engine::UI::MakeSprite("easter_points");
    staticData.calendarEventsData.events = {easter};
    auto* calendar = Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
    // The clock is set to 5 April, inside the event's range of 1 to 15 April, before the title
    // data arrives and before the screen opens.
    SetUtc(2026, 4, 5, 12, 0, 0);
    Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", R"([{"$type": "Marvane.DTO.EasterEvent",
        "eventPassLevelPoints": [10, 30], "Dates": [{"startDate": "2026-04-01 00:00", "endDate": "2026-04-15 00:00"}]}])"}};
    calendar->OnGetTitleData(&map);

    auto* screen = OpenQuests();
    json quest = Quest(1, 3);
    quest["Configuration"]["RewardEaster"] = 7;
    ReplyQuests({{"Drive", quest}});
    auto* card = CardOf(screen, Objective::Drive)->Behaviour();
    EXPECT_EQ(TextOf(card->eventText), "7");
    ASSERT_NE(card->eventIcon->sprite, nullptr);
    EXPECT_EQ(card->eventIcon->sprite->name, "easter_points");
    // The icon's parent holds the event part of the card, so its active flag tells whether the
    // whole block is shown.
    Engine::GameObject* block = card->eventIcon->transform()->parent()->gameObject();
    EXPECT_TRUE(block->activeSelf());

    // The clock moves past the end date and the test raises the expiry event itself. No frame runs
    // before the check, so the cards have to hide the block while handling the event.
    SetUtc(2026, 4, 20, 0, 0, 0);
    Marvane::CalendarEventCountdown::OnEventExpired().Raise(Marvane::Enumerators::CalendarEventType::Easter);
    EXPECT_FALSE(block->activeSelf());
}

TEST_F(QuestScreensTest, AchievementsShowOnlyTheLoaderUntilTheFirstListThenSortAndCount) {
    auto* screen = OpenAchievements();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsLoaderShown());
    EXPECT_TRUE(screen->Cards().empty());

    // Kill: complete, 1 of 3 claimed. RamKill: in progress. BuySkins: 3 of 3. CollectPizza: 0 of 1.
    ReplyAchievements({{"RamKill", Level(1, 10, 0)}, {"Kill", Level(30, 25, 1)}, {"BuySkins", Level(20, 15, 3)},
                       {"CollectPizza", Level(2, 10, 0)}});
    EXPECT_FALSE(screen->IsLoaderShown());
    std::vector<Achievement> order;
    for (const auto& card : screen->Cards()) order.push_back(card->Type());
    // Claimable cards come first, unfinished ones next and fully claimed ones last. BuySkins is at
    // 20 of 15, but with 3 of 3 levels claimed nothing is left to collect, so it goes to the end.
    EXPECT_EQ(order, (std::vector<Achievement>{Achievement::Kill, Achievement::RamKill, Achievement::CollectPizza,
                                               Achievement::BuySkins}));
    // Claimed levels over all levels: 1 + 0 + 3 + 0 = 4 out of 3 + 3 + 3 + 1 = 10.
    EXPECT_EQ(screen->CountText(), "4/10");
    EXPECT_EQ(TextOf(Engine::Ref<Engine::UI::Text>(
                  screen->transform()->Find("Header/Count")->gameObject()->GetComponent<Engine::UI::Text>())),
              "4/10");
    const auto& kill = *screen->Cards()[0];
    EXPECT_TRUE(kill.Behaviour()->claimButton->interactable());
    EXPECT_EQ(TextOf(kill.Behaviour()->progress), "25/25") << "a progress above its target is shown capped";
    EXPECT_FALSE(screen->Cards()[3]->Behaviour()->claimButton->interactable()) << "every level claimed";
}

TEST_F(QuestScreensTest, StarsShowTheClaimedLevelsForOneAndThreeLevelAchievements) {
    achievements->GetAchievements();
    ReplyAchievements({{"Kill", Level(30, 100, 1)}, {"CollectPizza", Level(12, 10, 1)}, {"RamKill", Level(0, 10, 0)}});
    auto* screen = OpenAchievements();
    // Returns the card's behaviour, from which the stars are read. The cast on the null pointer
    // gives both return statements the same type, which a lambda with a deduced return type
    // requires.
    auto starsOf = [&](Achievement type) {
        for (const auto& card : screen->Cards())
            if (card->Type() == type) return card->Behaviour();
        return static_cast<Marvane::AchievementsCardBehaviour*>(nullptr);
    };
    auto* kill = starsOf(Achievement::Kill);
    ASSERT_NE(kill, nullptr);
    std::vector<std::string> sprites;
    for (const auto& star : kill->stars) sprites.push_back(star->sprite ? star->sprite->name : "");
    // The middle star is the big one. With one of three levels claimed only the first is filled.
    EXPECT_EQ(sprites, (std::vector<std::string>{"star_small", "star_big_empty", "star_small_empty"}));
    for (const auto& star : kill->stars) EXPECT_TRUE(star->gameObject()->activeSelf());

    auto* pizza = starsOf(Achievement::CollectPizza);
    ASSERT_NE(pizza, nullptr);
    // A single-level achievement uses just the middle star, so the outer two are hidden and the
    // claimed level fills the big one.
    EXPECT_FALSE(pizza->stars[0]->gameObject()->activeSelf());
    EXPECT_TRUE(pizza->stars[1]->gameObject()->activeSelf());
    EXPECT_FALSE(pizza->stars[2]->gameObject()->activeSelf());
    EXPECT_EQ(pizza->stars[1]->sprite->name, "star_big");
}

TEST_F(QuestScreensTest, AClaimedAchievementPaysTheLevelItClaimedAndRefillsItsCard) {
    achievements->GetAchievements();
    ReplyAchievements({{"Kill", Level(30, 25, 0)}});
    auto* screen = OpenAchievements();
    // The reply names only Kill, yet there are four cards, one for each described achievement.
    // Kill comes first because it is the one that can be claimed.
    ASSERT_EQ(screen->Cards().size(), 4u);
    Marvane::AchievementsCard* card = screen->Cards()[0].get();
    ASSERT_EQ(card->Type(), Achievement::Kill);
    card->Behaviour()->claimButton->Press();
    EXPECT_TRUE(screen->IsBlocked());
    EXPECT_TRUE(card->IsPending());
    // The reply already describes the next level, with a target of 100 and a reward of 30.
    http->ReplyEnvelope(LastOf("ClaimAchievement"), 200,
                        {{"Collection", {{"Kill", {{"Progress", 30},
                                                   {"Configuration", {{"MaxProgress", 100}, {"RewardHC", 30}}},
                                                   {"ClaimedLevel", 1}}}}}});
    Frame();
    Frame();
    // The payment is the 15 of the level that was claimed, taken from the list before the reply,
    // not the 30 that the reply offers for the next level.
    EXPECT_EQ(Wallet(Marvane::Enumerators::GameResourceId::HardCurrency), 15);
    EXPECT_FALSE(screen->IsBlocked());
    EXPECT_FALSE(card->IsPending());
    EXPECT_EQ(TextOf(card->Behaviour()->progress), "30/100");
    EXPECT_EQ(card->Behaviour()->stars[0]->sprite->name, "star_small");
    // The total is 4 cards times 3 levels, 12 instead of the 10 described, since CollectPizza
    // counts as 3 here.
    EXPECT_EQ(screen->CountText(), "1/12") << "entries no list named yet count the blank description's 3 levels";
}

// The shipped rows and texts: a gap would show the raw objective name or the key on a card.
TEST(DailyQuestsContentTest, EveryObjectiveIsDescribedAndHasBothTitleTexts) {
    Model::StaticDatas::StaticData data;
    std::string error;
    ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                  data, error))
        << error;
    // The localization state is static and shared by the tests of the process, so it is reset
    // before the default texts are loaded and again at the end.
    I18n::LocalizationSystem::ResetForTests();
    ASSERT_TRUE(I18n::LocalizationSystem::LoadDefaultSource());
    for (const auto& entry : Marvane::Enumerators::QuestObjectiveNames) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_TRUE(data.DailyQuestsDescriptions().HasDescription(entry.value));
        // Text keys are numbered from the enum value plus one, so a new objective needs both texts
        // under its own number as well as a description row.
        const std::string number = std::to_string(static_cast<int>(entry.value) + 1);
        for (const char* key : {"daily_quest_number_single_", "daily_quest_number_plural_"}) {
            ASSERT_TRUE(I18n::LocalizationSystem::HasTerm(key + number)) << key << number;
            // "{0}" is the place for the target; a text without it would show a title with no
            // number.
            EXPECT_NE(I18n::LocalizationSystem::GetTranslation(key + number).find("{0}"), std::string::npos);
        }
    }
    I18n::LocalizationSystem::ResetForTests();
}

}  // namespace
}  // namespace MarvaneTest
