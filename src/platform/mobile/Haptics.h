#pragma once

#include <vector>

namespace Mobile {

// The predefined impacts of devices without continuous haptics.
enum class HapticImpact { Light, Medium, Heavy, Soft, Rigid };

// The device's haptics. A phone plays one continuous pattern (intensity and sharpness 0..1,
// seconds) or, without continuous support, the predefined impact given as fallback. The
// desktop has no actuator: it plays nothing and only reports what it was asked, for tests.
class Haptics {
public:
    struct Request {
        float intensity;
        float sharpness;
        float duration;
        HapticImpact fallback;
    };

    static bool SupportsContinuous();
    static void PlayContinuous(float intensity, float sharpness, float duration, HapticImpact fallback);
    // Every request since the last reset, in order.
    static const std::vector<Request>& Reported();
    static void ResetForTests();
};

}  // namespace Mobile
