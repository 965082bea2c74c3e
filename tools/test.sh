#!/usr/bin/env bash
# Builds the instrument with its tests and benchmarks and runs every test.
# Extra arguments go to ctest (for example: tools/test.sh -L unit -R Shape).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-packages.sh"

build="${BUILD_DIR:-$root/build/test}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=ON
cmake --build "$build"

cd "$build"
xvfb-run -a ctest --output-on-failure -j "$(nproc)" "$@"
