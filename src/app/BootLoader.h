#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Text;
class Image;
}  // namespace Engine::UI

namespace Marvane {

// The only logic of the boot scene: keeps the screen awake, loads the translation table,
// downloads what the core scene still lacks on the device, and loads the core scene as the single
// scene, in which the application root takes over.
class BootLoader : public Engine::Component {
public:
    // Editor data.
    Engine::AssetReference _bootSceneCore{"CoreScene"};
    Engine::AssetReference _localizationAsset{"localization/Localization"};
    Engine::GameObject* _loaderObj = nullptr;
    Engine::UI::Text* _assetsDescription = nullptr;
    Engine::UI::Text* _progressSizeText = nullptr;
    Engine::UI::Image* _progressFiller = nullptr;

    void Awake() override;
    void Start() override;

    void SetScreenSleepTimeOut(int value);
    // Closes 5 % of the gap between the bar and `value`; the text shows the bar in percent.
    void UpdateLoader(float value);

    // Megabytes of the download (decimal), 0 when there was none.
    float DownloadSizeMegabytes() const { return _size; }

private:
    Engine::Routine Boot();
    Engine::Routine LoadLocalization();
    void SetCaption(const char* text);
    void SetSizeText(const std::string& text);
    float Fill() const;
    void SetFill(float value);

    float _size = 0;
    float _initialLoadingPercent = 0;
    std::shared_ptr<Engine::DownloadSizeOperation> _sizeRequest;
    std::shared_ptr<Engine::DownloadOperation> _downloadRequest;
    std::shared_ptr<Engine::SceneLoadOperation> _sceneRequest;
};

}  // namespace Marvane
