#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: a machine that
# already has them only pays for one dpkg query.
set -euo pipefail

packages=(
    juce-modules-source pkg-config cmake ninja-build g++ binutils ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libxcomposite-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
