#!/usr/bin/env bash
# Whether a linked program holds the developer tools, by their class names in its symbols and
# type names: "absent" passes when none is found (a release program), "present" when every one is
# (the dev-tools test program, which shows the search would see them).
set -euo pipefail
mode="$1"
binary="$2"
names=(DevDialogContext DevSettingsWindow TrailerTools ShadowsToggler OpenConsoleButton ShareLogsButton)

if [[ ! -f "$binary" ]]; then
    echo "no program at $binary"
    exit 1
fi
found=$(grep -a -o -E "$(IFS='|'; echo "${names[*]}")" "$binary" | sort -u || true)
case "$mode" in
absent)
    if [[ -n "$found" ]]; then
        echo "developer tools in $binary:"
        echo "$found"
        exit 1
    fi
    echo "no developer tools in $binary"
    ;;
present)
    for name in "${names[@]}"; do
        if ! grep -qx "$name" <<<"$found"; then
            echo "$name not found in $binary"
            exit 1
        fi
    done
    echo "every developer tool found in $binary"
    ;;
*)
    echo "usage: $0 absent|present <program>"
    exit 2
    ;;
esac
