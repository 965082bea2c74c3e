#!/usr/bin/env bash
# Builds the instrument (Release), installs Brisklane Quorvel.vst3 into ~/.vst3 and shows
# what a host sees when it loads the installed module.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-packages.sh"

build="${BUILD_DIR:-$root/build/release}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF
cmake --build "$build" --target Quorvel_VST3 quorvel-host

bundle="$build/Quorvel_artefacts/Release/VST3/Brisklane Quorvel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Brisklane Quorvel.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Brisklane Quorvel.vst3"
"$build/quorvel-host" describe "$HOME/.vst3/Brisklane Quorvel.vst3"
