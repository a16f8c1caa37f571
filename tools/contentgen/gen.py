#!/usr/bin/env python3
"""Writes every template of content/templates/ from the descriptions in this
folder. Run it after changing a description; the JSON it writes is committed.

    python3 tools/contentgen/gen.py               # rewrites content/templates/ and content/animations/
    python3 tools/contentgen/gen.py --out DIR     # writes DIR/templates/ and DIR/animations/ instead

`--out` leaves the repository alone; the test `contentgen_matches_tree` uses it to
check that the committed files are exactly what the generator writes.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import lib  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description="Writes the game's templates.")
    ap.add_argument("--out", help="a content folder to write templates/ and animations/ into instead of content/")
    args = ap.parse_args()
    if args.out:
        # Every module reads lib.CONTENT and lib.TEMPLATES when it is imported, so set them first.
        lib.CONTENT = os.path.abspath(args.out)
        lib.TEMPLATES = os.path.join(lib.CONTENT, "templates")
    import heroes
    lib.clean()
    heroes.write_heroes()
    for mod in ("fx", "props", "prefabs", "maps"):
        try:
            m = __import__(mod)
        except ModuleNotFoundError:
            continue
        m.write_all()
    by_folder = {}
    for name, folder in lib.written().items():
        by_folder.setdefault(folder, []).append(name)
    for folder in sorted(by_folder):
        print(f"{folder}: {len(by_folder[folder])}")
    import verify
    problems = verify.verify()
    for p in problems:
        print("PROBLEM:", p)
    if problems:
        raise SystemExit(1)
    print("content ok")


if __name__ == "__main__":
    main()
