#pragma once

#include <map>

#include "app/IService.h"
#include "platform/mobile/Haptics.h"
#include "platform/tween/Tween.h"

namespace Marvane {

enum class VibrationEvent { TakingDamage = 0, Ramming = 1, CarExplosion = 2 };

// One haptic pattern: intensity and sharpness 0..1, seconds, and the predefined impact played
// on devices without continuous haptics.
struct VibrationPattern {
    float intensity = 0;
    float duration = 0;
    float sharpness = 0;
    Mobile::HapticImpact iOSFallback = Mobile::HapticImpact::Soft;

    VibrationPattern() = default;
    VibrationPattern(float intensity_, float duration_, float sharpness_, Mobile::HapticImpact fallback)
        : intensity(intensity_), duration(duration_), sharpness(sharpness_), iOSFallback(fallback) {}
};

// The game's three haptic patterns, behind the player's switch "VibrationOn", with a cooldown
// of the pattern's length + 0.2 s so patterns do not pile up.
class VibrationManager : public Marvane::IService {
public:
    static constexpr const char* VIBRATION_KEY = "VibrationOn";
    // Seconds.
    static constexpr float VIBRATION_COOLDOWN = 0.2f;

    void Init() override;
    void Dispose() override { ResetVibrationCooldown(); }

    bool DoVibrate() const { return _doVibrate; }
    void SetVibrate(bool vibrate);
    // Plays the pattern unless switched off or (without `ignoreCooldown`) cooling down, and
    // starts a new cooldown.
    void Vibrate(VibrationEvent type, bool ignoreCooldown);
    void ResetVibrationCooldown();
    bool IsCoolingDown() const;

private:
    bool _doVibrate = true;
    Tweening::SequenceHandle _vibrationCooldown;
    std::map<VibrationEvent, VibrationPattern> _settings;
};

}  // namespace Marvane
