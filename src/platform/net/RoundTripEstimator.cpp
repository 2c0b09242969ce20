/*
 * Matches echoes to sent stamps and turns the matches into an average. The queue holds stamps in
 * the order sent, so an echo can settle its own stamp and the earlier ones from the front. What
 * stays at the front is the wait RoundTripTime compares with the average.
 */
#include "platform/net/RoundTripEstimator.h"

#include <algorithm>
#include <cmath>

namespace Net {

namespace {
// a is at or before b on the wrapping stamp clock.
bool AtOrBefore(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) <= 0; }
}  // namespace

void RoundTripEstimator::OnStampSent(std::uint32_t stamp, double now) {
    if (_outstanding.size() >= MaxOutstanding) return;  // keep the oldest: it is what the growth measures
    _outstanding.push_back(Outstanding{stamp, now});
}

bool RoundTripEstimator::OnEcho(std::uint32_t stamp, double holdSeconds, double now) {
    if (_outstanding.empty() || !AtOrBefore(_outstanding.front().Stamp, stamp)) return false;
    double sentAt = -1.0;
    while (!_outstanding.empty() && AtOrBefore(_outstanding.front().Stamp, stamp)) {
        if (_outstanding.front().Stamp == stamp) sentAt = _outstanding.front().SentAt;
        _outstanding.pop_front();
    }
    if (sentAt < 0.0) return false;  // a stamp we never sent
    double sample = std::max(0.0, now - sentAt - std::max(0.0, holdSeconds));
    // A gap of 1/30 s is worth one sample, weight 0.125; 1/15 s is worth two, 1 - 0.875^2 = 0.234.
    double samplesWorth = std::clamp((now - _lastSampleTime) * SmoothingRate, 0.0, 30.0);
    double weight = 1.0 - std::pow(1.0 - Smoothing, samplesWorth);
    _smoothed = _samples == 0 ? sample : _smoothed + weight * (sample - _smoothed);
    // A longer hold counts at once; a shorter one lowers the allowance by at most 5 % an echo.
    _holdAllowance = std::max(std::clamp(holdSeconds, 0.0, 1.0), _holdAllowance * 0.95);
    _lastSampleTime = now;
    ++_samples;
    return true;
}

float RoundTripEstimator::RoundTripTime(double now) const {
    double estimate = _smoothed;
    if (!_outstanding.empty()) {
        double overdue = now - _outstanding.front().SentAt - _holdAllowance;
        estimate = std::max(estimate, overdue);
    }
    return static_cast<float>(estimate);
}

}  // namespace Net
