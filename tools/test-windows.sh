#!/usr/bin/env bash
# Cross-builds the Windows module (MinGW-w64), the Windows quorvel-host and the Windows unit tests,
# then checks them the way a Windows host meets the module: Wine runs the Windows host, which loads
# the Windows module, and its answers are compared with the Linux module's through the Linux host;
# the unit tests run under Wine too. A failed check fails the script; the last line is the summary.
#
#   tools/test-windows.sh        Windows build in build/win64, Linux build in build/test (BUILD_DIR)
#   tools/test-windows.sh build  only the libraries and the Windows build (tools/test.sh runs it
#                                beside the Linux build)
#   tools/test-windows.sh check  only the Linux side's build and the checks
#
# The Windows module lands in build/win64/Quorvel_artefacts/Release/VST3/Brisklane Quorvel.vst3.
# On two cores from cold caches, alone: about a minute for the libraries, 8 min for the module, the
# host and the unit tests, 45 s of checks; with ccache and the cached libraries under a minute.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
step="${1:-all}"
case "$step" in all|build|check) ;; *) echo "usage: $0 [build|check]" >&2; exit 2 ;; esac
bash "$root/tools/install-packages.sh" windows

started=$SECONDS
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true

win="${WIN_BUILD_DIR:-$root/build/win64}"
linux="${BUILD_DIR:-$root/build/test}"

if [ "$step" != check ]; then
    prefix="$(bash "$root/tools/build-windows-deps.sh" | tail -1)"
    echo "Windows libraries: $((SECONDS - started)) s"
    cmake -S "$root" -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DQUORVEL_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=ON >/dev/null
    cmake --build "$win" --target Quorvel_VST3 quorvel-host QuorvelTests
    echo "Libraries and Windows build: $((SECONDS - started)) s"
    [ "$step" = build ] && exit 0
fi

# The Linux side: the plain test build's module and host (tools/test.sh builds them first).
cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=ON -DQUORVEL_SANITIZER= >/dev/null
cmake --build "$linux" --target Quorvel_VST3 quorvel-host
echo "Builds: $((SECONDS - started)) s"

winBundle="$win/Quorvel_artefacts/Release/VST3/Brisklane Quorvel.vst3"
winDll="$winBundle/Contents/x86_64-win/Brisklane Quorvel.vst3"
winHost="$win/quorvel-host.exe"
linuxBundle="$linux/Quorvel_artefacts/RelWithDebInfo/VST3/Brisklane Quorvel.vst3"
linuxHost="$linux/quorvel-host"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver="$(command -v wineserver64 || command -v wineserver)"

# A fresh prefix per run keeps runs independent; no Mono or Gecko, no display until the editor.
work="$(mktemp -d /tmp/quorvel-windows.XXXXXX)"
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup()
{
    "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
checksStarted=$SECONDS
env -u DISPLAY "$wine" wineboot --init >/dev/null 2>&1
echo "Wine prefix ready: $((SECONDS - checksStarted)) s"

windowsHost() { env -u DISPLAY "$wine" "$winHost" "$@"; }
# The plug-in makes a chosen program from its message window, which Wine creates only with a
# display driver: the host runs on a display when it chooses a program.
windowsHostOnDisplay()
{
    "$wineserver" -w
    xvfb-run -a -s "-screen 0 1600x1000x24" "$wine" "$winHost" "$@"
    "$wineserver" -w
}
passed=0
failed=0

# check NAME COMMAND...: runs one check, keeps its output for a failure's report.
check()
{
    local name="$1"; shift
    local log="$work/check.log" status

    # In a subshell of its own so that every failing step fails the check (errexit is off
    # inside an if condition).
    set +e
    ( set -e; "$@" ) >"$log" 2>&1
    status=$?
    set -e

    if [ "$status" -eq 0 ]; then
        echo "PASS  $name"
        grep -E '^RMS |^\[  PASSED' "$log" | sed 's/^/      /' || true
        passed=$((passed + 1))
    else
        echo "FAIL  $name"
        sed 's/^/      /' "$log"
        failed=$((failed + 1))
    fi
}

exports_are_the_entry_points()
{
    local exports imports
    exports="$(x86_64-w64-mingw32-objdump -p "$winDll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
               | awk '/\]/ && !/Table/ { print $NF }' | sort | tr '\n' ' ')"
    echo "exports: $exports"
    [ "$exports" = "ExitDll GetPluginFactory InitDll " ] || return 1

    # Statically linked: only Windows' own DLLs, none of MinGW's runtime or the codecs.
    imports="$(x86_64-w64-mingw32-objdump -p "$winDll" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')"
    echo "imports: $imports"
    ! grep -Eq 'libstdc|libgcc|libwinpthread|zlib|png|jpeg|flac|ogg|vorbis' <<<"$imports"
}

