#!/usr/bin/env bash
# Builds the instrument with its tests and benchmarks and runs every test. Unless QUORVEL_FAST=1,
# it also builds the unit tests with AddressSanitizer + UndefinedBehaviourSanitizer (build/asan)
# and with ThreadSanitizer (build/tsan) and runs all unit tests under both (a process per suite),
# and under the first also a JUCE host that restores and deletes instances of that tree's module.
# It cross-builds the Windows module and checks it under Wine (tools/test-windows.sh, build/win64;
# its own summary line says "Windows: N passed, N failed"). The full suite runs last, so its summary
# is the last line.
#
# The builds run side by side, so that no core waits while another build links or lists its tests:
# the Windows libraries and module beside the plain build, the two sanitizer builds once the plain
# build has put the framework's modules into ccache (they compile them alike). Their output goes to
# build/logs. The tests run one set at a time once everything is built, as their timing cases need
# the machine to themselves. Each step's time is printed before the full suite runs.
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
logs="$root/build/logs"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
started=$SECONDS
steps=()
mkdir -p "$logs"

configure()
{
    # Line tables only: failures and sanitizer reports show every frame's function and line, and
    # nothing here reads variables (cmake/BuildSpeed.cmake).
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=ON "-DQUORVEL_SANITIZER=$2" \
        -DQUORVEL_DEBUG_INFO=lines
}

# timed NAME COMMAND...: runs a step and notes its time.
timed()
{
    local name="$1" from=$SECONDS
    shift
    "$@"
    steps+=("$(printf '%-24s %5d s, ended at %5d s' "$name:" $((SECONDS - from)) $((SECONDS - started)))")
}

# beside NAME COMMAND...: starts a step in the background (a process group of its own, so that an
# early exit can end it), its output in build/logs/NAME.log.
declare -A pids=()
set -m
beside()
{
    local name="$1"
    shift
    echo "$name: started at $((SECONDS - started)) s beside the other builds; output in $logs/$name.log"
    (
        from=$SECONDS
        status=0
        "$@" >"$logs/$name.log" 2>&1 </dev/null || status=$?
        echo "$((SECONDS - from)) $((SECONDS - started))" >"$logs/$name.time"
        exit "$status"
    ) &
    pids[$name]=$!
}
stop_beside()
{
    local pid
    for pid in "${pids[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
}
trap stop_beside EXIT

# joined NAME: waits for a step started beside the others; a failed one shows its log's end.
joined()
{
    local name="$1" status=0 took ended
    wait "${pids[$name]}" || status=$?
    unset "pids[$name]"
    read -r took ended <"$logs/$name.time"
    steps+=("$(printf '%-24s %5d s, ended at %5d s' "$name:" "$took" "$ended")")
    if [ "$status" -ne 0 ]; then
        echo "$name failed (exit $status); the end of $logs/$name.log:"
        tail -60 "$logs/$name.log"
        exit "$status"
    fi
}

# Each build beside another one may use every core: while one links, the other compiles.
jobs="$(nproc)"
# Tests spend much of their time waiting (on the X server, a timer, a host process), so more run at
# once than there are cores: at one per core the sanitizer sets kept two cores half busy and the full
# suite a third. The cases whose timing needs the machine still run alone (RUN_SERIAL).
testJobs=$((2 * jobs))
fullSuiteJobs=$((3 * jobs))
# The asan tree also builds its own module and a JUCE host that restores and deletes instances of
# it, the framework's hosting code instrumented too (QuorvelAsanHostTests).
sanitizer_build()
{
    configure "$root/build/$1" "$2"
    cmake --build "$root/build/$1" -j "$jobs" --target QuorvelTests "${@:3}"
}

# The Windows module shares nothing with the Linux builds: its libraries and build start at once,
# at a lower priority, so that the plain build, which the sanitizer builds wait for, goes first.
if [[ "${QUORVEL_WINDOWS:-1}" != 0 ]]; then
    beside windows-build nice -n 10 env CMAKE_BUILD_PARALLEL_LEVEL="$jobs" bash "$root/tools/test-windows.sh" build
fi

configure "$build" ""
timed "plain build" cmake --build "$build"

if [[ "${QUORVEL_FAST:-0}" != 1 ]]; then
    # Sanitizer findings fail the run. The test executables also run at build time (to list their
    # tests), so the options are set before building.
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan-suppressions.txt"

    # Only the unit tests: the framework's modules come from ccache, filled by the plain build.
    beside asan-build sanitizer_build asan address QuorvelAsanHostTests
    beside tsan-build sanitizer_build tsan thread
fi

if [[ "${QUORVEL_WINDOWS:-1}" != 0 ]]; then
    joined windows-build
    steps+=("  of which $(grep -m1 '^Windows libraries: ' "$logs/windows-build.log" || true)")
fi
if [[ "${QUORVEL_FAST:-0}" != 1 ]]; then
    joined asan-build
    joined tsan-build
fi

# The Windows module, checked under Wine against this build's Linux module.
if [[ "${QUORVEL_WINDOWS:-1}" != 0 ]]; then
    timed "Windows checks" env BUILD_DIR="$build" bash "$root/tools/test-windows.sh" check
fi

if [[ "${QUORVEL_FAST:-0}" != 1 ]]; then
    timed "ASan+UBSan tests" bash -c 'cd "$1" && xvfb-run -a ctest --output-on-failure -j "$2" -L "unit|host"' _ "$root/build/asan" "$testJobs"
    timed "TSan unit tests" bash -c 'cd "$1" && xvfb-run -a ctest --output-on-failure -j "$2" -L unit' _ "$root/build/tsan" "$testJobs"
fi

echo "Steps (the builds beside each other overlap):"
printf '  %s\n' "${steps[@]}"
echo "  the full suite starts at $((SECONDS - started)) s"

cd "$build"
xvfb-run -a ctest --output-on-failure -j "$fullSuiteJobs" "$@"
