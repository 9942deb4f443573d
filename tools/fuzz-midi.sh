#!/usr/bin/env bash
# Builds the MIDI reader's fuzz target (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# its own build folder, writes the seed corpus, and fuzzes for the given time with the given number of
# parallel workers. Inputs that crash, hang or leak are kept in the build folder's fuzz-midi-findings/.
#
#   tools/fuzz-midi.sh [SECONDS=600] [WORKERS=8]
#   TASTIVO_FUZZ_BUILD=/path/to/build-dir tools/fuzz-midi.sh ...   (default: build-fuzz next to build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TASTIVO_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-600}
workers=${2:-8}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTASTIVO_FUZZ=ON -DTASTIVO_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz-midi fuzz-midi-seeds

corpus=$build/fuzz-midi-corpus
findings=$build/fuzz-midi-findings
mkdir -p "$corpus" "$findings"
"$build/fuzz-midi-seeds" "$corpus"

# Fork mode shares one corpus between the workers and goes on after a finding, so one run reports
# everything it finds. A ten-second limit per input catches anything slower than linear.
cd "$build"
exec ./fuzz-midi "$corpus" -fork="$workers" -ignore_crashes=1 -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=16384 -artifact_prefix="$findings/" -print_final_stats=1
