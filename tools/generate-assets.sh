#!/usr/bin/env bash
# Rebuilds the asset generator and redraws the committed pictures in src/resources/pictures.
# A preview of the backdrop as PNG lands in build/asset-generator/preview.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root/tools/asset-generator" -B "$root/build/asset-generator" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/asset-generator" --target quorvel-asset-generator
"$root/build/asset-generator/quorvel-asset-generator" "$root/src/resources/pictures" \
    --preview "$root/build/asset-generator/preview"