# What ships carries no symbol table and no debug sections; the entry points are exports.
module_is_stripped()
{
    local sections flags
    sections="$(x86_64-w64-mingw32-objdump -h "$winDll")"
    flags="$(x86_64-w64-mingw32-objdump -f "$winDll")"
    echo "$flags" | sed -n 's/^architecture: //p'
    ! grep -q ' \.debug' <<<"$sections" || return 1
    ! grep -q 'HAS_SYMS' <<<"$flags"
}

identity_and_class_ids()
{
    # The class IDs in the SDK's COM byte order: ABCDEF01 9182FAEB (component) and ABCDEF01
    # 1234ABCD (controller), then "Hlvn" "Vlvr".
    diff -u - <(windowsHost classes "$winBundle" | tr -d '\r') <<'EOF'
Entry:         InitDll true
Vendor:        Brisklane Audio
URL:           
E-mail:        
Flags:         16
Classes:       2
Class 0 ID:    01EFCDAB8291EBFA486C766E566C7672
  category:    Audio Module Class
  name:        Brisklane Quorvel
  cardinality: 2147483647
  flags:       2
  subcategory: Instrument|Sampler
  vendor:      Brisklane Audio
  version:     1.0.0
  SDK:         VST 3.8.0
Class 1 ID:    01EFCDAB3412CDAB486C766E566C7672
  category:    Component Controller Class
  name:        Brisklane Quorvel
  cardinality: 2147483647
  flags:       2
  subcategory: Instrument|Sampler
  vendor:      Brisklane Audio
  version:     1.0.0
  SDK:         VST 3.8.0
Released:      0 references left
Exit:          ExitDll true
EOF
}

# What a host lists: name, vendor, category, the ten programs, the 129 parameters (then Bypass
# and Program) with their defaults, as the Linux module lists them. The identifier names the
# file's path, so it differs by platform.
parameters_and_programs_as_on_linux()
{
    windowsHost describe "$winBundle" | tr -d '\r' | grep -v '^Identifier:' >"$work/describe-windows.txt"
    "$linuxHost" describe "$linuxBundle" | grep -v '^Identifier:' >"$work/describe-linux.txt"
    diff -u "$work/describe-linux.txt" "$work/describe-windows.txt" || return 1
    grep -qx 'Programs:    10' "$work/describe-windows.txt"
    [ "$(grep -c ' default ' "$work/describe-windows.txt")" -eq 131 ]
    grep -Eq '^ +128  Env 8 Loop ' "$work/describe-windows.txt"
    grep -Eq '^ +129  Bypass ' "$work/describe-windows.txt"
}

