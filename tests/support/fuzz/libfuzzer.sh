# Sourced by each fuzz folder's run-libfuzzer.sh: builds one libFuzzer target with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes it for a while.
#
#   fuzz_target NAME ENTRY SECONDS MAX_LEN ROOT_SOURCE... -- [more libFuzzer flags...]
#
# The sources compiled are found from the build, never listed by hand: from the entry and the
# root sources, every source of the build's libraries (marvane_core, marvane_standin_lib) that
# defines a symbol a chosen one needs joins, by the symbol tables of the normal build's objects
# (built first when missing), until nothing more is needed. A file that moves or is added is thus
# followed without an edit here. Only those sources are compiled with clang, so the rest of the
# tree does not have to build with it.
#
# Objects and the corpus (build-fuzz/<NAME>-corpus) live in build-fuzz/ (MARVANE_FUZZ_BUILD
# overrides it); a crashing input is written to the current folder. The corpus starts from the
# seeds the target's seeded test runs when the entry writes them (MARVANE_FUZZ_SEED_DIR).
# A target that needs more compile flags or libraries sets FUZZ_CFLAGS or FUZZ_LIBS before the call.
set -euo pipefail

fuzz_target() {
    export LC_ALL=C
    local name=$1 entry=$2 seconds=$3 max_len=$4
    shift 4
    local roots=()
    while (($#)) && [[ $1 != -- ]]; do roots+=("$1"); shift; done
    if (($#)); then shift; fi

    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
    local build=${MARVANE_FUZZ_BUILD:-$root/build-fuzz}
    local jobs=${MARVANE_FUZZ_JOBS:-$(nproc)}

    # CMake configures the generated headers (BuildInfo.h, ProjectPaths.h) and the compile database.
    cmake -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARVANE_BUILD_TESTS=OFF \
        -DMARVANE_BUILD_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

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

    # The build's own sources under src/, programs' entry points left out.
    local known="$build/$name-known.txt"
    jq -r '.[].file' "$build/cmake/compile_commands.json" | grep "^$root/src/.*\.cpp$" | grep -v '/main\.cpp$' |
        sort -u >"$known"

    local sources=("${roots[@]}")
    declare -A chosen=()
    local source
    for source in "$entry" "${roots[@]}"; do chosen[$source]=1; done

    # Whether an object is older than its source or a header it was compiled with.
    stale() {
        local object=$1 source=$2 header
        [[ -f "$object" && -f "$object.d" && ! "$source" -nt "$object" ]] || return 0
        while read -r header; do
            [[ -z $header || ! -e $header || ! "$header" -nt "$object" ]] || return 0
        done < <(sed 's/^[^:]*://; s/\\$//' "$object.d" | tr ' ' '\n')
        return 1
    }
    compile_all() {
        local object running=0
        for source in "$@"; do
            object="$build/obj/$(echo "${source#"$root"/}" | tr '/' '_').o"
            if stale "$object" "$source"; then
                clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -MMD -MF "$object.d" -c "$source" -o "$object" &
                running=$((running + 1))
                if ((running % jobs == 0)); then wait; fi
            fi
        done
        wait
    }
    objects_of() {
        for source in "$@"; do echo "$build/obj/$(echo "${source#"$root"/}" | tr '/' '_').o"; done
    }
    # Which of the build's sources defines each symbol, from the objects of the normal build's
    # libraries (brought up to date first, unless MARVANE_BUILD_DIR names a build to take as it
    # is): "<mangled symbol> <source>" lines.
    local normal=${MARVANE_BUILD_DIR:-$root/build}
    if [[ -z ${MARVANE_BUILD_DIR:-} ]]; then
        (cd "$root" && { [[ -f build/build.ninja ]] || cmake --preset default >/dev/null; } &&
            cmake --build --preset default -j "$jobs" --target marvane_core marvane_standin_lib >/dev/null)
    fi
    local index="$build/$name-symbols.txt"
    find "$normal" \( -path '*/marvane_core.dir/*' -o -path '*/marvane_standin_lib.dir/*' \) -name '*.o' -print0 |
        xargs -0 nm -A --defined-only -g 2>/dev/null |
        awk -v root="$root" '$(NF-1) ~ /^[TDBR]$/ {
            object = $1; sub(/:.*$/, "", object)
            sub(/^.*\.dir\//, "", object); sub(/\.o$/, "", object)
            if (object !~ /^src\//) object = "src/standin/" object
            print $NF, root "/" object }' | sort -u -k1,1 >"$index"
    # The symbols an object of the normal build (or, for the entry and roots, a clang one) needs.
    normal_object_of() {
        local relative=${1#"$root"/}
        if [[ $relative == src/standin/* ]]; then
            echo "$normal/src/standin/CMakeFiles/marvane_standin_lib.dir/${relative#src/standin/}.o"
        else
            echo "$normal/CMakeFiles/marvane_core.dir/$relative.o"
        fi
    }
    needs_of() {
        local object
        object=$(normal_object_of "$1")
        [[ -f "$object" ]] || object="$build/obj/$(echo "${1#"$root"/}" | tr '/' '_').o"
        nm -u "$object" 2>/dev/null | awk '{print $NF}'
    }
    # The sources that define the given mangled symbols (one a line on standard input).
    definers() { sort -u | join -o 2.2 - "$index" | sort -u; }

    # From the entry and the roots, every source that defines a symbol a chosen one needs joins.
    compile_all "$entry" "${roots[@]}"
    local queue=("$entry" "${roots[@]}") owner
    while ((${#queue[@]})); do
        local next=()
        while read -r owner; do
            [[ -n $owner && -z ${chosen[$owner]:-} ]] || continue
            grep -qxF "$owner" "$known" || continue
            chosen[$owner]=1
            next+=("$owner")
            sources+=("$owner")
        done < <(for source in "${queue[@]}"; do needs_of "$source"; done | definers)
        queue=("${next[@]}")
    done

    # The libraries the core library links (CMakeLists.txt), for whatever of it the closure takes.
    local core_libs
    read -r -a core_libs <<<"$(pkg-config --libs bullet libenet) -lcurl -lcrypto -lpng"
    # Clang may need a symbol g++ inlined: the link's missing ones bring their sources in too.
    local round linked=0
    rm -f "$build/$name"
    for round in 1 2 3 4 5 6; do
        compile_all "${sources[@]}"
        local objects=()
        mapfile -t objects < <(objects_of "${sources[@]}")
        for object in "${objects[@]}"; do [[ -f "$object" ]] || { echo "not built: $object" >&2; exit 1; }; done
        if clang++ "${flags[@]}" -fsanitize=fuzzer -DMARVANE_LIBFUZZER "$entry" "${objects[@]}" "${extra_libs[@]}" \
            "${core_libs[@]}" -lpthread -Wl,--no-demangle -o "$build/$name" 2>"$build/$name-link.txt"; then
            linked=1
            break
        fi
        local added=0
        while read -r owner; do
            [[ -n $owner && -z ${chosen[$owner]:-} ]] || continue
            chosen[$owner]=1
            sources+=("$owner")
            added=$((added + 1))
        done < <(grep -o "undefined reference to \`[^']*'" "$build/$name-link.txt" |
                 sed "s/^undefined reference to \`//; s/'\$//" | sort -u >"$build/$name-missing.txt"
                 definers <"$build/$name-missing.txt"
                 # A class's type information or virtual table that the normal build emitted only
                 # weakly (where it was used): the source named after the class.
                 grep -E '^_ZT[ISV]' "$build/$name-missing.txt" | c++filt |
                     sed -E 's/^(typeinfo name|typeinfo|vtable) for //; s/<.*$//; s/^.*:://' | sort -u |
                     while read -r class; do grep -E "/${class}\.cpp\$" "$known" || true; done)
        if ((added == 0)); then
            cat "$build/$name-link.txt" >&2
            echo "the link of $name misses symbols no source of the build defines" >&2
            exit 1
        fi
    done
    ((linked)) || { cat "$build/$name-link.txt" >&2; exit 1; }
    echo "$name: $((${#sources[@]} + 1)) sources" >&2

    local corpus="$build/$name-corpus"
    mkdir -p "$corpus"
    MARVANE_FUZZ_SEED_DIR="$corpus" "$build/$name" -max_total_time="$seconds" -max_len="$max_len" "$@" "$corpus"
}
