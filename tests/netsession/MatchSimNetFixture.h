#pragma once

#include "netschema/GlobalEventListener.h"
#include "netschema/MatchSchema.h"
#include "platform/net/support/RecordingListener.h"
#include "platform/net/support/SimNetFixture.h"

namespace MarvaneTest {

// The simulated network with the match's schema on every peer the fixture starts.
class MatchSimNetFixture : public SimNetFixture {
protected:
    const Net::RuntimeSchema* PeerSchema() const override { return &Marvane::MatchSchema(); }
};

// A listener that writes down every runtime callback, over the game's global event listener.
using MatchRecordingListener = RecordingListenerOf<Marvane::GlobalEventListener>;

}  // namespace MarvaneTest
