#!/usr/bin/env bash
# Synthesises the interface clicks (the resources "Audio/ui/icon_click" and "Audio/ui/record_click") with
# the click-sounds tool. Returns at once when both files are there and the recipe (the tool's sources and
# this script) is unchanged.
set -euo pipefail

root=${TASTIVO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
build=${TASTIVO_BUILD:-$root/build}
tool=$build/tastivo-click-sounds
assets=$root/assets
stamp=$assets/.stamps/clicks.stamp

recipe=$(cat "${BASH_SOURCE[0]}" "$root"/tools/click-sounds/* | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && [ -f "$assets/Audio/ui/icon_click.wav" ] && [ -f "$assets/Audio/ui/record_click.wav" ]; then
    echo "interface clicks up to date"
    exit 0
fi
[ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }

rm -f "$stamp"
"$tool" --out "$assets"
mkdir -p "$(dirname "$stamp")"
echo "$recipe" > "$stamp"
