/*
 * Animates a kart's parts bar after a gain, using a coroutine for the fill and text and separate
 * tweens for the pulse, the colour change and the glow. PrepareAndAnimate stops the previous run,
 * computes new GainKartPartsData, picks the colour and symbol and starts AnimateFill, or leaves
 * that to OnEnable if the bar is hidden. The setters publish values to the bound view. Since the
 * tweens live outside the coroutine, StopAnimation has to end both.
 */
#include "garage/GainKartPartsAnimation.h"

#include <algorithm>

#include "backend/staticdata/PerksSettings.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/UITweens.h"

namespace Marvane::UI {

namespace {

std::string PartsText(int held, int needed) { return std::to_string(held) + "/" + std::to_string(needed); }

// A milestone of 0 parts counts as reached: the bar shows full instead of dividing by zero.
float Fraction(int parts, int needed) { return needed > 0 ? static_cast<float>(parts) / static_cast<float>(needed) : 1.0f; }

}  // namespace

// Each name is tied to a getter, and the setters announce a change by that same getter. A new
// property needs its entry here and a matching notification in its setter.
void GainKartPartsAnimation::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    t.Add("RarityColor", this, &GainKartPartsAnimation::RarityColor);
    t.Add("ProgressText", this, &GainKartPartsAnimation::ProgressText);
    t.Add("FullParts", this, &GainKartPartsAnimation::FullParts);
    t.Add("BarTypeSprite", this, &GainKartPartsAnimation::BarTypeSprite);
}

void GainKartPartsAnimation::SetRarityColor(Engine::Color value) {
    _rarityColor = value;
    OnPropertyChanged(this, &GainKartPartsAnimation::RarityColor);
}
void GainKartPartsAnimation::SetProgressText(const std::string& value) {
    _progressText = value;
    OnPropertyChanged(this, &GainKartPartsAnimation::ProgressText);
}
void GainKartPartsAnimation::SetFullParts(bool value) {
    _fullParts = value;
    OnPropertyChanged(this, &GainKartPartsAnimation::FullParts);
}
void GainKartPartsAnimation::SetBarTypeSprite(const Engine::UI::SpriteRef& value) {
    _barTypeSprite = value;
    OnPropertyChanged(this, &GainKartPartsAnimation::BarTypeSprite);
}

void GainKartPartsAnimation::PrepareAndAnimate(Enumerators::KartId id, int rewardCount, Engine::Color /*rarity*/,
                                               bool tryAnimateOnEnable) {
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    _perksSettings = staticData ? &staticData->PerksData() : nullptr;
    // Comes before the data is replaced, because a running fill reads _gainKartPartsData again in
    // ShowSummary and would mix the old bar with the new counts.
    StopAnimation();
    _gainKartPartsData = GainKartPartsData(id, rewardCount);
    // Without settings the bar keeps its former colour and symbol and still animates. The colour
    // must be set before the fill starts, as AnimateFill uses it as the tween's target.
    if (_perksSettings) {
        if (!_gainKartPartsData.kartIsUnlocked)
            SetRarityColor(_perksSettings->notUnlockedFillColor);
        else if (_gainKartPartsData.canBeUpgraded)
            SetRarityColor(_perksSettings->canUpgradeFillColor);
        else
            SetRarityColor(_perksSettings->defaultFillColor);
        SetBarTypeSprite(_gainKartPartsData.kartIsUnlocked ? _perksSettings->upgradeSprite : _perksSettings->unlockSprite);
    }
    if (gameObject() && gameObject()->activeInHierarchy() && isActiveAndEnabled())
        _animationCor = StartCoroutine(AnimateFill());
    else
        _animateOnEnable = tryAnimateOnEnable;
}

// The flag is never cleared: every showing of the bar replays its last gain.
void GainKartPartsAnimation::OnEnable() {
    if (_animateOnEnable) _animationCor = StartCoroutine(AnimateFill());
}

void GainKartPartsAnimation::OnDisable() { StopAnimation(); }
void GainKartPartsAnimation::OnDestroy() { StopAnimation(); }

