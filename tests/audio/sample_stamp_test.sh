#!/usr/bin/env bash
# The sample library's set-up step renders again exactly when something that shapes the samples has
# changed, and otherwise returns at once. It runs on a scratch copy of the files its recipe names, with a
# stand-in renderer that only records that it ran and writes empty files under the library's names.
# Usage: sample_stamp_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

copied=(scripts/assets.d/20-samples.sh tools/sample-library src/keyboard/instruments_and_notes.cpp
    src/keyboard/midi_funcs.cpp src/platform/audio/wav_file.cpp)
for path in "${copied[@]}"; do
    mkdir -p "$scratch/root/$(dirname "$path")"
    cp -r "$source_dir/$path" "$scratch/root/$path"
done
mkdir -p "$scratch/build"
cat > "$scratch/build/tastivo-sample-library" <<'RENDERER'
#!/usr/bin/env bash
if [ "$1" = --list ]; then echo Piano; exit 0; fi
out=$4
mkdir -p "$out/Audio/Piano"
echo rendered >> "$out/renders.log"
for n in $(seq 728); do : > "$out/Audio/Piano/piano_white$n.wav"; done
RENDERER
chmod +x "$scratch/build/tastivo-sample-library"

renders() { cat "$scratch/root/assets/renders.log" 2>/dev/null | wc -l; }
set_up() { TASTIVO_ROOT=$scratch/root TASTIVO_BUILD=$scratch/build bash "$scratch/root/scripts/assets.d/20-samples.sh" >/dev/null; }

failures=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi; }

set_up
check "a missing library is rendered" '[ "$(renders)" = 1 ]'
set_up
check "an unchanged recipe renders nothing" '[ "$(renders)" = 1 ]'

# Each file whose change alters what the renderer writes.
for changed in tools/sample-library/recipe.h tools/sample-library/note_renderer.cpp \
    src/keyboard/instruments_and_notes.cpp src/keyboard/midi_funcs.cpp src/platform/audio/wav_file.cpp; do
    before=$(renders)
    echo "// changed" >> "$scratch/root/$changed"
    set_up
    check "a change to $changed renders again" '[ "$(renders)" = $((before + 1)) ]'
    set_up
    check "after $changed, a second set-up renders nothing" '[ "$(renders)" = $((before + 1)) ]'
done

[ "$failures" -eq 0 ]
