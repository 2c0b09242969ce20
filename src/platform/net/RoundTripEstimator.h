#pragma once

#include <cstdint>
#include <deque>

namespace Net {

// The round-trip time of one connection. Every packet carries its send stamp and an echo of the
// last stamp received from the peer, with how long the peer held it; each echo of one of our
// stamps is a sample (now - sent - held), so samples come at the peer's send rate. The estimate
// is a moving average of the samples, and while no echo comes back it grows with the age of the
// oldest stamp still unanswered, so a silent peer shows a rising round trip at once.
class RoundTripEstimator {
public:
    // Weight of a new sample in the average at 30 samples a second: a change is followed to
    // within 2 % in a second. The weight grows with the time since the last sample, so the
    // average follows as fast at any send rate.
    static constexpr double Smoothing = 0.125;
    static constexpr double SmoothingRate = 30.0;
    // Stamps waiting for an echo are kept up to this many.
    static constexpr std::size_t MaxOutstanding = 1024;

    // A packet with this stamp left at `now`.
    void OnStampSent(std::uint32_t stamp, double now);
    // The peer echoed `stamp` after holding it holdSeconds. False when it answers nothing
    // outstanding (a duplicate or a stamp already answered by a newer one).
    bool OnEcho(std::uint32_t stamp, double holdSeconds, double now);

    // Seconds; 0 until the first sample and no stamp outstanding.
    float RoundTripTime(double now) const;
    float SmoothedRoundTripTime() const { return static_cast<float>(_smoothed); }
    // Real time of the last sample; negative before the first.
    double LastSampleTime() const { return _lastSampleTime; }
    std::uint64_t SampleCount() const { return _samples; }

private:
    struct Outstanding {
        std::uint32_t Stamp;
        double SentAt;
    };
    std::deque<Outstanding> _outstanding;
    double _smoothed = 0.0;
    // The longest the peer usually holds a stamp (about its send interval), so that the wait for
    // the next echo only counts once it is overdue.
    double _holdAllowance = 0.0;
    double _lastSampleTime = -1.0;
    std::uint64_t _samples = 0;
};

}  // namespace Net
