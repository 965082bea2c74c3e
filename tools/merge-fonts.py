#!/usr/bin/env python3
"""Merges one weight's per-script subsets into one face, written as WOFF 1.0.

    merge-fonts.py OUT.woff FIRST.woff MORE.woff...

The font packages ship each weight split by script (latin, latin-ext, ...), with overlapping
characters. Each later part keeps only the characters the earlier parts lack, so the merged face
maps every character once and carries no duplicate glyphs for them; the first part gives the
names, metrics and dates. The output is byte-for-byte repeatable, so
tools/fetch-fonts.sh can compare it with the committed file. Needs fontTools (Debian's
python3-fonttools, which fetch-fonts.sh unpacks without installing).
"""

import io
import sys

from fontTools import subset
from fontTools.merge import Merger
from fontTools.ttLib import TTFont


def subset_options():
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.glyph_names = True
    options.notdef_outline = True
    options.hinting = True
    options.recalc_timestamp = False
    return options


def main(out_path, part_paths):
    covered = set()
    parts = []
    stamps = None

    for path in part_paths:
        font = TTFont(path, recalcTimestamp=False)
        font.flavor = None
        characters = set(font.getBestCmap().keys())

        if stamps is None:
            stamps = (font["head"].created, font["head"].modified)

        subsetter = subset.Subsetter(subset_options())
        subsetter.populate(unicodes=characters - covered)
        subsetter.subset(font)
        covered |= characters

        sfnt = io.BytesIO()
        font.save(sfnt)
        sfnt.seek(0)
        parts.append(sfnt)

    # The merger stamps the face with the current time; keep the first part's dates instead.
    merged = Merger().merge(parts)
    merged["head"].created, merged["head"].modified = stamps
    merged.recalcTimestamp = False
    merged.flavor = "woff"
    merged.save(out_path, reorderTables=True)

    missing = covered - set(merged.getBestCmap().keys())
    if missing:
        sys.exit("%s lost %d characters in the merge" % (out_path, len(missing)))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
