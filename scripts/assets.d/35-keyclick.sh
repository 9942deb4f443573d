#!/usr/bin/env bash
# Synthesises the text keyboard's key click (the named resource "QJ_EZ_KB_keyclick"): a short, soft tick
# of a high partial over a low body, about 25 ms, mono 44.1 kHz. Returns at once when the file is there
# and this recipe is unchanged.
set -euo pipefail

root=${TASTIVO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
out=$root/assets/QJ_EZ_KB_keyclick.wav
stamp=$root/assets/.stamps/keyclick.stamp
recipe=$(sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1)

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && [ -f "$out" ]; then
    echo "key click up to date"
    exit 0
fi
command -v sox >/dev/null || { echo "missing sox (package sox)" >&2; exit 1; }

rm -f "$stamp"
mkdir -p "$(dirname "$out")" "$(dirname "$stamp")"
# Two decaying partials mixed, faded in over 1 ms so the click has no step at its start. SoX dithers
# when it writes 16 bits, from a seed of the clock unless -R asks for its fixed one: without it every
# set-up would write a different file.
sox -R -q -n -r 44100 -c 1 -b 16 "$out" \
    synth 0.025 sine 3200 sine 900 remix 1,2 \
    fade q 0.001 0.025 0.022 gain -n -8
echo "$recipe" > "$stamp"
echo "key click written to $out"
