#pragma once

#include "app/IService.h"
#include "app/fading/FadeSetting.h"

namespace Marvane::Contexts::FadingSettings {
class FadeDialogContext;
}

namespace Core::Managers {

// Access to the full-screen fader and its style.
class FadeManager : public Marvane::IService {
public:
    using FadeSettingsTypeId = Marvane::Contexts::FadingSettings::FadeSettingsTypeId;

    FadeManager();

    void Init() override {}
    void Dispose() override {}

    // The live fader, or none before one exists.
    Marvane::Contexts::FadingSettings::FadeDialogContext* FadeContext() const;
    // Makes `type` the fader's style and returns it. Asking for the style the fader already has
    // (at start: its template's own style, whatever its kind) returns it unchanged and creates
    // nothing; otherwise the style of that template replaces the old one. None without a fader.
    Marvane::Contexts::FadingSettings::FadeSetting* ChangeFadeSettings(FadeSettingsTypeId type);
    FadeSettingsTypeId CurrentType() const { return _currentType; }

private:
    FadeSettingsTypeId _currentType = FadeSettingsTypeId::SimpleFade;
};

}  // namespace Core::Managers
