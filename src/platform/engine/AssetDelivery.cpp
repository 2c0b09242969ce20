/*
 * Keeps one process-wide state of content, loaders and outstanding operations, and moves the
 * operations on once per frame. Each request creates an operation and passes it to Track, which
 * hooks the engine's events and queues it; PollAll then polls the queue before a frame until the
 * operations succeed or fail and run their callbacks. Asset loads go through LoadErased to an
 * in-memory asset or a registered loader, while scene loads follow the engine's own operation and
 * finish from its completion event or from Poll. The state has no lock, so calls belong on the
 * main thread.
 */
#include "platform/engine/AssetDelivery.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "platform/engine/Engine.h"
#include "ProjectPaths.h"

namespace Engine {

namespace {

struct RemoteContent {
    std::int64_t totalBytes = 0;
    std::int64_t bytesPerFrame = 0;
};

// Ownership decides how long an operation lives: `pending` and `autoRelease` hold strong
// references, so a request runs on even if its caller drops the handle, while `downloads` and
// `scenes` only observe. Assets are keyed by address and type together, so one address can hold an
// asset of each of several types.
struct DeliveryState {
    std::filesystem::path contentRoot = MARVANE_CONTENT_DIR;
    std::map<std::type_index, AssetDelivery::Loader> loaders;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> assets;
    std::map<std::string, RemoteContent> remote;
    std::map<std::string, std::weak_ptr<DownloadOperation>> downloads;
    std::vector<std::shared_ptr<AssetOperation>> pending;
    std::vector<std::weak_ptr<SceneLoadOperation>> scenes;
    std::vector<std::shared_ptr<DownloadOperation>> autoRelease;
    Engine* hookedEngine = nullptr;
    bool frameHooked = false;
};

// Built on first call, so static initialisers elsewhere may register loaders or assets without
// depending on initialisation order.
DeliveryState& State() {
    static DeliveryState state;
    return state;
}

}  // namespace

// ---- AssetOperation -----------------------------------------------------------------------------

AssetOperation::~AssetOperation() = default;

// A callback added after completion runs inside this call, before it returns; earlier ones run in
// the order they were added.
void AssetOperation::OnCompleted(std::function<void(AssetOperation&)> callback) {
    if (!callback) return;
    if (IsDone()) {
        callback(*this);
        return;
    }
    _completed.push_back(std::move(callback));
}

void AssetOperation::Succeed() {
    if (IsDone()) return;
    // The status is set before Finish so that callbacks see a done operation, and a further
    // Succeed or Fail from one of them returns at once.
    _status = AsyncOperationStatus::Succeeded;
    Finish();
}

void AssetOperation::Fail(std::string error) {
    if (IsDone()) return;
    _status = AsyncOperationStatus::Failed;
    _error = std::move(error);
    Finish();
}

void AssetOperation::Finish() {
    // The list is moved to a local before the loop, so the operation no longer holds the callbacks
    // and what they capture. A callback that captured its own operation's handle would otherwise
    // keep it alive in a cycle.
    auto callbacks = std::move(_completed);
    _completed.clear();
    for (auto& callback : callbacks) callback(*this);
}

// ---- Downloads ----------------------------------------------------------------------------------

float DownloadStatus::Percent() const {
    // Also keeps the division below from having a zero divisor. With 50 of 200 bytes the result is
    // 0.25.
    if (TotalBytes <= 0) return 1;
    return std::clamp(static_cast<float>(static_cast<double>(DownloadedBytes) / static_cast<double>(TotalBytes)), 0.0f, 1.0f);
}

void DownloadSizeOperation::Poll() {
    auto& remote = State().remote;
    auto it = remote.find(Key());
    // Looked up at poll time, not when the query was made, so content declared or downloaded in
    // between counts.
    _bytes = it == remote.end() ? 0 : it->second.totalBytes;
    Succeed();
}

DownloadOperation::DownloadOperation(std::string key, std::int64_t totalBytes, std::int64_t bytesPerFrame)
    : AssetOperation(std::move(key)), _total(std::max<std::int64_t>(0, totalBytes)), _perFrame(std::max<std::int64_t>(0, bytesPerFrame)) {}

float DownloadOperation::PercentComplete() const { return IsDone() ? 1.0f : GetDownloadStatus().Percent(); }

// A download of zero bytes shows 100 percent even before its first poll; use IsDone to tell
// whether it has completed.
DownloadStatus DownloadOperation::GetDownloadStatus() const {
    return DownloadStatus{_total, IsDone() ? _total : _downloaded, IsDone()};
}

// Does not complete the download itself: reaching the total is noticed by the next Poll, which
// then runs the callbacks.
void DownloadOperation::SetDownloadedBytes(std::int64_t bytes) { _downloaded = std::clamp<std::int64_t>(bytes, 0, _total); }

void DownloadOperation::Poll() {
    // With 250 bytes at 100 per frame the polls give 100, 200 and 250, finishing on the third. At
    // 0 per frame the count stays put until SetDownloadedBytes moves it, and a total of 0 finishes
    // on the first poll.
    _downloaded = std::min(_total, _downloaded + _perFrame);
    if (_downloaded < _total) return;
    // On the device now: later size queries answer 0.
    State().remote.erase(Key());
    // Must follow the erase: callbacks run inside this call, and one that starts another download
    // of the same key reads the remote table at once.
    Succeed();
}

// ---- Scenes -------------------------------------------------------------------------------------

Scene* SceneInstance::scene() const {
    // Handle 0 stands for no scene. The scene is searched by handle on each call instead of
    // keeping a pointer, so an unloaded scene gives null and not a dangling pointer.
    if (!_state || _state->sceneHandle == 0) return nullptr;
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    for (Scene* s : engine->Scenes().LoadedScenes())
        if (s->handle() == _state->sceneHandle) return s;
    return nullptr;
}

bool SceneInstance::IsActivated() const { return scene() != nullptr; }

std::shared_ptr<AsyncOperation> SceneInstance::ActivateAsync() const {
    if (!_state || !_state->engineOp) return nullptr;
    _state->engineOp->allowSceneActivation = true;
    return _state->engineOp;
}

SceneLoadOperation::SceneLoadOperation(std::string key, bool activateOnLoad)
    : AssetOperation(std::move(key)), _activateOnLoad(activateOnLoad) {
    // Copies of the SceneInstance share this state, so a copy taken before activation sees the
    // scene handle set later.
    _instance._state = std::make_shared<SceneInstance::State>();
    _instance._state->name = Key();
}

float SceneLoadOperation::PercentComplete() const {
    if (IsDone()) return 1;
    auto& op = _instance._state->engineOp;
    return op ? op->progress : 0.0f;
}

// Completes only loads that wait for activation. One that may activate, from the start or through
// an early ActivateAsync, is completed by OnEngineLoadDone instead.
void SceneLoadOperation::Poll() {
    auto& op = _instance._state->engineOp;
    if (!op) {
        Fail("Scene '" + Key() + "' is not in the build");
        return;
    }
    // Without activation the load is complete once the scene is ready to activate.
    if (!_activateOnLoad && !op->allowSceneActivation && op->progress >= 0.9f) Succeed();
}

// Runs from the engine operation's completion event. For a load that already succeeded while
// waiting, Succeed does nothing and the call serves to record the scene handle.
void SceneLoadOperation::OnEngineLoadDone() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    Scene* found = nullptr;
    // Several loaded scenes can share a name, so the active one is preferred when it matches.
    Scene* active = engine->Scenes().GetActiveScene();
    if (active && active->name() == Key()) {
        found = active;
    } else {
        for (Scene* s : engine->Scenes().LoadedScenes())
            if (s->name() == Key()) found = s;  // the newest of that name
    }
    _instance._state->sceneHandle = found ? found->handle() : 0;
    Succeed();
}

