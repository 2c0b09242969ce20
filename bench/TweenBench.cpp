// Advances 10,000 simultaneous tweens (float, alpha and anchored-position tweens with sine eases)
// by one frame. Target: under 1 ms per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

namespace {

// Builds the whole tween population once, outside the timed loop, and then times nothing but
// TweenManager::Update, so object creation and easing set-up stay out of the figure. No engine
// frame runs: the clock is manual and each update is handed 0.016 s directly.
constexpr int TweenCount = 10000;

void BM_AdvanceTenThousandTweens(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    // The tweens hold raw pointers into this vector, so it gets its full size here and must not
    // grow later. Case 0 takes i = 0, 3, ... 9999, which gives indices 0 to 3333 and needs 10000 /
    // 3 + 1 = 3334 elements.
    std::vector<float> floats(TweenCount / 3 + 1);
    const Tweening::Ease eases[] = {Tweening::Ease::InSine, Tweening::Ease::OutSine, Tweening::Ease::InOutSine};
    // A third each of float, alpha and anchored-position tweens.
    for (int i = 0; i < TweenCount; ++i) {
        Tweening::TweenHandle tween;
        switch (i % 3) {
            case 0: {
                float* f = &floats[static_cast<std::size_t>(i / 3)];
                tween = Tweening::To<float>([f] { return *f; }, [f](const float& v) { *f = v; }, 1.0f, 1000.0f);
                break;
            }
            case 1: {
                auto* go = Engine::GameObject::Create("Image", nullptr, true);
                tween = Tweening::DOFade(go->AddComponent<Engine::UI::Image>(), 0.0f, 1000.0f);
                break;
            }
            default: {
                auto* go = Engine::GameObject::Create("Element", nullptr, true);
                tween = Tweening::DOAnchorPos(static_cast<Engine::RectTransform*>(go->transform()), {100, 50}, 1000.0f);
                break;
            }
        }
        // Dividing by 3 first gives each kind all three eases; plain i % 3 would tie one ease to
        // each kind. Endless loops keep tweens from finishing during the run.
        tween->SetEase(eases[(i / 3) % 3]).SetLoops(-1, Tweening::LoopType::Yoyo);
    }
    Tweening::TweenManager::Update(0.016f, 0.016f);  // starts every tween
    for (auto _ : state) Tweening::TweenManager::Update(0.016f, 0.016f);
    state.counters["tweens"] = Tweening::TweenManager::PlayingCount();
}

}  // namespace

BENCHMARK(BM_AdvanceTenThousandTweens)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
