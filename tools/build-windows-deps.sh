#!/usr/bin/env bash
# Cross-builds the libraries Debian's JUCE leaves to the system (libpng, libjpeg, FLAC, Ogg,
# Vorbis), and GNU FriBidi for the kit's right-to-left names, for 64-bit Windows, from Debian's own
# source packages, into one static prefix that the Windows build links. zlib comes ready-built
# from libz-mingw-w64-dev.
#
# The prefix is cached outside the clone, keyed by the offered source versions, this script and
# the toolchain file: a second run only checks the key, a fresh machine builds it all (about a
# minute on two cores). The prefix's path is the last line printed.
#
#   tools/build-windows-deps.sh            (QUORVEL_DEPS_CACHE overrides ~/.cache/quorvel)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-packages.sh" windows >&2

toolchain="$root/cmake/mingw-w64-x86_64.cmake"
sources=(libogg libvorbis flac libpng1.6 libjpeg-turbo fribidi)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

# Source versions on offer, newest first (empty until a deb-src entry is known to apt).
offered_versions()
{
    apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r --version-sort
}

# apt-get source needs deb-src entries: the same archives and suites as the deb entries, in a
# file of our own so the system's lists stay as they are.
ensure_deb_src()
{
    [ -n "$(offered_versions libogg)" ] && return 0

    local list=/etc/apt/sources.list.d/quorvel-deb-src.list
    {
        echo "# Source packages of the Debian archives above, for tools/build-windows-deps.sh"
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -e "$f" ] || continue
            awk 'BEGIN { RS = ""; FS = "\n" }
            {
                types = uris = suites = comps = signed = ""
                for (i = 1; i <= NF; i++)
                {
                    if ($i ~ /^#/) continue
                    key = $i; sub(/:.*/, "", key)
                    value = $i; sub(/^[^:]*:[ \t]*/, "", value)
                    if (key == "Types") types = value
                    else if (key == "URIs") uris = value
                    else if (key == "Suites") suites = value
                    else if (key == "Components") comps = value
                    else if (key == "Signed-By") signed = value
                    else if (key == "Enabled" && value == "no") types = ""
                }
                if (types ~ /(^| )deb( |$)/ && uris ~ /debian/)
                {
                    n = split (uris, u, " "); m = split (suites, s, " ")
                    for (a = 1; a <= n; a++)
                        for (b = 1; b <= m; b++)
                            printf "deb-src %s%s %s %s\n", (signed != "" ? "[signed-by=" signed "] " : ""), u[a], s[b], comps
                }
            }' "$f"
        done
        if [ -f /etc/apt/sources.list ]; then
            grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep debian | sed 's/^deb/deb-src/' || true
        fi
    } | $sudo_cmd tee "$list" >/dev/null

    echo "Added $list; updating the package lists" >&2
    $sudo_cmd apt-get update -qq >&2
    if [ -z "$(offered_versions libogg)" ]; then
        echo "No source packages offered after adding $list" >&2
        exit 1
    fi
}

ensure_deb_src

key_input="$(
    for s in "${sources[@]}"; do echo "$s $(offered_versions "$s" | tr '\n' ' ')"; done
    cat "$0" "$toolchain"
    x86_64-w64-mingw32-gcc-posix --version | head -1
    dpkg-query -W -f='${Version}\n' libz-mingw-w64-dev
)"
key="$(printf '%s' "$key_input" | sha256sum | cut -c1-16)"
cache="${QUORVEL_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel}"
prefix="$cache/mingw-deps-$key"

mkdir -p "$cache"
exec 9>"$cache/mingw-deps.lock"
flock 9

if [ -f "$prefix/.complete" ]; then
    touch "$prefix/.complete"
    echo "Windows libraries: cached in $prefix" >&2
    echo "$prefix"
    exit 0
fi

