#!/usr/bin/env bash
# The layer check on copies: a small checkout that keeps the rules passes, and a copy of this
# checkout fails once an include is planted, naming the planted file and line.
#
# Usage: tests/scripts/CheckLayersTests.sh CHECKOUT
set -uo pipefail

checkout="$(cd "${1:?usage: CheckLayersTests.sh CHECKOUT}" && pwd)"
check="$checkout/scripts/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
    echo "FAIL: $1"
    failed=1
}

# ---- A checkout that keeps every rule passes -------------------------------------------------
small="$work/small"
mkdir -p "$small/cmake" "$small/src/platform/net" "$small/src/platform/physics" "$small/src/match" "$small/tests"
touch "$small/cmake/BuildInfo.h.in"
printf '#include "platform/net/Runtime.h"\n#include "BuildInfo.h"\n#include <vector>\n' >"$small/src/platform/net/Runtime.cpp"
printf '#include <enet/enet.h>\n' >"$small/src/platform/net/Transport.cpp"
printf '#include <btBulletDynamicsCommon.h>\n' >"$small/src/platform/physics/World.cpp"
printf '#include "platform/net/Runtime.h"\n#include "match/Rules.h"\n' >"$small/src/match/Rules.cpp"
if ! output="$("$check" "$small" 2>&1)"; then
    fail "a checkout that keeps the rules was refused: $output"
fi

# A listed exception covers its one file and header, nothing else.
mkdir -p "$small/scripts"
printf '# listed\nsrc/platform/net/Runtime.cpp|netschema/Old.h\n' >"$small/scripts/layer-exceptions"
printf '#include "netschema/Old.h"\n' >>"$small/src/platform/net/Runtime.cpp"
output="$("$check" "$small" 2>&1)" || fail "a listed exception was refused: $output"
printf '#include "netschema/Old.h"\n' >"$small/src/platform/net/Other.cpp"
output="$("$check" "$small" 2>&1)" && fail "an exception covered another file"
grep -qF 'src/platform/net/Other.cpp:1: a platform layer includes "netschema/Old.h"' <<<"$output" ||
    fail "the include beside an exception was not named: $output"

# ---- Each planted include fails, naming its file and line ------------------------------------
copy="$work/copy"
mkdir -p "$copy"
cp -r "$checkout/src" "$checkout/tests" "$checkout/bench" "$checkout/cmake" "$copy/"
if [ -f "$checkout/scripts/layer-exceptions" ]; then
    mkdir -p "$copy/scripts"
    cp "$checkout/scripts/layer-exceptions" "$copy/scripts/"
fi
baseline="$("$check" "$copy" 2>/dev/null | grep -c ':[0-9]*: ')"

# file to plant in | include line | what the report must say
cases=(
    'src/platform/engine/Planted.cpp|#include "match/GameplayManager.h"|a platform layer includes "match/GameplayManager.h"'
    'src/platform/net/Planted.h|#include "netschema/KartState.h"|a platform layer includes "netschema/KartState.h"'
    'src/match/Planted.cpp|#include <enet/enet.h>|ENet (enet/enet.h) is included outside src/platform/net'
    'tests/match/Planted.cpp|#include <curl/curl.h>|libcurl (curl/curl.h) is included outside src/platform/http'
    'src/platform/nav/Planted.cpp|#include <btBulletDynamicsCommon.h>|Bullet (btBulletDynamicsCommon.h) is included outside src/platform/physics'
    'bench/Planted.cpp|  #  include <BulletCollision/btShape.h>|Bullet (BulletCollision/btShape.h) is included outside src/platform/physics'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file include message <<<"$entry"
    mkdir -p "$(dirname "$copy/$file")"
    printf '#pragma once\n\n%s\n' "$include" >"$copy/$file"
    output="$("$check" "$copy" 2>&1)"
    status=$?
    [ "$status" -eq 1 ] || fail "$file: exit status $status, not 1"
    grep -qF "$file:3: $message" <<<"$output" || fail "$file: no report \"$file:3: $message\" in: $output"
    count="$(grep -c ':[0-9]*: ' <<<"$output")"
    [ "$count" -eq $((baseline + 1)) ] || fail "$file: $count reports, not $((baseline + 1))"
    rm "$copy/$file"
done

# The generated build information is the one header from outside a platform layer may include.
printf '#include "BuildInfo.h"\n#include "ProjectPaths.h"\n' >"$copy/src/platform/engine/Planted.cpp"
count="$("$check" "$copy" 2>/dev/null | grep -c ':[0-9]*: ')"
[ "$count" -eq "$baseline" ] || fail "the generated headers were refused ($count reports, not $baseline)"

[ "$failed" -eq 0 ] && echo "check-layers: every case behaves"
exit "$failed"