void SceneUnloadOperation::Poll() {
    if (!_failure.empty()) {
        Fail(_failure);
        return;
    }
    // A cancelled load has no engine operation to wait for and passes straight on to success.
    if (_engineOp && !_engineOp->isDone) return;
    if (_release && _scene) AssetDelivery::Release(_scene);
    Succeed();
}

// ---- The service --------------------------------------------------------------------------------

void AssetDelivery::HookEngine() {
    DeliveryState& state = State();
    // Subscribed once per process, since a second subscription would poll every operation twice
    // per frame.
    if (!state.frameHooked) {
        state.frameHooked = true;
        Engine::BeforeFrame().Subscribe([] { PollAll(); });
        // Shutdown drops operations but keeps loaders, assets and remote declarations for the next
        // engine. Clearing `hookedEngine` matters because a new engine could be created at the old
        // address and would then be taken for already hooked.
        Engine::EngineShutdown().Subscribe([] {
            DeliveryState& s = State();
            s.pending.clear();
            s.scenes.clear();
            s.downloads.clear();
            s.autoRelease.clear();
            s.hookedEngine = nullptr;
        });
    }
    Engine* engine = Engine::Current();
    // The unload event belongs to one engine's scenes, so each new engine needs its own
    // subscription.
    if (engine && state.hookedEngine != engine) {
        state.hookedEngine = engine;
        engine->Scenes().sceneUnloaded().Subscribe([](Scene& scene) { OnSceneUnloaded(scene); });
    }
}

