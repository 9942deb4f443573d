#!/usr/bin/env bash
# Set up, build, start the local demo services and open the app. Extra arguments go to the app.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
step "demo services"
if [ -x "$TASTIVO_ROOT/scripts/demo-stack.sh" ]; then
    # The demo stack writes the app's configuration for its ports and stops its servers when we exit.
    # The trap comes first: a signal while the stack is still starting would otherwise leave the
    # servers it has already started running.
    source "$TASTIVO_ROOT/scripts/demo-stack.sh"
    trap demo_stack_stop EXIT
    demo_stack_start || fail "demo services"
fi
step "app"
"$TASTIVO_BUILD/tastivo" ${TASTIVO_DEMO_CONFIG:+--config "$TASTIVO_DEMO_CONFIG"} "$@"
