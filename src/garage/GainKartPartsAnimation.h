#pragma once

#include <string>

#include "app/Enumerators.h"
#include "garage/GainKartPartsData.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {
class PerksSettings;
}

namespace Marvane::UI {

// The parts bar of the reward screens: fills from the parts held before a gain to those held
// after it, towards assembling the kart or its next perk; pulses at the end, and glows once the
// milestone is reached. The bar's colour and symbol come from the perks settings.
class GainKartPartsAnimation : public MonoContext {
public:
    // Editor data.
    Engine::AnimationCurve _curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::Ref<Engine::Transform> _progressBarParent;  // the frame, pulsed by scale
    Engine::Ref<Engine::UI::Image> _fillerBack;         // the glow behind the bar
    Engine::Ref<Engine::UI::Image> _progressBar;        // the filled part
    // Seconds the fill takes.
    float _animationSpeed = 1;

    static constexpr const char* TemplateName = "GainKartPartsBar";

    Engine::Color RarityColor() const { return _rarityColor; }
    const std::string& ProgressText() const { return _progressText; }
    bool FullParts() const { return _fullParts; }
    const Engine::UI::SpriteRef& BarTypeSprite() const { return _barTypeSprite; }
    void SetRarityColor(Engine::Color value);
    void SetProgressText(const std::string& value);
    void SetFullParts(bool value);
    void SetBarTypeSprite(const Engine::UI::SpriteRef& value);

    // Shows the gain of `rewardCount` parts of kart `id` (the player's mirror already holds
    // them). `rarity` is not used: the colour comes from the perks settings. A hidden bar
    // fills when it is shown, and again at every later showing, while `tryAnimateOnEnable`.
    void PrepareAndAnimate(Enumerators::KartId id, int rewardCount, Engine::Color rarity, bool tryAnimateOnEnable);
    // Ends the glow and the pulse (each jumps to its end), drops the colour change, empties the
    // text and stops the fill.
    void StopAnimation();

    const GainKartPartsData& Data() const { return _gainKartPartsData; }
    bool IsAnimating() const { return _animationCor.IsRunning(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    Engine::Routine AnimateFill();
    void ShowSummary(float target);
    void StartGlowLoop();

    GainKartPartsData _gainKartPartsData;
    Tweening::TweenHandle _fadeLoop, _scaleTween, _colorTween;
    Engine::RoutineHandle _animationCor;
    bool _animateOnEnable = false;
    Engine::Color _rarityColor = Engine::Color::White();
    std::string _progressText;
    bool _fullParts = false;
    Engine::UI::SpriteRef _barTypeSprite;
    const ::Model::StaticDatas::PerksSettings* _perksSettings = nullptr;
};

}  // namespace Marvane::UI
