#!/usr/bin/env bash
# Fuzzes the match runtime's packet and handshake readers (the packet layer with its reliable and
# unreliable channels, the hello and its connect token, the welcome, refusal and goodbye) under
# AddressSanitizer and UndefinedBehaviorSanitizer. The seeded tests in test_platform_net run the
# same readers on the same seeds in every ctest run; this goes deeper, guided by coverage.
#
#   tests/platform/net/fuzz/run-libfuzzer.sh [seconds, default 60] [more libFuzzer flags...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
source "$root/tests/support/fuzz/libfuzzer.sh"
seconds=${1:-60}
shift || true

fuzz_target PacketFuzzer "$here/PacketFuzzer.cpp" "$seconds" 8192 \
    "$root"/src/platform/engine/*.cpp "$root"/src/platform/crypto/*.cpp "$root"/src/platform/json/*.cpp \
    "$root"/src/platform/net/{BitStream,PacketConnection,ReliableChannel,UnreliableChannel,RoundTripEstimator,ProtocolToken,RuntimeLog,SessionProperties}.cpp \
    "$root"/src/netsession/{ClientProtocolToken,DisconnectProtocolToken,MatchSessionProperties}.cpp \
    "$root/tests/platform/net/PacketFuzz.cpp" -- "$@"
