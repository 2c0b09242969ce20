#!/usr/bin/env bash
# Builds the schema decoders' libFuzzer target with clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer, then fuzzes for a while. The seeded random-bytes tests in test_netschema run the same
# decoders in every ctest run; this goes deeper, guided by coverage.
#
#   tests/netschema/fuzz/run-libfuzzer.sh [seconds, default 60] [more libFuzzer flags...]
#
# Only what the decoders stand on is compiled (the engine layer, the bit stream and the schema).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
source "$root/tests/support/fuzz/libfuzzer.sh"
seconds=${1:-60}
shift || true

fuzz_target NetSchemaFuzzer "$here/NetSchemaFuzzer.cpp" "$seconds" 4300 \
    "$root"/src/platform/engine/*.cpp "$root"/src/platform/crypto/*.cpp "$root"/src/platform/json/*.cpp "$root/src/platform/net/BitStream.cpp" "$root"/src/netschema/*.cpp \
    "$root/tests/netschema/DecoderFuzz.cpp" -- "$@"
