#pragma once

namespace Tweening {

// The usual easing set. `Unset` stands for the default ease, `OutQuad`.
enum class Ease {
    Unset,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease DefaultEase = Ease::OutQuad;

// Eased progress for `t` in 0..1 (0 at 0 and 1 at 1; back and elastic eases overshoot between).
float Evaluate(Ease ease, float t);

}  // namespace Tweening
