#!/usr/bin/env bash
# Builds the schema decoders' libFuzzer target with clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer, then fuzzes for a while. The seeded random-bytes tests in test_netschema run the same
# decoders in every ctest run; this goes deeper, guided by coverage.
#
#   tests/netschema/fuzz/run-libfuzzer.sh [seconds, default 60] [more libFuzzer flags...]
#
# Only what the decoders stand on is compiled, found from the build (see libfuzzer.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
source "$root/tests/support/fuzz/libfuzzer.sh"
seconds=${1:-60}
shift || true

fuzz_target NetSchemaFuzzer "$here/NetSchemaFuzzer.cpp" "$seconds" 4300 \
    "$root/tests/netschema/DecoderFuzz.cpp" -- "$@"
