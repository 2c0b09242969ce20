#!/usr/bin/env bash
# Fuzzes the JSON record reader over every record type the backend's replies, the title data and
# the stored player records are read into, under AddressSanitizer and UndefinedBehaviorSanitizer.
# The seeded tests in test_backend run the same reader on the same seeds in every ctest run; this
# goes deeper, guided by coverage.
#
#   tests/backend/fuzz/run-libfuzzer.sh [seconds, default 60] [more libFuzzer flags...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
source "$root/tests/support/fuzz/libfuzzer.sh"
seconds=${1:-60}
shift || true

fuzz_target RecordFuzzer "$here/RecordFuzzer.cpp" "$seconds" 8192 \
    "$root"/src/platform/engine/*.cpp "$root"/src/platform/crypto/*.cpp "$root"/src/platform/json/*.cpp \
    "$root/tests/backend/RecordFuzz.cpp" -- "$@"
