#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Scene.h"

namespace Engine {

enum class AsyncOperationStatus { None, Succeeded, Failed };

// One asynchronous request of the asset-delivery service. It completes on a later frame, on the
// main thread, never inside the call that made it; a handle stays valid until it is released
// (or, for a scene, until that scene is unloaded).
class AssetOperation {
public:
    virtual ~AssetOperation();

    AsyncOperationStatus Status() const { return _status; }
    bool IsDone() const { return _status != AsyncOperationStatus::None; }
    bool IsValid() const { return _valid; }
    // 0..1.
    virtual float PercentComplete() const { return IsDone() ? 1.0f : 0.0f; }
    // Why it failed; empty otherwise.
    const std::string& Error() const { return _error; }
    // The address the operation was made for.
    const std::string& Key() const { return _key; }
    // Runs once the operation is done (at once when it already is).
    void OnCompleted(std::function<void(AssetOperation&)> callback);

protected:
    explicit AssetOperation(std::string key) : _key(std::move(key)) {}
    // Moves the operation on; called once per frame until it is done.
    virtual void Poll() {}
    void Succeed();
    void Fail(std::string error);

private:
    friend class AssetDelivery;
    void Finish();
    std::string _key;
    AsyncOperationStatus _status = AsyncOperationStatus::None;
    bool _valid = true;
    std::string _error;
    std::vector<std::function<void(AssetOperation&)>> _completed;
};

// Loads one content asset of type T from its address.
template <typename T>
class AssetLoadOperation : public AssetOperation {
public:
    explicit AssetLoadOperation(std::string key) : AssetOperation(std::move(key)) {}
    // The asset once succeeded; none before, on failure and after release.
    std::shared_ptr<T> Result() const { return IsValid() ? _result : nullptr; }

private:
    friend class AssetDelivery;
    void Poll() override;
    std::shared_ptr<T> _result;
};

// Bytes still to download for an address and its dependencies (0 for content on the device).
class DownloadSizeOperation : public AssetOperation {
public:
    explicit DownloadSizeOperation(std::string key) : AssetOperation(std::move(key)) {}
    std::int64_t Result() const { return _bytes; }

private:
    friend class AssetDelivery;
    void Poll() override;
    std::int64_t _bytes = 0;
};

struct DownloadStatus {
    std::int64_t TotalBytes = 0;
    std::int64_t DownloadedBytes = 0;
    bool IsDone = false;
    // 0..1; 1 when nothing is to be downloaded.
    float Percent() const;
};

// Download of an address's content that is not on the device yet.
class DownloadOperation : public AssetOperation {
public:
    DownloadOperation(std::string key, std::int64_t totalBytes, std::int64_t bytesPerFrame);
    float PercentComplete() const override;
    DownloadStatus GetDownloadStatus() const;
    // The bytes received so far (the remote side of a test or a stand-in moves this on).
    void SetDownloadedBytes(std::int64_t bytes);

private:
    friend class AssetDelivery;
    void Poll() override;
    std::int64_t _total;
    std::int64_t _perFrame;
    std::int64_t _downloaded = 0;
};

// A scene the service has loaded: its engine scene once activated, and the activation of a load
// made without it.
class SceneInstance {
public:
    // The engine scene; none until activated.
    Scene* scene() const;
    bool IsActivated() const;
    // Lets a scene loaded without activation build and activate. The engine reports the scene
    // loaded before the returned operation completes. None when there is nothing to activate.
    std::shared_ptr<AsyncOperation> ActivateAsync() const;

private:
    friend class AssetDelivery;
    friend class SceneLoadOperation;
    struct State {
        std::string name;
        std::shared_ptr<AsyncOperation> engineOp;
        int sceneHandle = 0;
    };
    std::shared_ptr<State> _state;
};

// A scene load. Loaded with activation, it completes once the engine has reported the scene;
// without, it completes when the scene is ready and waits for SceneInstance::ActivateAsync.
class SceneLoadOperation : public AssetOperation {
public:
    SceneLoadOperation(std::string key, bool activateOnLoad);
    float PercentComplete() const override;
    const SceneInstance& Result() const { return _instance; }
    bool ActivateOnLoad() const { return _activateOnLoad; }

private:
    friend class AssetDelivery;
    void Poll() override;
    void OnEngineLoadDone();
    bool _activateOnLoad;
    SceneInstance _instance;
};

class SceneUnloadOperation : public AssetOperation {
public:
    explicit SceneUnloadOperation(std::string key) : AssetOperation(std::move(key)) {}

private:
    friend class AssetDelivery;
    void Poll() override;
    std::shared_ptr<AsyncOperation> _engineOp;
    std::shared_ptr<SceneLoadOperation> _scene;
    bool _release = true;
    std::string _failure;
};

// The asset-delivery service over the content folder. Addresses are content paths without the
// ".json" extension ("sound/SoundSettingsContainer_Client"); scenes are addressed by the name
// their builder is registered under. Everything here is on the device, so download sizes are 0
// unless a test or a stand-in declares content as remote. Main thread only.
class AssetDelivery {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& text, std::string& error)>;