void GainKartPartsAnimation::StopAnimation() {
    if (_fadeLoop) _fadeLoop->Kill(true);
    // Completing the pulse brings the frame back to its normal size, because its second loop runs
    // backwards. Cut off midway, the frame would stay enlarged and the next pulse would start from
    // there.
    if (_scaleTween) _scaleTween->Kill(true);
    // Killed without completing: its completion callback would start a new glow loop in the middle
    // of stopping.
    if (_colorTween) _colorTween->Kill(false);
    _fadeLoop.reset();
    _scaleTween.reset();
    _colorTween.reset();
    SetProgressText("");
    if (_animationCor.IsRunning()) StopCoroutine(_animationCor);
    _animationCor = {};
}

void GainKartPartsAnimation::StartGlowLoop() {
    Engine::UI::Image* glow = _fillerBack.Get();
    if (!glow) return;
    auto tween = Tweening::DOFade(glow, 0.3f, 1.0f);
    // Minus one loops without end, so the glow lasts until StopAnimation kills it.
    tween->SetEase(Tweening::Ease::InOutSine).SetLoops(-1, Tweening::LoopType::Yoyo);
    _fadeLoop = tween;
}

void GainKartPartsAnimation::ShowSummary(float target) {
    if (Engine::UI::Image* bar = _progressBar.Get()) bar->SetFillAmount(target);
    // The count is not capped as the bar is: with 30 parts held and 25 needed the bar is full and
    // the text reads 30/25.
    SetProgressText(PartsText(_gainKartPartsData.currentPartsCount(), _gainKartPartsData.unlockPartsCount()));
}

Engine::Routine GainKartPartsAnimation::AnimateFill() {
    const int current = _gainKartPartsData.currentPartsCount();
    const int reward = _gainKartPartsData.rewardPartsCount();
    const int needed = _gainKartPartsData.unlockPartsCount();
    // The data raises the current count to at least the reward, so this does not fall below zero.
    const int initial = current - reward;
    const bool full = current >= needed;
    SetFullParts(full);

    if (Engine::UI::Image* glow = _fillerBack.Get(); glow && full) {
        // The gain itself reaches the milestone, so the glow starts white and turns to the bar's
        // colour as the fill ends. With a fill of 1 second the change runs from 0.8 to 1.2
        // seconds, then the glow loop begins.
        if (initial < needed) {
            glow->color = Engine::Color::White();
            // The callback runs later, when the bar may already be destroyed; the reference lets
            // it check.
            Engine::Ref<GainKartPartsAnimation> self(this);
            auto tween = Tweening::DOColor(glow, _rarityColor, 0.4f);
            tween->SetEase(Tweening::Ease::OutExpo).SetDelay(std::max(0.0f, _animationSpeed - 0.2f)).OnComplete([self] {
                if (GainKartPartsAnimation* bar = self.Get()) bar->StartGlowLoop();
            });
            _colorTween = tween;
        } else {
            glow->color = _rarityColor;
            StartGlowLoop();
        }
    }

    const float start = Fraction(initial, needed);
    // With 30 held, 20 of them new, and 25 needed, the fill runs from 10 / 25 = 0.4 to 25 / 25 =
    // 1.
    const float target = Fraction(std::min(current, needed), needed);
    // The milestone was reached before this gain, so there is nothing to fill. A milestone of 0
    // also ends here, with a full bar.
    if (initial >= needed) {
        ShowSummary(target);
        co_return;
    }

    if (Engine::Transform* frame = _progressBarParent.Get()) {
        auto tween = Tweening::DOScale(frame, full ? 1.5f : 1.15f, 0.3f);
        tween->SetEase(Tweening::Ease::OutExpo).SetLoops(2, Tweening::LoopType::Yoyo).SetDelay(std::max(0.0f, _animationSpeed - 0.05f));
        _scaleTween = tween;
    }

    float t = 0;
    while (true) {
        // Tested before the division below, so a duration of 0 goes straight to the summary. The
        // summary also sets the exact end value, whatever the curve ends on.
        if (t >= _animationSpeed) {
            ShowSummary(target);
            co_return;
        }
        const float a = _curve.Evaluate(t / _animationSpeed);
        if (Engine::UI::Image* bar = _progressBar.Get()) bar->SetFillAmount(start + (target - start) * a);
        t += Engine::Time::DeltaTime();
        // Counts up only while the milestone stays out of reach: from 10 to 20 of 40, halfway
        // shows 15/40. Otherwise the text stays empty until the summary.
        if (current < needed) SetProgressText(PartsText(initial + static_cast<int>(a * static_cast<float>(reward)), needed));
        co_await Engine::NextFrame();
    }
}

}  // namespace Marvane::UI
