/*
 * Holds two process-wide settings in plain variables without a lock; a setter's value stays until
 * the next set or reset.
 */
#include "platform/engine/QualitySettings.h"

#include <algorithm>

namespace Engine {

namespace {
// The platform default swaps once per display refresh.
int g_vSyncCount = 1;
std::string g_renderPipeline;
}  // namespace

int QualitySettings::vSyncCount() { return g_vSyncCount; }
// Out-of-range counts move to the nearest limit: -1 becomes 0 and 7 becomes 4.
void QualitySettings::SetVSyncCount(int count) { g_vSyncCount = std::clamp(count, 0, 4); }
const std::string& QualitySettings::renderPipeline() { return g_renderPipeline; }
void QualitySettings::SetRenderPipeline(std::string preset) { g_renderPipeline = std::move(preset); }

void QualitySettings::ResetForTests() {
    g_vSyncCount = 1;
    g_renderPipeline.clear();
}

}  // namespace Engine
