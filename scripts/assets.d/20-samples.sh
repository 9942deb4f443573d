#!/usr/bin/env bash
# Renders the instruments' sample library (14 x 52 WAV files under assets/Audio/) from the FluidR3 GM
# SoundFont, one renderer process per instrument in parallel. Returns at once when every file is there
# and the recipe (the renderer's sources, the sample names and keys, the WAV writer, this script, the
# SoundFont and the version of the synthesizer library that renders it) is unchanged.
set -euo pipefail

root=${TASTIVO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
build=${TASTIVO_BUILD:-$root/build}
renderer=$build/tastivo-sample-library
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
assets=$root/assets
stamp=$assets/.stamps/samples.stamp
expected_files=728

recipe=$({
    cat "${BASH_SOURCE[0]}" "$root"/tools/sample-library/* "$root"/src/keyboard/instruments_and_notes.cpp "$root"/src/keyboard/midi_funcs.cpp \
        "$root"/src/platform/audio/wav_file.cpp
    pkg-config --modversion fluidsynth 2>/dev/null
    stat -c '%s %Y' "$soundfont"
} | sha256sum | cut -d' ' -f1)

present=$( (find "$assets/Audio" -name '*_white*.wav' 2>/dev/null || true) | wc -l)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && [ "$present" -ge "$expected_files" ]; then
    echo "sample library up to date"
    exit 0
fi

[ -x "$renderer" ] || { echo "missing $renderer (build first)" >&2; exit 1; }
[ -f "$soundfont" ] || { echo "missing $soundfont (package fluid-soundfont-gm)" >&2; exit 1; }

rm -f "$stamp"
echo "rendering the sample library into $assets/Audio"
"$renderer" --list | xargs -P "$(nproc)" -I{} "$renderer" --soundfont "$soundfont" --out "$assets" --instrument {}
mkdir -p "$(dirname "$stamp")"
echo "$recipe" > "$stamp"
