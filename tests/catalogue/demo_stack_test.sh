#!/usr/bin/env bash
# The demo stack starts, serves a seeded table and the MIDI files, and stops everything it started;
# a start that fails half-way also leaves nothing running.
# Usage: demo_stack_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
export TASTIVO_ROOT=$1 TASTIVO_BUILD=$2
source "$TASTIVO_ROOT/scripts/demo-stack.sh"
# A step that fails below ends this script through set -e; the stack still goes with it.
trap demo_stack_stop EXIT

failures=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi; }
alive() { kill -0 "$1" 2>/dev/null; }

demo_stack_start >/dev/null
config=$TASTIVO_DEMO_CONFIG
dir=$DEMO_STACK_DIR
pids=("${DEMO_STACK_PIDS[@]}")
endpoint=$(node -e "console.log(require('$config').dynamodb.endpoint)")
base=$(node -e "console.log(require('$config').demo.static_base_url)")
items=$(node "$TASTIVO_ROOT/tools/seed/dynamo.js" scan --endpoint "$endpoint" --table tastivoApp | node -e "let s='';process.stdin.on('data',d=>s+=d).on('end',()=>console.log(JSON.parse(s).items))")
check "the table holds the demo songs" '[ "$items" -ge 20 ]'
check "a song file is served" 'node -e "fetch(process.argv[1]).then(r => process.exit(r.ok ? 0 : 1), () => process.exit(1))" "${base}songs/fur_elise.mid"'
check "the configuration is private to its owner" '[ "$(stat -c %a "$config")" = 600 ]'

# The app itself fetches the catalogue at start from the stack it is configured for.
printf 'frames 2\nwait-network 20\ndump %s/app-dump.json\n' "$dir" > "$dir/app-script.txt"
"$TASTIVO_BUILD/tastivo" --headless --config "$config" --data-dir "$dir/app-data" --script "$dir/app-script.txt" >/dev/null 2>&1
loaded=$(node -e "const s=require('$dir/app-dump.json').songs; console.log(s.songsloadedstate + ' ' + s.songList.length)")
check "the app loads every demo song at start" '[ "$loaded" = "loaded $items" ]'
demo_stack_stop
sleep 0.2
check "both servers stopped" '! alive "${pids[0]}" && ! alive "${pids[1]}"'
check "the stack folder is gone" '[ ! -e "$dir" ]'

TASTIVO_BUILD=/nonexistent demo_stack_start >/dev/null 2>&1 && started=yes || started=no
check "a start without the songs tool fails" '[ $started = no ]'
check "and leaves nothing behind" '[ ${#DEMO_STACK_PIDS[@]} -eq 0 ] && [ -z "$DEMO_STACK_DIR" ]'

echo "$((8 - failures)) passed, $failures failed"
[ $failures -eq 0 ]
