#!/usr/bin/env bash
# Builds the instrument with its tests and benchmarks and runs every test. Before that, unless
# QUORVEL_FAST=1, it builds the unit tests again with AddressSanitizer + UndefinedBehaviourSanitizer
# (build/asan) and with ThreadSanitizer (build/tsan), and runs all unit tests under both. After the
# plain build it cross-builds the Windows module and checks it under Wine (tools/test-windows.sh,
# build/win64; its own summary line says "Windows: N passed, N failed"). The full
# suite runs last, so its summary is the last line. (Measured from a cold ccache with two build
# jobs: about 10 min for the plain build, 8.5 min for the Windows module and its checks, 5 and
# 4.5 min for the two sanitizer builds, 3 min of tests.)
#
#   tools/test.sh                     everything
#   QUORVEL_FAST=1 tools/test.sh      the plain build's tests and the Windows checks only
#   QUORVEL_WINDOWS=0 tools/test.sh   without the Windows module (tools/test-windows.sh)
#   tools/test.sh -L unit             extra arguments go to the plain build's ctest
#                                     (labels: unit, unit-threads, unit-realtime, host, host-threads)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-packages.sh"

build="${BUILD_DIR:-$root/build/test}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true

configure()
{
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=ON "-DQUORVEL_SANITIZER=$2"
}

configure "$build" ""
cmake --build "$build"

# The Windows module, cross-built and checked under Wine against this build's Linux module.
if [[ "${QUORVEL_WINDOWS:-1}" != 0 ]]; then
    BUILD_DIR="$build" bash "$root/tools/test-windows.sh"
fi

if [[ "${QUORVEL_FAST:-0}" != 1 ]]; then
    # Sanitizer findings fail the run. The test executables also run at build time (to list their
    # tests), so the options are set before building.
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan-suppressions.txt"

    # Only the unit tests: the framework's modules come from ccache, filled by the plain build.
    for pair in asan:address tsan:thread; do
        configure "$root/build/${pair%%:*}" "${pair#*:}"
        cmake --build "$root/build/${pair%%:*}" --target QuorvelTests
    done

    # And, under AddressSanitizer only, a JUCE host restoring and deleting instances (its hosting
    # code instrumented; about 2 min more on 2 cores, the one framework module compiled again).
    cmake --build "$root/build/asan" --target QuorvelAsanHostTests

    (cd "$root/build/asan" && xvfb-run -a ctest --output-on-failure -j "$(nproc)" -L "unit|host")
    (cd "$root/build/tsan" && xvfb-run -a ctest --output-on-failure -j "$(nproc)" -L unit)
fi

cd "$build"
xvfb-run -a ctest --output-on-failure -j "$(nproc)" "$@"
