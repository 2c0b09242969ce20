#include "platform/net/PlayoutClock.h"

#include <algorithm>
#include <cmath>

namespace Net {

double PlayoutClock::RemoteSeconds(std::uint32_t stamp) {
    if (!_started) return static_cast<double>(stamp) / 1000.0;
    auto delta = static_cast<std::int32_t>(stamp - _lastStamp);
    return static_cast<double>(_extended + delta) / 1000.0;
}

void PlayoutClock::OnStamp(std::uint32_t stamp, double localNow) {
    double remote = RemoteSeconds(stamp);
    double delay = localNow - remote;
    if (!_started) {
        _started = true;
        _extended = stamp;
        _lastStamp = stamp;
        _newestRemote = remote;
        _floor = delay;
        // Until the spread is known, assume some: a playout that starts too close to the newest
        // sample stalls at the first late packet.
        _jitter = InitialJitter;
        _lastLocal = localNow;
        return;
    }
    auto delta = static_cast<std::int32_t>(stamp - _lastStamp);
    if (delta > 0) {
        _extended += delta;
        _lastStamp = stamp;
    }
    double elapsed = std::max(0.0, localNow - _lastLocal);
    // The floor follows a slower route up at 1 % of the time passed, a faster one at once.
    _floor = std::min(_floor + elapsed * 0.01, delay);
    _jitter = std::max(_jitter * std::exp2(-elapsed / 2.0), delay - _floor);
    if (remote > _newestRemote) {
        _interval = 0.9 * _interval + 0.1 * std::clamp(remote - _newestRemote, 0.005, 0.5);
        _newestRemote = remote;
    }
    _lastLocal = localNow;
}

void PlayoutClock::Advance(double localNow) {
    if (!_started) return;
    double target = localNow - _floor - TargetLag();
    if (!_playing) {
        _playing = true;
        _playout = target;
        _lastAdvance = localNow;
        return;
    }
    double dt = std::max(0.0, localNow - _lastAdvance);
    _lastAdvance = localNow;
    double next = _playout + dt;
    double error = target - next;
    if (std::fabs(error) > 0.3) {
        _playout = target;
        return;
    }
    _playout = next + std::clamp(error, -0.2 * dt, 0.2 * dt);
}

}  // namespace Net
