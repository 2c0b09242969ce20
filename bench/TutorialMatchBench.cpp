// The match lesson's frame on the phone: the in-app single-player host and the client in one
// process, as the program runs the tutorial match, with a marvane-standin for the backend and
// a new guest signed in. A scripted player plays the lesson by hand (the tests' lesson fixture:
// messages tapped away, the swipe scheme, steering through the input manager, the HUD's and the
// station's buttons) over 60 s of game time from the first message: the whole lesson, then the
// closing message left open until the minute is up, the match still running under it. Each
// engine frame of 1/30 s is timed alone; the player's steering between frames and the real-time
// waits for backend replies are left out. Printed per round: the frame's mean, 99th percentile
// and worst, in ms, and how far the lesson got; at the end the mean and worst over all rounds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/ItemGiver.h"
#include "combat/LootboxGiver.h"
#include "karts/Kart.h"
#include "match/ObjectiveZone.h"
#include "match/WZStation.h"
#include "matchui/WZStationDialogContext.h"
#include "matchui/WZStationItem.h"
#include "matchui/tutorial/TutorialLootboxSpawner.h"
#include "matchui/tutorial/TutorialObjects.h"
#include "matchui/tutorial/TutorialSectionGameplay.h"
#include "app/dialogs/DialogManager.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "support/TutorialLessonFixture.h"

namespace {

constexpr double LessonSeconds = 60.0;

struct Figures {
    std::vector<double> frames;
    int stepsDone = 0;
    bool finished = false;
};

class LessonBench : public MarvaneTest::TutorialLessonFixture {
public:
    void TestBody() override {}

    Figures Run() {
        Figures figures;
        SetUp();
        if (tutorial == nullptr || scenes == nullptr) return figures;
        frameTimes = &figures.frames;
        StartLesson();
        Play();
        figures.stepsDone = StepIndex();
        figures.finished = MessageText() == "Well done! The match is over.";
        // The rest of the minute under the closing message.
        while (figures.frames.size() * kFrame < LessonSeconds) Step();
        frameTimes = nullptr;
        TearDown();
        return figures;
    }

private:
    const Marvane::TutorialSectionGameplay::Build* Build() const { return Section() ? Section()->CurrentBuild() : nullptr; }
    bool Limit() const { return frameTimes->size() * kFrame >= LessonSeconds; }

    // Stops where the minute runs out or the lesson does not go on.
    void Play() {
        if (!Dismiss(20) || !Dismiss(10) || !ChooseControl(Marvane::ControlType::Swipes)) return;
        if (!RunUntil([&] { return StepIndex() >= 1 && Build() && Build()->weaponGiver.Get(); }, 3)) return;
        const Engine::Vector3 weapon = Build()->weaponGiver->transform()->position();
        if (!DriveTo([&] { return weapon; }, [&] { return StepIndex() >= 2 || Limit(); }, 20) || Limit()) return;
        TarnwellKartPhysics::Kart* bot = Build()->bot.Get();
        if (bot == nullptr || !Dismiss(5)) return;
        Engine::Ref<TarnwellKartPhysics::Kart> opponent = bot;
        if (!DriveTo([&] { return opponent ? opponent->transform()->position() : Engine::Vector3{}; },
                     [&] { return !opponent || std::fabs(AngleTo(opponent->transform()->position())) < 5; }, 10))
            return;
        PressWeaponButton();
        if (!RunUntil([&] { return StepIndex() >= 4; }, 15) || !Dismiss(5)) return;
        Marvane::WZStation* station = Build()->station.Get();
        if (station == nullptr) return;
        const Engine::Vector3 entrance = station->entranceZone->transform()->position();
        if (!DriveTo([&] { return entrance; }, [&] { return Message() != nullptr || Limit(); }, 20) || !Dismiss(3)) return;
        auto* dialog = dynamic_cast<Marvane::WZStationDialogContext*>(dialogs->GetLast());
        if (dialog == nullptr || dialog->EnterBtn() == nullptr) return;
        dialog->EnterBtn()->Press();
        if (!RunUntil([&] { return StepIndex() >= 5; }, 3) || !Dismiss(3)) return;
        for (auto* item : dialog->BoosterItems())
            if (item->Type == Marvane::PowerupType::Nitro) {
                Engine::UI::PointerEventData tap;
                item->BuyToggle()->OnPointerClick(tap);
            }
        Step();
        if (!Dismiss(3)) return;
        dialog->_backButton->Press();
        if (!RunUntil([&] { return StepIndex() >= 6; }, 3) || !Dismiss(3)) return;
        PressBoosterButton();
        if (!RunUntil([&] { return StepIndex() >= 7; }, 3)) return;
        const Engine::Transform* zone = Build()->steps[7]->arrowTarget.Get();
        if (zone == nullptr) return;
        const Engine::Vector3 at = zone->position();
        if (!DriveTo([&] { return at; }, [&] { return StepIndex() >= 8 || Limit(); }, 20) || !Dismiss(3)) return;
        Marvane::LootboxGiver* box = Objects()->tutorialLootboxSpawner->Lootbox();
        if (box == nullptr) return;
        const Engine::Vector3 boxAt = box->transform()->position();
        DriveTo([&] { return boxAt; }, [&] { return Message() != nullptr || Limit(); }, 20);
    }
};

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double Percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int rounds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    std::vector<double> all;
    double worst = 0;
    for (int round = 1; round <= rounds; ++round) {
        Figures f = LessonBench().Run();
        if (f.frames.empty()) {
            std::fprintf(stderr, "round %d: the lesson did not start\n", round);
            return 1;
        }
        const double roundWorst = *std::max_element(f.frames.begin(), f.frames.end());
        worst = std::max(worst, roundWorst);
        all.insert(all.end(), f.frames.begin(), f.frames.end());
        std::printf("round %d: %zu frames, mean %.3f ms, p99 %.3f ms, worst %.3f ms; steps done %d, lesson %s\n", round,
                    f.frames.size(), Mean(f.frames), Percentile(f.frames, 0.99), roundWorst, f.stepsDone,
                    f.finished ? "finished" : "not finished");
    }
    std::printf("\n%d rounds of 60 s of the match lesson at 30 frames per second: frame mean %.3f ms, p99 %.3f ms, worst "
                "%.3f ms (target: under 2 ms mean)\n",
                rounds, Mean(all), Percentile(all, 0.99), worst);
    return 0;
}
