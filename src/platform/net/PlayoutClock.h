#pragma once

#include <cstdint>

namespace Net {

// The clock by which this peer shows what one connection sends: states are interpolated at a
// "playout time" on the sender's clock, a little behind the newest sample, so that the next
// sample is usually in before the playout reaches it.
//
// Each state packet carries the sender's send time. The lowest delay seen (local receive time
// minus send time) is the one-way floor, the spread above it the jitter; the playout lags the
// newest send time by the sender's packet interval plus the jitter plus a small margin. The
// playout time runs with the local clock and is pulled gently towards that target (at most 20 %
// faster or slower), jumping only when it is far off, so proxies move without steps.
class PlayoutClock {
public:
    // The sender's 32-bit millisecond stamp of a packet received at localNow (seconds).
    void OnStamp(std::uint32_t remoteMilliseconds, double localNow);
    // Moves the playout time on to localNow; call once a frame.
    void Advance(double localNow);

    bool Started() const { return _started; }
    // The sender's time (seconds, on the sender's clock as extended here) to show now.
    double PlayoutTime() const { return _playout; }
    // The sender's time of a stamp, extended past the 32-bit wrap.
    double RemoteSeconds(std::uint32_t remoteMilliseconds);
    // Seconds the playout aims to lag the newest sample.
    double TargetLag() const { return _interval + _jitter + Margin; }
    double Jitter() const { return _jitter; }
    double Interval() const { return _interval; }

private:
    static constexpr double Margin = 0.01;
    static constexpr double InitialJitter = 0.05;

    bool _started = false;
    bool _playing = false;
    std::uint32_t _lastStamp = 0;
    std::int64_t _extended = 0;  // milliseconds, the 32-bit stamps unwrapped
    double _newestRemote = 0.0;
    double _lastLocal = 0.0;
    double _floor = 0.0;   // lowest local-minus-remote seen, drifting up slowly
    double _jitter = 0.0;  // spread above the floor, decaying
    double _interval = 0.1;
    double _playout = 0.0;
    double _lastAdvance = 0.0;
};

}  // namespace Net
