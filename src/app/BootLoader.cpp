/*
 * Takes the program from its first scene to the core scene in one coroutine, which Start launches
 * after Awake has blanked the widgets. The routine waits for the translation table, asks how much
 * of the core scene must be downloaded, downloads it when the answer is at least 1, and then loads
 * the scene. The bar, caption and size text are shared by these phases, so each phase sets them
 * anew. Widget pointers are checked before use, and the sequence runs the same when none is set.
 */
#include "app/BootLoader.h"

#include <cstdio>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/i18n/LanguageSource.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

void BootLoader::Awake() {
    if (_loaderObj) _loaderObj->SetActive(false);
    SetCaption("");
    SetSizeText("");
    SetFill(0);
    // Registration goes through static functions, so a second boot loader finds the loader in
    // place and leaves it alone.
    if (!Engine::AssetDelivery::HasLoader<I18n::LanguageSource>())
        Engine::AssetDelivery::RegisterLoader<I18n::LanguageSource>([](const std::string& text, std::string& error) {
            auto source = std::make_shared<I18n::LanguageSource>();
            // A table that cannot be read yields an empty pointer instead of a half-filled source;
            // the reason travels back in `error`.
            if (!source->LoadJson(text, error)) return std::shared_ptr<I18n::LanguageSource>();
            return source;
        });
}

void BootLoader::Start() { StartCoroutine(Boot()); }

void BootLoader::SetScreenSleepTimeOut(int value) { Engine::Screen::SetSleepTimeout(value); }

void BootLoader::SetCaption(const char* text) {
    if (_assetsDescription) _assetsDescription->text = text;
}

void BootLoader::SetSizeText(const std::string& text) {
    if (_progressSizeText) _progressSizeText->text = text;
}

float BootLoader::Fill() const { return _progressFiller ? _progressFiller->fillAmount() : 0.0f; }

void BootLoader::SetFill(float value) {
    if (_progressFiller) _progressFiller->SetFillAmount(value);
}

void BootLoader::UpdateLoader(float value) {
    // The step is per call, not per second: with a target of 1 the bar goes from 0 to 0.05, then
    // to 0.0975.
    SetFill(Engine::Mathf::Lerp(Fill(), value, 0.05f));
    // The cast cuts the fraction off, so a fill of 0.0975 reads "9%".
    SetSizeText(std::to_string(static_cast<int>(Fill() * 100)) + "%");
}

Engine::Routine BootLoader::LoadLocalization() {
    Engine::Debug::Log("Loading localization data...");
    auto load = _localizationAsset.LoadAssetAsync<I18n::LanguageSource>();
    // A named awaiter: this compiler destroys a temporary condition in a co_await operand twice,
    // which released the captured request one time too many.
    Engine::WaitUntil loaded([load] { return load->IsDone(); });
    co_await loaded;
    if (auto source = load->Result()) {
        Engine::Debug::Log("Applying localization data...");
        I18n::LocalizationSystem::AddSource(source);
        I18n::LocalizationSystem::LocalizeAll();
    } else {
        // Every later look-up falls back as the localisation service says.
        Engine::Debug::LogError("Cant load localization data");
    }
}

Engine::Routine BootLoader::Boot() {
    SetScreenSleepTimeOut(static_cast<int>(Engine::SleepTimeout::NeverSleep));
    co_await LoadLocalization();

    _sizeRequest = Engine::AssetDelivery::GetDownloadSizeAsync(_bootSceneCore.Key());
    // The condition captures this copy of the shared pointer, so it keeps the request alive by
    // itself and does not need `this`.
    auto sizeRequest = _sizeRequest;
    Engine::WaitUntil sized([sizeRequest] { return sizeRequest->IsDone(); });
    co_await sized;
    if (_loaderObj) _loaderObj->SetActive(true);

    if (_sizeRequest->Result() >= 1) {
        SetCaption("Downloading assets");
        _downloadRequest = Engine::AssetDelivery::DownloadDependenciesAsync(_bootSceneCore.Key(), false);
        auto download = _downloadRequest;
        // The division is done in double and narrowed last; 52,428,800 bytes become 52.4288,
        // printed as 52.43.
        _size = static_cast<float>(static_cast<double>(download->GetDownloadStatus().TotalBytes) / 1000.0 / 1000.0);
        char megabytes[64];
        while (download->PercentComplete() < 0.1f) co_await Engine::NextFrame();
        // The wait above ends at 10 % or more, and the reading at that moment becomes the zero
        // point of the bar.
        _initialLoadingPercent = download->PercentComplete();
        while (!download->IsDone()) {
            // A first reading of 1 leaves nothing to rebase: that is the whole bar.
            const float denominator = 1 - _initialLoadingPercent;
            // With a first reading of 0.2, a later 0.6 gives 0.4 / 0.8 = 0.5, so the bar aims at
            // its middle.
            const float progress = denominator > 0 ? (download->PercentComplete() - _initialLoadingPercent) / denominator : 1.0f;
            std::snprintf(megabytes, sizeof megabytes, "%.2fMB / %.2fMB", progress * _size, _size);
            SetSizeText(megabytes);
            UpdateLoader(progress);
            co_await Engine::NextFrame();
        }
        // Easing never closes the whole gap, so the bar is set full outright.
        SetFill(1);
        std::snprintf(megabytes, sizeof megabytes, "%.2fMB / %.2fMB", _size, _size);
        SetSizeText(megabytes);
        Engine::AssetDelivery::Release(_downloadRequest);
        _downloadRequest.reset();
    }

    _sceneRequest = _bootSceneCore.LoadSceneAsync(Engine::LoadSceneMode::Single, true, 100);
    // The core scene replaces this one and this routine with it, so the screen's sleep setting
    // goes back when the load completes, not at the end of this routine.
    _sceneRequest->OnCompleted([](Engine::AssetOperation&) { Engine::Screen::SetSleepTimeout(static_cast<int>(Engine::SleepTimeout::SystemSetting)); });
    SetCaption("Loading assets");
    SetSizeText("0%");
    // The loop below ignores readings that are not above the fill, so a bar left full by the
    // download would never move again without this reset.
    SetFill(0);
    auto scene = _sceneRequest;
    while (!scene->IsDone()) {
        if (scene->PercentComplete() > Fill()) UpdateLoader(scene->PercentComplete());
        co_await Engine::NextFrame();
    }
}

}  // namespace Marvane
