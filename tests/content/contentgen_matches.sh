#!/bin/sh
# The committed templates are exactly what tools/contentgen writes: the generator
# runs into a scratch folder and the two trees must not differ by a byte.
# Usage: contentgen_matches.sh SOURCE_DIR
set -eu
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$src/tools/contentgen/gen.py" --out "$out/templates" >"$out/gen.log" 2>&1 || {
    cat "$out/gen.log"; echo "FAIL: the generator stopped"; exit 1; }
if ! diff -rq "$src/content/templates" "$out/templates" >"$out/diff.txt"; then
    cat "$out/diff.txt"
    echo "FAIL: content/templates differs from what tools/contentgen/gen.py writes;"
    echo "      change the generator (or run it) and commit the generator and the JSON together"
    exit 1
fi
echo "ok: content/templates is what the generator writes"
