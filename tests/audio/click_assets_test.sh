#!/usr/bin/env bash
# The click generators' set-up steps write the same bytes every time they run, so that every set-up
# (and every rendered headless run that plays a click) sounds alike. Each step runs in two scratch roots
# holding the files its recipe names.
# Usage: click_assets_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi; }

# step | what its recipe reads besides the script | the files it writes
steps=(
    "30-clicks.sh|tools/click-sounds|Audio/ui/icon_click.wav Audio/ui/record_click.wav"
    "35-keyclick.sh||QJ_EZ_KB_keyclick.wav"
)
for entry in "${steps[@]}"; do
    IFS='|' read -r step sources outputs <<< "$entry"
    for run in 1 2; do
        root=$scratch/$step-$run
        mkdir -p "$root/scripts/assets.d"
        cp "$source_dir/scripts/assets.d/$step" "$root/scripts/assets.d/"
        for path in $sources; do
            mkdir -p "$root/$(dirname "$path")"
            cp -r "$source_dir/$path" "$root/$path"
        done
        TASTIVO_ROOT=$root TASTIVO_BUILD=$build_dir bash "$root/scripts/assets.d/$step" >/dev/null
    done
    for output in $outputs; do
        check "$step writes $output" '[ -s "$scratch/$step-1/assets/$output" ]'
        check "$step writes the same $output twice" 'cmp -s "$scratch/$step-1/assets/$output" "$scratch/$step-2/assets/$output"'
    done
done

[ "$failures" -eq 0 ]
