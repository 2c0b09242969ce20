/*
 * Runs callbacks later by two routes: DoActionDelayed builds a tween sequence, while the other
 * deferred calls wrap the callback in a small coroutine and pass it through StartCoroutine to the
 * application root. Both kill functions return an empty handle, so a caller can stop the work and
 * clear its own handle in one assignment. An empty handle also comes back when nothing could be
 * started.
 */
#include "app/AppModel.h"
#include "app/Utilities.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// The deferred calls of Utilities: every routine is hosted on the application root, which
// outlives every scene, and every delayed action is a tween sequence with only a delay.
namespace Marvane {

namespace {
// The callback is taken by value so that the coroutine frame owns it across the wait; a reference
// could dangle once the caller has returned.
Engine::Routine WaitThenCall(std::function<void()> call, float delay, bool unscaled) {
    if (unscaled)
        co_await Engine::WaitForSecondsRealtime(delay);
    else
        co_await Engine::WaitForSeconds(delay);
    if (call) call();
}

Engine::Routine SkipFramesThenCall(std::function<void()> call, int frames) {
    // With frames at 0 or below the loop does not wait at all, and the callback runs as soon as
    // the routine does.
    for (int i = 0; i < frames; ++i) co_await Engine::NextFrame();
    if (call) call();
}

Engine::Routine EndOfFrameThenCall(std::function<void()> call) {
    co_await Engine::WaitForEndOfFrame();
    if (call) call();
}
}  // namespace

Tweening::SequenceHandle Utilities::DoActionDelayed(std::function<void()> call, float delay, bool useUnscaledTime) {
    // An empty callback yields a null handle and no sequence, so callers must test the handle
    // before using it.
    if (!call) return nullptr;
    auto sequence = Tweening::TweenManager::NewSequence();
    sequence->SetUpdate(useUnscaledTime);
    sequence->SetDelay(delay);
    sequence->OnComplete(std::move(call));
    sequence->Play();
    return sequence;
}

Engine::RoutineHandle Utilities::CallDelayed(std::function<void()> call, float delay, bool useUnscaledTime) {
    return StartCoroutine(WaitThenCall(std::move(call), delay, useUnscaledTime));
}

Engine::RoutineHandle Utilities::DoActionNextFrame(std::function<void()> call, int framesToSkip) {
    return StartCoroutine(SkipFramesThenCall(std::move(call), framesToSkip));
}

Engine::RoutineHandle Utilities::DoActionEndOfFrame(std::function<void()> call) {
    return StartCoroutine(EndOfFrameThenCall(std::move(call)));
}

Tweening::SequenceHandle Utilities::KillSequence(const Tweening::SequenceHandle& sequence) {
    if (sequence) sequence->Kill(false);
    return nullptr;
}

Engine::RoutineHandle Utilities::StartCoroutine(Engine::Routine routine) {
    // An empty routine is dropped without a log entry; only a missing application root is reported
    // as an error.
    if (!routine) return {};
    Model::AppModel* root = Model::AppModel::InstanceIfAny();
    if (!root) {
        Engine::Debug::LogError("Utilities.StartCoroutine: there is no application root to host the routine");
        return {};
    }
    return root->StartCoroutine(std::move(routine));
}

Engine::RoutineHandle Utilities::KillCoroutine(const Engine::RoutineHandle& handle) {
    if (handle)
        if (Engine::Engine* engine = Engine::Engine::Current()) engine->Routines().Stop(handle);
    return {};
}

}  // namespace Marvane
