#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/net/BitStream.h"
#include "platform/net/support/EntityTestKit.h"
#include "platform/net/support/RawPeer.h"

namespace MarvaneTest {

// Entities on the simulated network beside a client that speaks the runtime's wire by hand, the
// way a modified client could: the messages it sends, and a join that reports the host's scene.
class RawEntityFixture : public EntityFixture {
protected:
    void RawFrames(RawPeer& raw, int count) {
        for (int i = 0; i < count; ++i) {
            raw.Pump(Engine::Time::RealtimeSinceStartup());
            Frame();
            raw.SendPacket(Engine::Time::RealtimeSinceStartup());
        }
    }

    template <typename Fn>
    static std::vector<std::uint8_t> Build(Fn&& body) {
        Net::BitWriter w(512);
        body(w);
        w.Flush();
        return {w.Data().begin(), w.Data().end()};
    }
    static std::vector<std::uint8_t> SceneReport(std::string scene) {
        return Build([&](Net::BitWriter& w) {
            w.WriteBits(7, 8);
            Net::WriteStream stream(w);
            stream.SerializeText(scene, 256, Net::TextEncoding::Utf8);
        });
    }
    static std::vector<std::uint8_t> Create(std::uint16_t handle, Marvane::NetworkId id, int spawnable) {
        return Build([&](Net::BitWriter& w) {
            w.WriteBits(8, 8);
            w.WriteBits(handle, 12);
            w.WriteUInt64(id.Value);
            w.WriteBits(static_cast<std::uint32_t>(spawnable), 5);
            w.WriteBool(false);
            for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) w.WriteFloat(f);
            w.WriteBool(false);  // no token
            w.WriteBits(0, 5);   // no properties
        });
    }
    static std::vector<std::uint8_t> Destroy(std::uint16_t handle) {
        return Build([&](Net::BitWriter& w) {
            w.WriteBits(9, 8);
            w.WriteBits(handle, 12);
        });
    }
    static std::vector<std::uint8_t> Control(std::uint16_t handle) {
        return Build([&](Net::BitWriter& w) {
            w.WriteBits(10, 8);
            w.WriteBits(handle, 12);
            w.WriteBool(true);
        });
    }

    // An entity block with one state update for the entity at `handle`, written by `update`.
    static void UpdateBlock(Net::BitWriter& w, std::uint16_t handle, const std::function<void(Net::BitWriter&)>& update) {
        w.WriteBool(true);
        w.WriteBits(1000, 32);
        w.WriteBool(false);  // no commands
        w.WriteBool(false);  // no results
        w.WriteBool(true);
        w.WriteBits(handle, 12);
        update(w);
        w.WriteBool(false);
    }
    // An entity block with one command list for the entity at `handle`: `count` commands from
    // sequence `first`, each written by `part` (given its index), and no results or updates.
    static void CommandListBlock(Net::BitWriter& w, std::uint16_t handle, std::uint32_t first, int count,
                                 const std::function<void(Net::BitWriter&, int)>& part) {
        w.WriteBool(true);
        w.WriteBits(1000, 32);
        w.WriteBool(true);
        w.WriteBits(handle, 12);
        w.WriteBits(first, 32);
        w.WriteBits(static_cast<std::uint32_t>(count - 1), 4);
        for (int i = 0; i < count; ++i) {
            // Every part after the first behind its "same as the one before" bit, clear here.
            if (i > 0) w.WriteBool(false);
            part(w, i);
        }
        w.WriteBool(false);
        w.WriteBool(false);  // no results
        w.WriteBool(false);  // no updates
    }

    // A hostile client joined and in the host's scene.
    struct Setup {
        RawPeer* raw;
        Marvane::ConnectionId id;
    };
    Setup JoinRaw(RawPeer& raw) {
        EXPECT_TRUE(raw.Connect(HostEndpoint()));
        RawFrames(raw, 3);
        raw.QueueReliable(RawPeer::HelloMessage());
        RawFrames(raw, 5);
        EXPECT_TRUE(raw.Number.has_value());
        raw.QueueReliable(SceneReport(Scene));
        RawFrames(raw, 5);
        return {&raw, Marvane::ConnectionId{raw.Number.value_or(0)}};
    }
};

}  // namespace MarvaneTest
