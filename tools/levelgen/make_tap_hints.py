#!/usr/bin/env python3
"""Writes the guide hand's lines (content/UI/TapGuide.json, the `lines` of its TapGuide) from
the stored win lines of the first levels, so that the game never reads Solutions/ itself.

    tools/levelgen/make_tap_hints.py            # levels 0, 1 and 2
    tools/levelgen/make_tap_hints.py 0 1 2 3    # these levels

Run it again whenever one of those win lines changes; a content test compares the two.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
GUIDE = os.path.join(ROOT, "UI", "TapGuide.json")


def win_taps(level):
    with open(os.path.join(ROOT, "Solutions", "%d.json" % level)) as f:
        return [step["tap"] for step in json.load(f)["win"]]


def main(levels):
    with open(GUIDE) as f:
        guide = json.load(f)
    component = next(c for c in guide["components"] if c["type"] == "TapGuide")
    component["lines"] = [{"level": level, "taps": win_taps(level)} for level in levels]
    with open(GUIDE, "w") as f:
        json.dump(guide, f, indent=2, ensure_ascii=False)
        f.write("\n")
    print("wrote", len(levels), "lines to", os.path.relpath(GUIDE))


if __name__ == "__main__":
    main([int(a) for a in sys.argv[1:]] or [0, 1, 2])