void AssetDelivery::Track(const std::shared_ptr<AssetOperation>& op) {
    HookEngine();
    State().pending.push_back(op);
    Engine::RequestUnpacedFrame();
}

void AssetDelivery::PollAll() {
    DeliveryState& state = State();
    if (state.pending.empty() && state.autoRelease.empty()) return;
    // Poll a snapshot: completions may start new operations, which wait for the next frame.
    auto snapshot = state.pending;
    for (auto& op : snapshot)
        if (!op->IsDone()) op->Poll();
    std::erase_if(state.pending, [](const std::shared_ptr<AssetOperation>& op) { return op->IsDone(); });
    if (!state.pending.empty()) Engine::RequestUnpacedFrame();
    // Released only after the polling above, so completion callbacks still find the handle valid.
    for (auto& download : state.autoRelease)
        if (download->IsDone()) Release(download);
    std::erase_if(state.autoRelease, [](const std::shared_ptr<DownloadOperation>& op) { return op->IsDone(); });
}

// Invalidates the load handles of the unloaded scene, whoever unloaded it, then prunes entries
// that are expired or were released earlier.
void AssetDelivery::OnSceneUnloaded(Scene& scene) {
    auto& scenes = State().scenes;
    for (auto& weak : scenes)
        if (auto op = weak.lock(); op && op->_instance._state->sceneHandle == scene.handle()) op->_valid = false;
    std::erase_if(scenes, [](const std::weak_ptr<SceneLoadOperation>& w) {
        auto op = w.lock();
        return !op || !op->IsValid();
    });
}

std::shared_ptr<DownloadSizeOperation> AssetDelivery::GetDownloadSizeAsync(const std::string& key) {
    auto op = std::make_shared<DownloadSizeOperation>(key);
    Track(op);
    return op;
}

