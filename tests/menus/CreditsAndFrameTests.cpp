/*
 * Exercises the credits screen, the text of its role names, the bare debug dialog and the
 * animation that pops a frame in. The credits tests either build a view model by hand or open the
 * registered dialog, then read the rows back from the transform tree and compare them with the
 * entries. The frame tests switch a holder object on and off, step engine time themselves and read
 * the image's colour and scale between steps. Both fixtures call their base SetUp first, since the
 * objects they make need the engine it prepares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/dialogs/DialogTestFixture.h"
#include "app/LocalizationManager.h"
#include "support/EngineFixture.h"
#include "menus/CreditsDialogContext.h"
#include "menus/DebugDialogContext.h"
#include "menus/FrameScaleAnimation.h"
#include "menus/ProfileViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {

using DialogTest::DialogFixture;
using Marvane::Contexts::FrameScaleAnimation;
using Marvane::Contexts::Credits::CreditsDialogContext;
using Marvane::Contexts::Credits::CreditsItemData;
using Marvane::Contexts::Credits::CreditsRoleEnum;
using Marvane::Dialogs::DialogTypeId;

class CreditsScreenTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        Marvane::Contexts::ProfileViews::RegisterAll();
    }
    // A credits view model over `entries`, built as its template builds it, then initialised.
    CreditsDialogContext* BuildCredits(std::vector<CreditsItemData> entries) {
        // The template, the content transform and the entries are all assigned before Init,
        // because the callers read the finished rows straight after it, with no frame in between.
        Engine::GameObject* root = MakeObject("Credits", dialogs->Canvas()->transform());
        Engine::GameObject* content = MakeObject("Content", root->transform());
        auto* screen = root->AddComponent<CreditsDialogContext>();
        screen->rowTemplate = Marvane::Contexts::ProfileViews::CreditsRowTemplate;
        screen->_contentTransform = content->transform();
        screen->_creditsItemDatas = std::move(entries);
        screen->Init(DialogTypeId::CreditsDialog, nullptr);
        return screen;
    }
    // Reads the row objects under the content transform instead of asking Rows(), so it checks
    // what is in the hierarchy and in which sibling order. A row comes out as "role / name", for
    // example "qa / Zed".
    static std::vector<std::string> Shown(CreditsDialogContext* screen) {
        std::vector<std::string> rows;
        for (Engine::Transform* row : screen->_contentTransform->Children())
            rows.push_back(row->Find("Role")->gameObject()->GetComponent<Engine::UI::Text>()->text + " / " +
                           row->Find("Name")->gameObject()->GetComponent<Engine::UI::Text>()->text);
        return rows;
    }
};

TEST_F(CreditsScreenTest, OneRowPerEntryInTheEntriesOrder) {
    // "Zed" stands under two roles, so merging rows by name would leave two rows instead of three.
    // The roles are not in alphabetical order either, so a sorted list would fail.
    CreditsDialogContext* screen = BuildCredits({{CreditsRoleEnum::QA, "Zed"},
                                                 {CreditsRoleEnum::UI_UX_DESIGNER, "Ann <b>Bold</b>"},
                                                 {CreditsRoleEnum::PRODUCER, "Zed"}});
    EXPECT_EQ(Shown(screen), (std::vector<std::string>{"qa / Zed", "ui ux designer / Ann <b>Bold</b>", "producer / Zed"}));
    ASSERT_EQ(screen->Rows().size(), 3u);
    EXPECT_EQ(screen->Rows()[1]->_nameText->text, "Ann <b>Bold</b>");
    // Names are shown as written, never as markup.
    EXPECT_FALSE(screen->Rows()[1]->_nameText->richText);
    // The same in every language.
    localization->SetLanguage(Marvane::Language::German, true);
    EXPECT_EQ(Shown(screen)[1], "ui ux designer / Ann <b>Bold</b>");

    CreditsDialogContext* empty = BuildCredits({});
    EXPECT_TRUE(empty->Rows().empty());
    EXPECT_TRUE(Shown(empty).empty());
}

TEST_F(CreditsScreenTest, TheScreenShowsTheAuthoredCreditsAndItsExitClosesIt) {
    // A dialog is opened underneath first, so that the chain after the exit press shows that the
    // credits alone were closed.
    Open(DialogTypeId::TutorialDialog);
    auto* screen = dynamic_cast<CreditsDialogContext*>(dialogs->Open(DialogTypeId::CreditsDialog));
    ASSERT_NE(screen, nullptr);
    // An empty list would let the loop below pass without checking anything, and the loop uses the
    // row number as index into the entries.
    ASSERT_FALSE(screen->_creditsItemDatas.empty());
    ASSERT_EQ(screen->Rows().size(), screen->_creditsItemDatas.size());
    const std::vector<std::string> shown = Shown(screen);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], CreditsDialogContext::GetRoleName(screen->_creditsItemDatas[i].CreditsRoleKey) + " / " +
                                screen->_creditsItemDatas[i].Name);
    screen->transform()->Find("ExitButton")->gameObject()->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::TutorialDialog}));
}

TEST_F(CreditsScreenTest, TheDebugDialogIsABareDialog) {
    // The debug dialog has a registration of its own, called here in addition to the RegisterAll
    // of SetUp.
    Marvane::Contexts::ProfileViews::RegisterDebugDialog();
    auto* dialog = dialogs->Open(DialogTypeId::DebugDialog);
    EXPECT_NE(dynamic_cast<Marvane::Contexts::DebugDialogContext*>(dialog), nullptr);
    dialogs->CloseLast();
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
}

TEST(CreditsRoles, ARoleReadsAsItsNameInLowerCaseWithBlanks) {
    struct Case {
        CreditsRoleEnum role;
        const char* text;
    };
    for (const Case& c : {Case{CreditsRoleEnum::UI_UX_DESIGNER, "ui ux designer"},
                          Case{CreditsRoleEnum::TEAM_LEAD_DEVELOPER, "team lead developer"},
                          Case{CreditsRoleEnum::QA, "qa"},
                          Case{CreditsRoleEnum::MOBILE_APP_AND_MERGING_TECH_MANAGER, "mobile app and merging tech manager"}})
        EXPECT_EQ(CreditsDialogContext::GetRoleName(c.role), c.text);
    // Pins the number of roles: adding or removing an enumerator fails here until the count is
    // updated.
    EXPECT_EQ(Marvane::Enumerators::EnumValues<CreditsRoleEnum>().size(), 24u);
}

// The frame scaled in over 1 s (out-sine) while it fades in over 0.15 s (in-sine).
class FrameScaleAnimationTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Raises the limit on a single time step, so that Frame(0.5f) can advance the animation by
        // the full half second.
        engine->maximumDeltaTime = 100;
        holder = MakeObject("WaitFrame");
        // The holder is switched off before the animation is added, so the animation first runs
        // when a test activates the holder.
        holder->SetActive(false);
        frame = MakeObject("Frame", holder->transform())->AddComponent<Engine::UI::Image>();
        // Three different channel values, so a change to the colour beyond its alpha would be
        // noticed.
        frame->color = Engine::Color(0.2f, 0.4f, 0.6f, 1);
        animation = holder->AddComponent<FrameScaleAnimation>();
        animation->_frame = frame;
    }
    float Scale() const { return frame->transform()->localScale().x; }

    Engine::GameObject* holder = nullptr;
    Engine::UI::Image* frame = nullptr;
    FrameScaleAnimation* animation = nullptr;
};

TEST_F(FrameScaleAnimationTest, ShownItPopsInAndHiddenItStopsWhereItStands) {
    // Activation alone must put the frame in its starting pose, alpha 0 and scale 2; no frame has
    // run when these are checked.
    holder->SetActive(true);
    EXPECT_EQ(frame->color.a, 0);
    EXPECT_EQ(frame->color.r, 0.2f);  // only the alpha is touched
    EXPECT_EQ(frame->transform()->localScale(), Engine::Vector3(2, 2, 2));

    // Half a second is past the 0.15 s fade, so alpha is 1, but only midway through the scaling: 2
    // - sin(pi/4) is about 1.293.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(frame->color.a, 1);
    const float half = 2 - std::sin(0.5f * std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(Scale(), half, 1e-4f);

    holder->SetActive(false);
    EXPECT_FALSE(animation->IsAnimating());
    Frame(0.3f);
    EXPECT_NEAR(Scale(), half, 1e-4f);

    // Showing it again starts over from scale 2 and alpha 0 and does not resume from 1.293.
    holder->SetActive(true);
    EXPECT_EQ(frame->color.a, 0);
    EXPECT_EQ(Scale(), 2);
    // A third of the fade has passed. A linear fade would stand at 0.333, the in-sine one at 1 -
    // cos(pi/6), about 0.134.
    Frame(0.05f);
    // In-sine: slow at first.
    EXPECT_LT(frame->color.a, 0.05f / 0.15f);
    EXPECT_GT(frame->color.a, 0);
    // Together with the 0.05 s above this makes 1.15 s, beyond the 1 s scaling, and the end values
    // must be hit exactly.
    Simulate(1.1);
    EXPECT_EQ(Scale(), 1);
    EXPECT_EQ(frame->color.a, 1);
    EXPECT_FALSE(animation->IsAnimating());
}

}  // namespace