work="$(mktemp -d "$cache/build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Installed where it stays (the libraries' CMake files name their prefix); an unfinished one has
# no .complete and is built again from scratch.
staging="$prefix"
rm -rf "$staging"
started=$SECONDS
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# Fetches the newest source version that the archive actually serves (a mirror may list a
# version it no longer has) and unpacks it with Debian's patches applied.
fetch()
{
    local name="$1" version
    mkdir -p "$work/src/$name"
    for version in $(offered_versions "$name"); do
        if (cd "$work/src/$name" && apt-get source -q "$name=$version" >"$work/src/$name.log" 2>&1); then
            echo "$name $version" >>"$staging/SOURCES"
            find "$work/src/$name" -mindepth 1 -maxdepth 1 -type d
            return 0
        fi
        echo "  $name $version could not be fetched, trying an older one" >&2
    done
    echo "No source of $name could be fetched:" >&2
    cat "$work/src/$name.log" >&2
    return 1
}

build()
{
    local name="$1"; shift
    local dir
    dir="$(fetch "$name")"
    built_source="$dir"
    echo "  building $name ($(tail -1 "$staging/SOURCES" | cut -d' ' -f2))" >&2
    # pkg-config and find_package see only this prefix and the MinGW sysroot, never the
    # build machine's own libraries.
    PKG_CONFIG_LIBDIR="$staging/lib/pkgconfig" PKG_CONFIG_PATH="" \
    cmake -S "$dir" -B "$work/build/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQUORVEL_MINGW_PREFIX="$staging" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$staging" \
        -DCMAKE_PREFIX_PATH="$staging" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
        "$@" >"$work/build-$name.log" 2>&1 \
    && cmake --build "$work/build/$name" -j "$jobs" >>"$work/build-$name.log" 2>&1 \
    && cmake --install "$work/build/$name" >>"$work/build-$name.log" 2>&1 \
    || { echo "Building $name failed:" >&2; tail -40 "$work/build-$name.log" >&2; return 1; }
}

# The same for a library Debian builds with autotools: only its library and headers (lib/).
build_autotools()
{
    local name="$1"; shift
    local dir
    dir="$(fetch "$name")"
    echo "  building $name ($(tail -1 "$staging/SOURCES" | cut -d' ' -f2))" >&2
    mkdir -p "$work/build/$name"
    ( cd "$work/build/$name" \
      && "$dir/configure" --host=x86_64-w64-mingw32 --prefix="$staging" --enable-static --disable-shared \
             CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-gcc-ar-posix \
             RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix "$@" \
      && make -C lib -j "$jobs" && make -C lib install ) >"$work/build-$name.log" 2>&1 \
    || { echo "Building $name failed:" >&2; tail -40 "$work/build-$name.log" >&2; return 1; }
}

mkdir -p "$staging"
echo "Cross-building the Windows libraries into $prefix" >&2
build libogg -DINSTALL_DOCS=OFF
build libvorbis
# Only libFLAC's native streams are used; no stack protector, which would need libssp at link.
build flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_FORTIFY_SOURCE=OFF -DWITH_STACK_PROTECTOR=OFF
build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
# Decoding a few pictures does not need the SIMD paths (they would need nasm).
build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF
# JUCE reads libjpeg's internal header too, which Debian's -dev package installs as well.
cp "$built_source/jpegint.h" "$prefix/include/"
# JUCE includes jpeglib.h inside a namespace of its own, after windows.h, and takes "boolean" from
# that namespace: declare it there even when rpcndr.h declared the same type globally.
sed -i 's|^#ifndef __RPCNDR_H__ .*|#if 1 /* also after rpcndr.h: the same type, possibly in another namespace */|' \
    "$prefix/include/jconfig.h"
grep -q '^#if 1 /\* also after rpcndr.h' "$prefix/include/jconfig.h"
# Its Unicode tables come generated with the source, so nothing is built to run on this machine.
build_autotools fribidi

touch "$prefix/.complete"
# Other keys may belong to other checkouts: only those unused for a month go.
find "$cache" -mindepth 2 -maxdepth 2 -path "$cache/mingw-deps-*/.complete" -mtime +30 \
    -exec sh -c 'rm -rf "$(dirname "$1")"' _ {} \;
echo "Windows libraries built in $((SECONDS - started)) s" >&2
echo "$prefix"
