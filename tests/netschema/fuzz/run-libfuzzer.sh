#!/usr/bin/env bash
# Builds the schema decoders' libFuzzer target with clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer, then fuzzes for a while. The seeded random-bytes tests in test_netschema run the same
# decoders in every ctest run; this goes deeper, guided by coverage.
#
#   tests/netschema/fuzz/run-libfuzzer.sh [seconds, default 60] [more libFuzzer flags...]
#
# Only what the decoders stand on is compiled (the engine layer, the bit stream and the schema),
# so the rest of the tree does not have to build with clang. Objects and the corpus live in
# build-fuzz/ (MARVANE_FUZZ_BUILD overrides it); a crashing input is written to the current folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${MARVANE_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}
shift || true

# CMake configures the generated headers (BuildInfo.h) only; nothing is built through it.
cmake -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARVANE_BUILD_TESTS=OFF \
    -DMARVANE_BUILD_BENCH=OFF >/dev/null

# Some engine headers name members of a class that is only declared at that point inside
# templates; g++ accepts that and clang does only with template parsing delayed.
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fdelayed-template-parsing
       -fsanitize=address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/tests/netschema" -I"$build/cmake/generated"
       -DMARVANE_CONTENT_DIR="\"$root/content\"")

sources=("$root"/src/platform/engine/*.cpp "$root/src/platform/net/BitStream.cpp" "$root"/src/netschema/*.cpp
         "$root/tests/netschema/DecoderFuzz.cpp")
mkdir -p "$build/obj"
objects=()
jobs=0
for source in "${sources[@]}"; do
    object="$build/obj/$(echo "${source#"$root"/}" | tr '/' '_').o"
    objects+=("$object")
    if [[ ! -f "$object" || "$source" -nt "$object" ]]; then
        clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" &
        jobs=$((jobs + 1))
        if ((jobs % $(nproc) == 0)); then wait; fi
    fi
done
wait
for object in "${objects[@]}"; do [[ -f "$object" ]] || { echo "not built: $object" >&2; exit 1; }; done

clang++ "${flags[@]}" -fsanitize=fuzzer -DMARVANE_LIBFUZZER "$root/tests/netschema/fuzz/NetSchemaFuzzer.cpp" \
    "${objects[@]}" -lpthread -o "$build/NetSchemaFuzzer"

corpus="$build/netschema-corpus"
mkdir -p "$corpus"
"$build/NetSchemaFuzzer" -max_total_time="$seconds" -max_len=4300 "$@" "$corpus"
