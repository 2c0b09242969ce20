#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/json/JsonRecord.h"

namespace GameBackend {
struct QosServer;
}

namespace Net {

// A client's round trip to one hosted region, in whole milliseconds.
struct RegionLatency {
    std::string region;
    int latency = 0;

    RegionLatency() = default;
    RegionLatency(std::string regionName, int milliseconds) : region(std::move(regionName)), latency(milliseconds) {}
    bool operator==(const RegionLatency&) const = default;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("region", &RegionLatency::region), Field("latency", &RegionLatency::latency));
    }
};

// One echo probe in flight. Poll looks at its socket without waiting.
class IRegionProbe {
public:
    virtual ~IRegionProbe() = default;
    // True once the probe has its result.
    virtual bool Poll() = 0;
    // Round trip in ms, or RegionPinger::ERROR_LATENCY for any failure; valid once Poll said true.
    virtual int Result() const = 0;
};

using RegionProbeStarter = std::function<std::unique_ptr<IRegionProbe>(const std::string& serverUrl)>;

// Measures the round trip to every quality-of-service server of the hosted multiplayer service.
// Each probe is one 10-byte UDP datagram (FF FF and the send time in 100-ns ticks) on a
// non-blocking socket polled each frame, so every result lands on the main thread. The callback
// runs once: when every server has answered, or 3 s of real time after the list arrived.
class RegionPinger {
public:
    static constexpr int PORT = 3075;
    static constexpr int TIMEOUT = 500;
    static constexpr int ERROR_LATENCY = 400;
    static constexpr const char FALLBACK_REGION[] = "NorthEurope";
    static constexpr int FALLBACK_LATENCY = 150;
    static constexpr double MAX_WAIT_TIME_SECONDS = 3.0;

    using Callback = std::function<void(const std::vector<RegionLatency>&)>;

    // Probes through real UDP sockets.
    RegionPinger();
    // Probes through `starter` (tests).
    explicit RegionPinger(RegionProbeStarter starter);
    ~RegionPinger();
    RegionPinger(const RegionPinger&) = delete;
    RegionPinger& operator=(const RegionPinger&) = delete;

    // Asks the multiplayer service for its server list with the signed-in player's token, then
    // probes every server. Returns at once.
    void Ping(Callback callback);
    // Probes the servers given; an empty list answers the single fallback entry.
    void PingServers(const std::vector<GameBackend::QosServer>& servers, Callback callback);

    // A valid reply: at least 10 bytes, 00 00, then the request's ticks little-endian.
    static bool VerifyResponseBuffer(std::span<const std::uint8_t> buffer, std::int64_t ticks);
    // The request datagram for `ticks`.
    static std::vector<std::uint8_t> RequestBuffer(std::int64_t ticks);
    // Whole milliseconds between two tick counts (truncated); ERROR_LATENCY when out of range.
    static int LatencyFromTicks(std::int64_t sentTicks, std::int64_t receivedTicks);
    // The current UTC time as 100-ns ticks since 0001-01-01.
    static std::int64_t UtcTicksNow();
    // Starts one real UDP probe of "host" or "host:port" (PORT when no port is given).
    static std::unique_ptr<IRegionProbe> StartUdpProbe(const std::string& serverUrl);

private:
    struct Run;
    void StartFallback();
    void GenerateResult();
    void PollRun();

    RegionProbeStarter _starter;
    std::unique_ptr<Run> _run;
    Engine::EventToken _beforeFrame = 0;
    // Cleared when the pinger goes, so a late server list finds nobody.
    std::shared_ptr<bool> _alive;
};

}  // namespace Net
