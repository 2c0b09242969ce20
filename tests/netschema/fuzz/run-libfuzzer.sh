#!/usr/bin/env bash
# Builds the schema decoders' libFuzzer target with clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer, then fuzzes for a while. The seeded random-bytes test in test_netschema runs the same
# decoders in every ctest run; this goes deeper, guided by coverage.
#
#   tests/netschema/fuzz/run-libfuzzer.sh [seconds, default 60] [more libFuzzer flags...]
#
# The build goes to build-fuzz/ (MARVANE_FUZZ_BUILD overrides it); the corpus grows in
# build-fuzz/netschema-corpus and a crashing input is written to the current folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${MARVANE_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}
shift || true

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
# Some engine headers name members of a class that is only declared at that point inside
# templates; g++ accepts that and clang does only with template parsing delayed.
sanitizers="$sanitizers -fdelayed-template-parsing"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
    -DMARVANE_BUILD_TESTS=OFF -DMARVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target marvane_core

clang++ -std=c++20 $sanitizers -fsanitize=fuzzer -DMARVANE_LIBFUZZER \
    -I"$root/src" -I"$root/tests/netschema" -I"$build/generated" \
    "$root/tests/netschema/fuzz/NetSchemaFuzzer.cpp" "$root/tests/netschema/DecoderFuzz.cpp" \
    "$build/libmarvane_core.a" $(pkg-config --libs bullet libenet) -lcurl -lpthread \
    -o "$build/NetSchemaFuzzer"

corpus="$build/netschema-corpus"
mkdir -p "$corpus"
"$build/NetSchemaFuzzer" -max_total_time="$seconds" -max_len=4300 "$@" "$corpus"
