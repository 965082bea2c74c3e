#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: a machine that
# already has them only pays for one dpkg query.
#
#   tools/install-packages.sh            the Linux build and its tests
#   tools/install-packages.sh windows    also the MinGW-w64 cross-build and Wine to test it
set -euo pipefail

packages=(
    juce-modules-source pkg-config cmake ninja-build g++ binutils ccache mold
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libxcomposite-dev libxtst-dev
    fonts-dejavu-core fonts-droid-fallback
    libfontconfig-dev libfribidi-dev
    patch ardour
)

# mold links the Linux programs (cmake/BuildSpeed.cmake): the test programs with their debug
# information take GNU ld several times as long.
# libxtst-dev: the strict host tests click the editor through the X server (XTest).
# patch applies the project's mends to copies of two JUCE modules (cmake/PatchedJuce.cmake).
# ardour: Debian's Ardour 7.3, a real host the host-level tests drive headless (ardour7-lua).

# The system faces the editor tests draw names in that the embedded faces lack: DejaVu Sans for
# Greek, Cyrillic, Hebrew and Arabic, Droid Sans Fallback (1.8 MB, 7.3 MB installed) for Chinese,
# Japanese and Korean. JUCE 7 on Linux scans only .ttf, .otf, .pfb and .pcf files, so the .ttc
# collections of fonts-noto-cjk (57 MB) would not be found.
# fontconfig tells which installed family has a character, so that finding a face for a name does
# not open every family; GNU FriBidi puts right-to-left names in the order they show.

# The Windows module: the posix thread model (JUCE needs std::thread and std::mutex), zlib for
# MinGW, dpkg-dev to unpack the codec sources (tools/build-windows-deps.sh), Wine to run the tests.
windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-tools libz-mingw-w64-dev dpkg-dev wine64
)

if [ "${1:-}" = windows ]; then
    packages+=("${windows_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    # Another apt or dpkg (a fresh machine's own updates, say) may hold the package lock: wait
    # for it rather than fail at once. Debian 12's apt-get update does not wait for the package
    # lists' lock, which another update holds, so that one is tried again while it is busy.
    lock_wait=(-o DPkg::Lock::Timeout=600)
    update_log="$(mktemp)"
    deadline=$((SECONDS + 600))
    until $sudo_cmd env LC_ALL=C apt-get "${lock_wait[@]}" update -qq 2>"$update_log"; do
        if ! grep -q 'Could not get lock' "$update_log" || [ $SECONDS -ge $deadline ]; then
            cat "$update_log" >&2
            rm -f "$update_log"
            exit 1
        fi
        echo "Waiting for another apt-get update to finish"
        sleep 5
    done
    cat "$update_log" >&2
    rm -f "$update_log"
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${lock_wait[@]}" install -y --no-install-recommends "${missing[@]}"
fi
