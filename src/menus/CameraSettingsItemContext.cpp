/*
 * Shows one camera preset and turns a toggle change into a short size animation. Init fills the
 * picture and title, subscribes to the toggles and sets the starting look without animating. After
 * that a change runs through OnToggleChangedHandler to AnimToggle, and the frame, button and text
 * colour follow when the tween completes. A completed switch to on also raises OnPicked, which is
 * how the owning dialog learns of the choice.
 */
#include "menus/CameraSettingsItemContext.h"

#include <memory>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSettings.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Selectable.h"

namespace Marvane::Contexts::CameraSettings {

// Has to run before Init, which otherwise shows the bare localization key as the title.
void CameraSettingsItemContext::Awake() { _localizationManager = OptionalService<LocalizationManager>(); }

void CameraSettingsItemContext::OnDestroy() {
    if (_animSequence) _animSequence->Kill();
    _animSequence.reset();
    // Each token is valid for its own toggle, which is why the two are stored as a pair.
    for (auto& [toggle, token] : _toggleTokens) toggle->onValueChanged.Unsubscribe(token);
    _toggleTokens.clear();
}

void CameraSettingsItemContext::DeclareProperties(Binding::PropertyTable& table) {
    table.Add("CameraViewSprite", this, &CameraSettingsItemContext::CameraViewSprite);
    table.Add("TitleLabel", this, &CameraSettingsItemContext::TitleLabel);
    table.Add("FrameSprite", this, &CameraSettingsItemContext::FrameSprite);
    table.Add("PickButtonSprite", this, &CameraSettingsItemContext::PickButtonSprite);
    table.Add("PickButtonTextClr", this, &CameraSettingsItemContext::PickButtonTextClr);
}

// Call it once per item: each call adds another handler to the toggles and takes the current size
// as the unpicked size, which would be wrong for an item already grown.
void CameraSettingsItemContext::Init(const StaticDatas::CameraVariationContainer& container,
                                     const StaticDatas::CameraConfig& config) {
    _cameraSettingsData = container;
    _rectTran = dynamic_cast<Engine::RectTransform*>(transform());
    if (_rectTran != nullptr) _noActiveSize = _rectTran->sizeDelta;
    Engine::Ref<CameraSettingsItemContext> self(this);
    for (Engine::UI::Toggle* toggle : _toggles) {
        if (toggle == nullptr) continue;
        const Engine::EventToken token = toggle->onValueChanged.Subscribe([self](bool on) {
            if (CameraSettingsItemContext* item = self.Get()) item->OnToggleChangedHandler(on);
        });
        _toggleTokens.emplace_back(toggle, token);
    }
    _cameraViewType = config.cameraType;
    _cameraViewSprite = config.spriteInSettings;
    OnPropertyChanged(this, &CameraSettingsItemContext::CameraViewSprite);
    _titleLabel = _localizationManager != nullptr ? _localizationManager->GetTranslation(config.localizationKey)
                                                  : config.localizationKey;
    OnPropertyChanged(this, &CameraSettingsItemContext::TitleLabel);
    for (Engine::UI::Toggle* toggle : _toggles)
        if (toggle != nullptr) VisualizeToggleChanges(toggle->isOn());
}

// Sets all three values before announcing the first, so a bound view never sees a mix of the
// picked and unpicked looks.
void CameraSettingsItemContext::VisualizeToggleChanges(bool on) {
    _frameSprite = on ? _cameraSettingsData.activeFrame : _cameraSettingsData.noActiveFrame;
    _pickButtonSprite = on ? _cameraSettingsData.activeBtn : _cameraSettingsData.noActiveBtn;
    _pickButtonTextClr = on ? _cameraSettingsData.activeClr : _cameraSettingsData.noActiveClr;
    OnPropertyChanged(this, &CameraSettingsItemContext::FrameSprite);
    OnPropertyChanged(this, &CameraSettingsItemContext::PickButtonSprite);
    OnPropertyChanged(this, &CameraSettingsItemContext::PickButtonTextClr);
}

void CameraSettingsItemContext::SetToggleGroup(Engine::UI::ToggleGroup* group) {
    for (Engine::UI::Toggle* toggle : _toggles)
        if (toggle != nullptr) toggle->SetGroup(group);
}

// Goes through the toggles instead of raising OnPicked directly, so a preselected item grows and
// changes its look the same way as a pressed one.
void CameraSettingsItemContext::PickToggle() {
    for (Engine::UI::Toggle* toggle : _toggles)
        if (toggle != nullptr) toggle->SetIsOn(true);
}

// Rapid changes drop the previous click rather than piling them up.
void CameraSettingsItemContext::OnToggleChangedHandler(bool toggle) {
    AnimToggle(toggle);
    if (auto* sounds = OptionalService<SoundManager>()) {
        auto parameters = std::make_shared<SoundParameters>();
        parameters->DropOldSound = true;
        sounds->PlaySound(SoundType::ButtonClickDefault, parameters);
    }
}

void CameraSettingsItemContext::AnimToggle(bool toggle) {
    // One tween at a time may drive the size; a grow and a shrink running together would pull it
    // both ways.
    if (_animSequence) _animSequence->Kill();
    _animSequence.reset();
    Engine::RectTransform* rect = _rectTran;
    // With no rectangle there is no tween, and so neither a change of look nor a pick.
    if (rect == nullptr) return;
    Engine::Ref<CameraSettingsItemContext> self(this);
    // Both targets come from the size saved in Init, not from the current one, so repeated picks
    // do not add up. With a factor of 1.2, a 100 by 50 item always grows to 120 by 60.
    const Engine::Vector2 size = toggle ? _noActiveSize * scallerKoef : _noActiveSize;
    auto tween = Tweening::To<Engine::Vector2>(
        [self, rect] { return self ? rect->sizeDelta : Engine::Vector2{}; },
        [self, rect](const Engine::Vector2& v) {
            if (self) rect->SetSizeDelta(v);
        },
        size, ANIMATION_TIME);
    tween->SetLink(this);
    tween->OnComplete([self, toggle] {
        CameraSettingsItemContext* item = self.Get();
        if (item == nullptr) return;
        item->VisualizeToggleChanges(toggle);
        // Switching off changes the look but reports nothing; the item that was switched on does
        // the reporting.
        if (toggle) item->OnPicked.Raise(item->_cameraViewType);
    });
    _animSequence = tween;
}

}  // namespace Marvane::Contexts::CameraSettings
