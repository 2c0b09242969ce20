#!/usr/bin/env bash
# Fuzzes the stand-in's request readers, the body of every route it serves with and without the
# credentials each takes, under AddressSanitizer and UndefinedBehaviorSanitizer. The stand-in runs
# in the fuzzer's process on a free loopback port with its database in a temporary folder; its
# log is kept off the terminal. The seeded test in test_standin runs the same routes on the same
# seeds in every ctest run; this goes deeper, guided by coverage.
#
#   tests/standin/fuzz/run-libfuzzer.sh [seconds, default 60] [more libFuzzer flags...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
source "$root/tests/support/fuzz/libfuzzer.sh"
seconds=${1:-60}
shift || true

# The stand-in's sources and what they stand on come from the build (see libfuzzer.sh).
FUZZ_CFLAGS=$(pkg-config --cflags cpp-httplib)
FUZZ_LIBS="$(pkg-config --libs cpp-httplib) -lsqlite3 -lcurl -lssl"
fuzz_target RequestFuzzer "$here/RequestFuzzer.cpp" "$seconds" 4096 \
    "$root/tests/standin/RequestFuzz.cpp" -- -close_fd_mask=2 "$@"
