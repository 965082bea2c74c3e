#!/usr/bin/env bash
# Re-derives every embedded font from its package and checks it against the manifest
# (src/resources/fonts/MANIFEST.txt: file, package, version, file inside the package, sha256).
#   tools/fetch-fonts.sh           check: fetch the packages and compare with the committed files
#   tools/fetch-fonts.sh --write   also copy the fetched files over the committed ones
# Needs npm (the npm registry) and apt-get (Debian's archive); installs nothing on the system.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
fonts="$root/src/resources/fonts"
manifest="$fonts/MANIFEST.txt"
write=0
[[ "${1:-}" == "--write" ]] && write=1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

unpacked_dir() {   # source version -> folder holding the package's files
    local source="$1" version="$2" dir
    dir="$work/$(echo "$source-$version" | tr '/:@+' '____')"
    if [[ ! -d "$dir" ]]; then
        mkdir -p "$dir"
        case "$source" in
            npm:*)
                (cd "$dir" && npm pack --silent "${source#npm:}@$version" >/dev/null && tar xzf ./*.tgz)
                mv "$dir/package" "$dir/root" ;;
            deb:*)
                (cd "$dir" && apt-get download -q "${source#deb:}=$version" >/dev/null 2>&1 \
                    || { echo "apt-get download ${source#deb:}=$version failed (run apt-get update?)" >&2; exit 1; })
                dpkg-deb -x "$dir"/*.deb "$dir/root" ;;
            *) echo "unknown source $source" >&2; exit 1 ;;
        esac
    fi
    echo "$dir/root"
}

status=0
while read -r file source version inner sha; do
    [[ -z "$file" || "$file" == \#* ]] && continue
    fetched="$(unpacked_dir "$source" "$version")/$inner"
    got="$(sha256sum "$fetched" | cut -d' ' -f1)"
    committed="$(sha256sum "$fonts/$file" 2>/dev/null | cut -d' ' -f1 || true)"
    if [[ "$got" != "$sha" ]]; then
        echo "MISMATCH $file: $source $version $inner has $got, manifest says $sha"; status=1; continue
    fi
    if [[ $write == 1 ]]; then
        cp "$fetched" "$fonts/$file"; echo "wrote    $file"
    elif [[ "$committed" != "$sha" ]]; then
        echo "DIFFERS  $file: the committed file does not match the manifest"; status=1
    else
        echo "ok       $file"
    fi
done < "$manifest"
exit $status
