/*
 * Records each request, with intensity and sharpness clamped to 0..1 and negative durations raised
 * to 0, in one process-wide list that grows until ResetForTests clears it.
 */
#include "platform/mobile/Haptics.h"

#include <algorithm>

namespace Mobile {

namespace {
std::vector<Haptics::Request> g_reported;
}

bool Haptics::SupportsContinuous() { return false; }

void Haptics::PlayContinuous(float intensity, float sharpness, float duration, HapticImpact fallback) {
    g_reported.push_back(Request{std::clamp(intensity, 0.0f, 1.0f), std::clamp(sharpness, 0.0f, 1.0f), std::max(0.0f, duration), fallback});
}

const std::vector<Haptics::Request>& Haptics::Reported() { return g_reported; }

void Haptics::ResetForTests() { g_reported.clear(); }

}  // namespace Mobile
