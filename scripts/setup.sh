#!/usr/bin/env bash
# The set-up both ./run.sh and ./test.sh begin with: install what is missing, build out of tree, prepare
# the generated assets. Each step names itself, so a failure says which one broke.
# Sourced, not run: it leaves TASTIVO_ROOT and TASTIVO_BUILD set for the caller.

set -euo pipefail
TASTIVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TASTIVO_BUILD=${TASTIVO_BUILD:-$TASTIVO_ROOT/build}
export TASTIVO_ROOT TASTIVO_BUILD

step() { printf '\n== %s\n' "$*"; }
fail() { printf '\nset-up failed at step: %s\n' "$*" >&2; exit 1; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_debian_packages() {
    local wanted missing=()
    wanted=$(cat "$TASTIVO_ROOT"/scripts/packages/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && { echo "all Debian packages present"; return 0; }
    echo "installing: ${missing[*]}"
    apt_install "${missing[@]}"
}

# The package lists are fetched once per set-up: npm, when it is missing, is installed after the other
# packages, and a second update would only cost time.
APT_LISTS_UPDATED=""

# The caller's "|| fail" switches off set -e inside these functions, so every step that can fail
# returns on its own.
apt_install() {
    if [ -z "$APT_LISTS_UPDATED" ]; then
        as_root apt-get update -qq || return 1
        APT_LISTS_UPDATED=yes
    fi
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "$@"
}

install_npm_if_missing() {
    # Debian's nodejs comes without npm; node builds that bundle npm conflict with Debian's npm package.
    command -v npm >/dev/null && return 0
    echo "installing: npm"
    apt_install npm
}

install_node_packages() {
    [ -f "$TASTIVO_ROOT/package.json" ] || return 0
    # npm ci is slow even when nothing changed, so it runs only when the lock file is newer than the tree.
    local stamp="$TASTIVO_ROOT/node_modules/.tastivo-lock-stamp"
    if [ -f "$stamp" ] && cmp -s "$stamp" "$TASTIVO_ROOT/package-lock.json"; then
        echo "node packages up to date"
        return 0
    fi
    install_npm_if_missing || return 1
    (cd "$TASTIVO_ROOT" && npm ci --no-audit --no-fund --loglevel=error) || return 1
    cp "$TASTIVO_ROOT/package-lock.json" "$stamp"
}

build() {
    local jobs
    jobs=$(nproc)
    cmake -S "$TASTIVO_ROOT" -B "$TASTIVO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
    cmake --build "$TASTIVO_BUILD" -j "$jobs"
}

prepare_assets() {
    # Each generator checks its own recipe stamp and returns at once when its output is current.
    local gen
    for gen in "$TASTIVO_ROOT"/scripts/assets.d/*.sh; do
        [ -e "$gen" ] || continue
        bash "$gen" || fail "assets: $(basename "$gen")"
    done
}

step "Debian packages"; install_debian_packages || fail "Debian packages"
step "node packages"; install_node_packages || fail "node packages (npm ci)"
step "build"; build || fail "build"
step "assets"; prepare_assets