    static std::shared_ptr<DownloadSizeOperation> GetDownloadSizeAsync(const std::string& key);
    // Not released when done unless `autoReleaseHandle`.
    static std::shared_ptr<DownloadOperation> DownloadDependenciesAsync(const std::string& key, bool autoReleaseHandle = false);

    template <typename T>
    static std::shared_ptr<AssetLoadOperation<T>> LoadAssetAsync(const std::string& key) {
        auto op = std::make_shared<AssetLoadOperation<T>>(key);
        Track(op);
        return op;
    }
    // Single replaces every loaded scene but the persistent one. `priority` orders background
    // work (usually 100).
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& key, LoadSceneMode mode = LoadSceneMode::Single,
                                                              bool activateOnLoad = true, int priority = 100);
    // Unloads a scene this service loaded (one still waiting for activation is dropped);
    // `autoReleaseHandle` releases the load's handle when done.
    static std::shared_ptr<SceneUnloadOperation> UnloadSceneAsync(const std::shared_ptr<SceneLoadOperation>& scene,
                                                                  bool autoReleaseHandle = true);
    // Invalidates the handle and drops what it holds.
    static void Release(const std::shared_ptr<AssetOperation>& operation);

    // How content text becomes an asset of T; registering again replaces the loader.
    template <typename T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& text, std::string& error)> loader) {
        RegisterLoaderErased(std::type_index(typeid(T)), [loader](const std::string& text, std::string& error) {
            return std::static_pointer_cast<void>(loader(text, error));
        });
    }
    template <typename T>
    static bool HasLoader() {
        return HasLoaderErased(std::type_index(typeid(T)));
    }
    // An asset that exists without a file (built in code, or a test's); found before the folder.
    template <typename T>
    static void AddAsset(const std::string& key, std::shared_ptr<T> asset) {
        AddAssetErased(key, std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(asset)));
    }

    // The content folder; the build's content/ unless set.
    static std::filesystem::path ContentRoot();
    static void SetContentRoot(std::filesystem::path root);
    // The file behind an address; none for an address that would leave the content folder.
    static std::optional<std::filesystem::path> PathOf(const std::string& key);
    // The text behind an address, read at once; none with `error` for an address that is invalid
    // or has no file.
    static std::optional<std::string> ReadText(const std::string& key, std::string& error);

    // Declares `totalBytes` of an address as not yet on the device; `bytesPerFrame` 0 leaves the
    // progress to SetDownloadedBytes of the download.
    static void SetRemoteContent(const std::string& key, std::int64_t totalBytes, std::int64_t bytesPerFrame = 0);
    // The running download of an address, or none.
    static std::shared_ptr<DownloadOperation> ActiveDownload(const std::string& key);

    // Operations not done yet.
    static std::size_t PendingCount();
    // Forgets loaders, in-memory assets, remote content and operations.
    static void ResetForTests();

    // Internal: the text of an address and the loader of a type (used by the load operations).
    static std::shared_ptr<void> LoadErased(const std::string& key, std::type_index type, std::string& error);

private:
    static void Track(const std::shared_ptr<AssetOperation>& op);
    static void RegisterLoaderErased(std::type_index type, Loader loader);
    static bool HasLoaderErased(std::type_index type);
    static void AddAssetErased(const std::string& key, std::type_index type, std::shared_ptr<void> asset);
    static void PollAll();
    static void HookEngine();
    static void OnSceneUnloaded(Scene& scene);
    friend class DownloadSizeOperation;
    friend class DownloadOperation;
    friend class SceneLoadOperation;
};

template <typename T>
void AssetLoadOperation<T>::Poll() {
    std::string error;
    auto asset = AssetDelivery::LoadErased(Key(), std::type_index(typeid(T)), error);
    if (!asset) {
        Fail(error);
        return;
    }
    _result = std::static_pointer_cast<T>(asset);
    Succeed();
}

// An address in the content folder, as an editor-set field holds it. It remembers its last load,
// so an owner can tell whether that load is still valid.
class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string key) : _key(std::move(key)) {}

    const std::string& Key() const { return _key; }
    bool RuntimeKeyIsValid() const { return !_key.empty(); }
    // The last load made through this reference, or none.
    const std::shared_ptr<AssetOperation>& OperationHandle() const { return _operation; }

    template <typename T>
    std::shared_ptr<AssetLoadOperation<T>> LoadAssetAsync() {
        auto op = AssetDelivery::LoadAssetAsync<T>(_key);
        _operation = op;
        return op;
    }
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(LoadSceneMode mode = LoadSceneMode::Single, bool activateOnLoad = true,
                                                       int priority = 100);
    // Unloads the scene of the last scene load; none when the last load was not a scene.
    std::shared_ptr<SceneUnloadOperation> UnLoadScene();
    void ReleaseAsset();

private:
    std::string _key;
    std::shared_ptr<AssetOperation> _operation;
};

}  // namespace Engine