std::shared_ptr<DownloadOperation> AssetDelivery::DownloadDependenciesAsync(const std::string& key, bool autoReleaseHandle) {
    DeliveryState& state = State();
    // Stays at zero bytes when nothing is declared for the key, so the download succeeds on its
    // first poll. The sizes are copied here; a later SetRemoteContent does not change a running
    // download.
    RemoteContent remote;
    if (auto it = state.remote.find(key); it != state.remote.end()) remote = it->second;
    auto op = std::make_shared<DownloadOperation>(key, remote.totalBytes, remote.bytesPerFrame);
    state.downloads[key] = op;
    Track(op);
    if (autoReleaseHandle) state.autoRelease.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> AssetDelivery::LoadSceneAsync(const std::string& key, LoadSceneMode mode, bool activateOnLoad,
                                                                  int priority) {
    auto op = std::make_shared<SceneLoadOperation>(key, activateOnLoad);
    // An unknown scene leaves the engine operation null, which Poll turns into a failure on a
    // later frame.
    if (Engine* engine = Engine::Current(); engine && engine->Scenes().HasBuilder(key)) {
        auto engineOp = engine->Scenes().LoadSceneAsync(key, mode);
        if (engineOp) {
            engineOp->allowSceneActivation = activateOnLoad;
            engineOp->priority = priority;
            // Weak because the load owns the engine operation through its state; a strong capture
            // would close a cycle and neither would be freed.
            std::weak_ptr<SceneLoadOperation> weak = op;
            engineOp->completed.Subscribe([weak](AsyncOperation&) {
                if (auto self = weak.lock()) self->OnEngineLoadDone();
            });
            op->_instance._state->engineOp = std::move(engineOp);
        }
    }
    State().scenes.push_back(op);
    Track(op);
    return op;
}

std::shared_ptr<SceneUnloadOperation> AssetDelivery::UnloadSceneAsync(const std::shared_ptr<SceneLoadOperation>& scene,
                                                                      bool autoReleaseHandle) {
    auto op = std::make_shared<SceneUnloadOperation>(scene ? scene->Key() : std::string());
    op->_scene = scene;
    op->_release = autoReleaseHandle;
    // Tracking before the fields below are filled works because polling happens in a later frame,
    // not inside Track.
    Track(op);
    Engine* engine = Engine::Current();
    if (!scene || !scene->IsValid() || !engine) {
        // Reported on the next frame, like every other answer.
        op->_failure = "Attempting to unload an invalid scene handle";
        return op;
    }
    if (Scene* loaded = scene->Result().scene()) {
        op->_engineOp = engine->Scenes().UnloadSceneAsync(loaded);
        if (!op->_engineOp) op->_failure = "Scene '" + scene->Key() + "' is not loaded";
    } else {
        // Never activated: drop the waiting load so it does not hold back later ones.
        engine->Scenes().CancelLoad(scene->_instance._state->engineOp);
        // No scene was built, so no unload event will invalidate this handle; it is done here
        // whatever `autoReleaseHandle` says.
        scene->_valid = false;
    }
    return op;
}

// Marks the handle invalid without cancelling: an operation still pending is polled to its end and
// runs its callbacks. Releasing twice has no further effect.
void AssetDelivery::Release(const std::shared_ptr<AssetOperation>& operation) {
    if (!operation) return;
    operation->_valid = false;
    if (auto download = std::dynamic_pointer_cast<DownloadOperation>(operation)) {
        auto& downloads = State().downloads;
        // The identity check keeps the release of an older download from removing a newer one
        // registered under the same key.
        if (auto it = downloads.find(download->Key()); it != downloads.end() && it->second.lock() == download) downloads.erase(it);
    }
}

void AssetDelivery::RegisterLoaderErased(std::type_index type, Loader loader) { State().loaders[type] = std::move(loader); }

bool AssetDelivery::HasLoaderErased(std::type_index type) { return State().loaders.count(type) != 0; }

void AssetDelivery::AddAssetErased(const std::string& key, std::type_index type, std::shared_ptr<void> asset) {
    State().assets[{key, type}] = std::move(asset);
}

std::filesystem::path AssetDelivery::ContentRoot() { return State().contentRoot; }

void AssetDelivery::SetContentRoot(std::filesystem::path root) { State().contentRoot = std::move(root); }

// Works on the text of the address alone and does not look at the disk: "sound/a" becomes
// "sound/a.json" under the content root. Any ".." part is refused, even in "a/../b", which would
// stay inside. Absolute paths must be refused because joining one with `/` would replace the root.
std::optional<std::filesystem::path> AssetDelivery::PathOf(const std::string& key) {
    if (key.empty() || key.find('\0') != std::string::npos || key.find('\\') != std::string::npos) return std::nullopt;
    std::filesystem::path relative(key);
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return State().contentRoot / (key + ".json");
}

std::optional<std::string> AssetDelivery::ReadText(const std::string& key, std::string& error) {
    auto path = PathOf(key);
    if (!path) {
        error = "Invalid address '" + key + "'";
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        error = "No content at address '" + key + "'";
        return std::nullopt;
    }
    std::ostringstream text;
    // For an empty file this sets the stream's fail bit, yet the text below is still returned as
    // an empty string and not as an error.
    text << in.rdbuf();
    return std::move(text).str();
}

// An in-memory asset wins and needs no loader. File content is not cached, so each load reads and
// parses it again and yields what the loader makes of it.
std::shared_ptr<void> AssetDelivery::LoadErased(const std::string& key, std::type_index type, std::string& error) {
    DeliveryState& state = State();
    if (auto it = state.assets.find({key, type}); it != state.assets.end()) return it->second;
    auto loader = state.loaders.find(type);
    if (loader == state.loaders.end()) {
        error = "No loader for the type of '" + key + "'";
        return nullptr;
    }
    auto text = ReadText(key, error);
    if (!text) return nullptr;
    auto asset = loader->second(*text, error);
    // Ensures a failed load carries a reason when the loader returned null without giving one.
    if (!asset && error.empty()) error = "Content at '" + key + "' could not be read";
    return asset;
}

void AssetDelivery::SetRemoteContent(const std::string& key, std::int64_t totalBytes, std::int64_t bytesPerFrame) {
    if (totalBytes <= 0) {
        State().remote.erase(key);
        return;
    }
    State().remote[key] = RemoteContent{totalBytes, bytesPerFrame};
}

// Finds the latest download started for the key; a finished one is still returned while someone
// holds it and it has not been released.
std::shared_ptr<DownloadOperation> AssetDelivery::ActiveDownload(const std::string& key) {
    auto& downloads = State().downloads;
    auto it = downloads.find(key);
    return it == downloads.end() ? nullptr : it->second.lock();
}

std::size_t AssetDelivery::PendingCount() {
    const auto& pending = State().pending;
    // Counted rather than taken from the size, because finished operations stay listed until the
    // sweep in PollAll.
    return static_cast<std::size_t>(std::count_if(pending.begin(), pending.end(), [](auto& op) { return !op->IsDone(); }));
}

// Leaves `frameHooked` and `hookedEngine` as they are, since the event subscriptions outlive the
// reset and would otherwise be made a second time.
void AssetDelivery::ResetForTests() {
    DeliveryState& state = State();
    state.contentRoot = MARVANE_CONTENT_DIR;
    state.loaders.clear();
    state.assets.clear();
    state.remote.clear();
    state.downloads.clear();
    state.pending.clear();
    state.scenes.clear();
    state.autoRelease.clear();
}

// ---- AssetReference -----------------------------------------------------------------------------

std::shared_ptr<SceneLoadOperation> AssetReference::LoadSceneAsync(LoadSceneMode mode, bool activateOnLoad, int priority) {
    auto op = AssetDelivery::LoadSceneAsync(_key, mode, activateOnLoad, priority);
    // Replaces the remembered handle without releasing the previous one, which stays valid for
    // whoever holds it.
    _operation = op;
    return op;
}

std::shared_ptr<SceneUnloadOperation> AssetReference::UnLoadScene() {
    // If the last load was not a scene, the cast gives null and the returned operation fails on a
    // later frame.
    return AssetDelivery::UnloadSceneAsync(std::dynamic_pointer_cast<SceneLoadOperation>(_operation), true);
}

void AssetReference::ReleaseAsset() {
    AssetDelivery::Release(_operation);
    _operation.reset();
}

}  // namespace Engine
