#!/usr/bin/env bash
# The offline demo stack, sourced by ./run.sh (which also needs TASTIVO_ROOT and TASTIVO_BUILD):
#
#   demo_stack_start   writes the demo songs, starts dynalite and a static HTTP server on loopback
#                      ports of their own choosing, creates and seeds the table "tastivoApp" through the
#                      AWS SDK for JavaScript, writes a configuration for the app pointing at both and
#                      exports TASTIVO_DEMO_CONFIG=<that file>
#   demo_stack_stop    stops both servers and removes the stack's folder; safe to call twice
#
# The static server's root holds songs/ (the MIDI files); its address is in the configuration under
# "demo"."static_base_url". Both servers also stop by themselves: dynalite when this shell is gone, and
# each after twelve hours at the latest.

DEMO_STACK_DIR=""
DEMO_STACK_PIDS=()

_demo_stack_fail() {
    printf 'demo stack: %s\n' "$*" >&2
    for log in "$DEMO_STACK_DIR"/*.log; do
        [ -s "$log" ] && { printf -- '--- %s\n' "$(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
    demo_stack_stop
    return 1
}

# Prints the first line of FILE matching PATTERN, waiting up to 30 seconds for it to appear.
_demo_stack_wait_for_line() {
    local file=$1 pattern=$2 line i
    for ((i = 0; i < 300; i++)); do
        line=$(grep -m1 -E "$pattern" "$file" 2>/dev/null || true)
        [ -n "$line" ] && { printf '%s\n' "$line"; return 0; }
        sleep 0.1
    done
    return 1
}

# A random text of COUNT characters from ALPHABET (local credentials, made fresh for every start).
_demo_stack_random() {
    local count=$1 alphabet=$2
    LC_ALL=C tr -dc "$alphabet" </dev/urandom | head -c "$count"
}

demo_stack_start() {
    local songs www dynalite_line http_line dynalite_port http_port endpoint base seed
    DEMO_STACK_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tastivo-demo.XXXXXX") || return 1
    www="$DEMO_STACK_DIR/www"
    songs="$www/songs"

    "$TASTIVO_BUILD/tastivo-demo-songs" --out "$songs" >"$DEMO_STACK_DIR/songs.log" 2>&1 \
        || { _demo_stack_fail "writing the demo songs failed"; return 1; }

    node "$TASTIVO_ROOT/tools/seed/dynalite-server.js" --parent-pid $$ --max-seconds 43200 \
        >"$DEMO_STACK_DIR/dynalite.out" 2>"$DEMO_STACK_DIR/dynalite.log" </dev/null &
    DEMO_STACK_PIDS+=($!)
    timeout 43200 python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$www" \
        >"$DEMO_STACK_DIR/http.log" 2>&1 </dev/null &
    DEMO_STACK_PIDS+=($!)

    dynalite_line=$(_demo_stack_wait_for_line "$DEMO_STACK_DIR/dynalite.out" '^LISTENING [0-9]+$') \
        || { _demo_stack_fail "dynalite did not start"; return 1; }
    http_line=$(_demo_stack_wait_for_line "$DEMO_STACK_DIR/http.log" 'port [0-9]+') \
        || { _demo_stack_fail "the static HTTP server did not start"; return 1; }
    dynalite_port=${dynalite_line#LISTENING }
    http_port=$(sed -E 's/.*port ([0-9]+).*/\1/' <<<"$http_line")
    endpoint="http://127.0.0.1:$dynalite_port"
    base="http://127.0.0.1:$http_port/"

    seed="$TASTIVO_ROOT/tools/seed/dynamo.js"
    node "$seed" create --endpoint "$endpoint" --table tastivoApp >>"$DEMO_STACK_DIR/seed.log" 2>&1 \
        && node "$seed" put --endpoint "$endpoint" --table tastivoApp --items "$songs/catalogue.json" \
            --link-base "${base}songs/" >>"$DEMO_STACK_DIR/seed.log" 2>&1 \
        || { _demo_stack_fail "seeding the song table failed"; return 1; }

    (umask 077 && cat >"$DEMO_STACK_DIR/config.json" <<JSON
{
  "dynamodb": {
    "endpoint": "$endpoint",
    "access_key_id": "LOCAL$(_demo_stack_random 15 'A-Z0-9')",
    "secret_access_key": "$(_demo_stack_random 40 'A-Za-z0-9+/')"
  },
  "demo": {
    "static_base_url": "$base"
  }
}
JSON
    ) || { _demo_stack_fail "writing the configuration failed"; return 1; }

    export TASTIVO_DEMO_CONFIG="$DEMO_STACK_DIR/config.json"
    printf 'demo stack: song table at %s, songs at %ssongs/\n' "$endpoint" "$base"
}

demo_stack_stop() {
    local pid
    for pid in "${DEMO_STACK_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${DEMO_STACK_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    DEMO_STACK_PIDS=()
    [ -n "$DEMO_STACK_DIR" ] && rm -rf "$DEMO_STACK_DIR"
    DEMO_STACK_DIR=""
    unset TASTIVO_DEMO_CONFIG
}
