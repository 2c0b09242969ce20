/*
 * Draws a value from a MinMax range through the engine's random generator.
 */
#include "karts/AISettings.h"

#include "platform/engine/Random.h"

namespace Marvane {

float AISettings::MinMax::Random() const { return Engine::Random::Range(min, max); }

}  // namespace Marvane
