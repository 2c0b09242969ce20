# Sourced by each fuzz folder's run-libfuzzer.sh: builds one libFuzzer target with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes it for a while.
#
#   fuzz_target NAME ENTRY SECONDS MAX_LEN SOURCE... -- [more libFuzzer flags...]
#
# Only the given sources are compiled, so the rest of the tree does not have to build with clang.
# Objects and the corpus (build-fuzz/<NAME>-corpus) live in build-fuzz/ (MARVANE_FUZZ_BUILD
# overrides it); a crashing input is written to the current folder. The corpus starts from the
# seeds the target's seeded test runs when the entry writes them (MARVANE_FUZZ_SEED_DIR).
# A target that needs more compile flags or libraries sets FUZZ_CFLAGS or FUZZ_LIBS before the call.
set -euo pipefail

fuzz_target() {
    local name=$1 entry=$2 seconds=$3 max_len=$4
    shift 4
    local sources=()
    while (($#)) && [[ $1 != -- ]]; do sources+=("$1"); shift; done
    if (($#)); then shift; fi

    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
    local build=${MARVANE_FUZZ_BUILD:-$root/build-fuzz}

    # CMake configures the generated headers (BuildInfo.h, ProjectPaths.h) only; nothing is built through it.
    cmake -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARVANE_BUILD_TESTS=OFF \
        -DMARVANE_BUILD_BENCH=OFF >/dev/null

    # Some engine headers name members of a class that is only declared at that point inside
    # templates; g++ accepts that and clang does only with template parsing delayed.
    local flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fdelayed-template-parsing
                 -fsanitize=address,undefined -fno-sanitize-recover=undefined
                 -I"$root/src" -I"$root/tests" -I"$build/cmake/generated" -isystem /usr/include/bullet
                 -DMARVANE_CONTENT_DIR="\"$root/content\"")
    local extra_flags extra_libs
    read -r -a extra_flags <<<"${FUZZ_CFLAGS:-}"
    read -r -a extra_libs <<<"${FUZZ_LIBS:-}"
    flags+=("${extra_flags[@]}")

    mkdir -p "$build/obj"
    local objects=() jobs=0 source object
    for source in "${sources[@]}"; do
        object="$build/obj/$(echo "${source#"$root"/}" | tr '/' '_').o"
        objects+=("$object")
        if [[ ! -f "$object" || "$source" -nt "$object" ]]; then
            clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" &
            jobs=$((jobs + 1))
            if ((jobs % 3 == 0)); then wait; fi
        fi
    done
    wait
    for object in "${objects[@]}"; do [[ -f "$object" ]] || { echo "not built: $object" >&2; exit 1; }; done

    clang++ "${flags[@]}" -fsanitize=fuzzer -DMARVANE_LIBFUZZER "$entry" "${objects[@]}" "${extra_libs[@]}" -lcrypto -lpthread -o "$build/$name"

    local corpus="$build/$name-corpus"
    mkdir -p "$corpus"
    MARVANE_FUZZ_SEED_DIR="$corpus" "$build/$name" -max_total_time="$seconds" -max_len="$max_len" "$@" "$corpus"
}