# (XML text has CR LF line ends, and Windows' console adds a CR of its own: both go.)
# A state saved by the Linux module restores into the Windows one, whose save restores into the
# Linux one again: the same bytes and the same tree all the way, and the same as the Windows
# module makes of the same program and settings itself.
state_round_trip()
{
    local settings=(--program 3 --set amp_a=0.5 --set l2_size=333 --set rev_mix=0.4)
    (cd "$work" && "$linuxHost" state "$linuxBundle" "${settings[@]}" --out linux.state | tr -d '\r' >linux.xml)
    (cd "$work" && windowsHost state "$winBundle" --in linux.state --out windows.state | tr -d '\r' >windows.xml)
    (cd "$work" && "$linuxHost" state "$linuxBundle" --in windows.state --out back.state | tr -d '\r' >back.xml)
    (cd "$work" && windowsHostOnDisplay state "$winBundle" "${settings[@]}" | tr -d '\r' >windows-own.xml)
    cmp "$work/linux.state" "$work/windows.state"
    cmp "$work/linux.state" "$work/back.state"
    diff -u "$work/linux.xml" "$work/windows.xml"
    diff -u "$work/linux.xml" "$work/back.xml"
    diff -u "$work/linux.xml" "$work/windows-own.xml"
    grep -q 'amp_a" value="0.49' "$work/windows.xml"
}

# One note from a sample file on each platform, compared sample by sample.
note_as_on_linux()
{
    local format="$1"
    (cd "$work" && "$linuxHost" note "$linuxBundle" "linux-$format.f32" --sample "tone.$format")
    (cd "$work" && windowsHost note "$winBundle" "windows-$format.f32" --sample "tone.$format")
    (cd "$work" && "$linuxHost" compare "linux-$format.f32" "windows-$format.f32" --tolerance 1e-5)
}

# The unit tests of the kit (its fonts and pictures as Windows loads and draws them) and the
# engine, built for Windows, under Wine with a display.
unit_tests_under_wine()
{
    local status=0
    "$wineserver" -w
    (cd "$work" && xvfb-run -a -s "-screen 0 1600x1000x24" "$wine" "$win/tests/QuorvelTests.exe" \
        >unit.log 2>&1) || status=$?
    "$wineserver" -w
    tr -d '\r' <"$work/unit.log" | grep -E '^\[  (PASSED|FAILED)  \]|Failure$|^  |^Expected|Which is' | head -60 || true
    [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \]' "$work/unit.log" && ! grep -q '^\[  FAILED  \]' "$work/unit.log"
}

# The editor in a window of its own under Xvfb, drawn, then closed with the instance. While a
# note plays from a sample its live views (grains, voices, the morph path) keep changing the
# window, as on Linux; a window that stays as first painted shows an idle engine.
editor_opens_and_closes()
{
    "$wineserver" -w
    (cd "$work" && xvfb-run -a -s "-screen 0 1600x1000x24" \
        "$wine" "$winHost" screenshot "$winBundle" editor-windows.png --sample 1 tone.wav --notes 60 --seconds 1 \
        | tr -d '\r' | tee editor.log)
    "$wineserver" -w
    grep -q 'editor-windows.png: 1248 x 696$' "$work/editor.log"
    grep -Eq '^Live views: [1-9][0-9]* pixels changed' "$work/editor.log"
}

check "exports InitDll, ExitDll, GetPluginFactory and needs no MinGW DLL" exports_are_the_entry_points
check "the module ships without symbols or debug sections" module_is_stripped
check "identity and class IDs in COM byte order" identity_and_class_ids
check "129 parameters and ten programs, as on Linux" parameters_and_programs_as_on_linux
check "state from Linux restores on Windows and back" state_round_trip
(cd "$work" && for f in wav flac ogg; do "$linuxHost" tone "tone.$f" >/dev/null; done)
for format in wav flac ogg; do
    check "a note from a ${format^^} sample at the Linux level" note_as_on_linux "$format"
done
check "editor opened in a window, live while a note plays, and closed" editor_opens_and_closes
check "unit tests of the kit and the engine on Windows" unit_tests_under_wine

echo "Windows checks: $((SECONDS - checksStarted)) s; module: $winBundle"
echo "Windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
