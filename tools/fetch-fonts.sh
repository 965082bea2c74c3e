#!/usr/bin/env bash
# Re-derives every embedded font from its package and checks it against the manifest
# (src/resources/fonts/MANIFEST.txt: file, package, version, file inside the package, sha256).
# A file listed on several lines is merged from those parts in that order (tools/merge-fonts.py,
# run with the pinned fontTools below); a file listed once is the package's file as it is.
#   tools/fetch-fonts.sh           check: fetch the packages and compare with the committed files
#   tools/fetch-fonts.sh --write   also write the derived files over the committed ones
# Needs npm (the npm registry), apt-get (Debian's archive) and python3; installs nothing on the system.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
fonts="$root/src/resources/fonts"
manifest="$fonts/MANIFEST.txt"
write=0
[[ "${1:-}" == "--write" ]] && write=1

# The merge's output depends on the fontTools version: pinned, and unpacked rather than installed.
fonttools_package="deb:python3-fonttools"
fonttools_version="4.38.0-1+deb12u1"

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
files=()
declare -A parts=()

while read -r file source version inner sha; do
    [[ -z "$file" || "$file" == \#* ]] && continue
    fetched="$(unpacked_dir "$source" "$version")/$inner"
    got="$(sha256sum "$fetched" | cut -d' ' -f1)"
    if [[ "$got" != "$sha" ]]; then
        echo "MISMATCH $file: $source $version $inner has $got, manifest says $sha"; status=1; continue
    fi
    [[ -z "${parts[$file]+set}" ]] && files+=("$file")
    parts[$file]+="$fetched"$'\n'
done < "$manifest"

for file in "${files[@]}"; do
    mapfile -t inputs < <(printf '%s' "${parts[$file]}")
    derived="$work/derived-$file"
    if [[ ${#inputs[@]} == 1 ]]; then
        cp "${inputs[0]}" "$derived"
    else
        fonttools="$(unpacked_dir "$fonttools_package" "$fonttools_version")/usr/lib/python3/dist-packages"
        PYTHONPATH="$fonttools" python3 "$root/tools/merge-fonts.py" "$derived" "${inputs[@]}"
    fi
    got="$(sha256sum "$derived" | cut -d' ' -f1)"
    committed="$(sha256sum "$fonts/$file" 2>/dev/null | cut -d' ' -f1 || true)"
    if [[ $write == 1 ]]; then
        cp "$derived" "$fonts/$file"; echo "wrote    $file"
    elif [[ "$committed" != "$got" ]]; then
        echo "DIFFERS  $file: the committed file is not what its parts give"; status=1
    else
        echo "ok       $file"
    fi
done
exit $status
