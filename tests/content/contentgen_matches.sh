#!/bin/sh
# The committed templates and animation controllers are exactly what
# tools/contentgen writes: the generator runs into a scratch content folder
# (the repository stays untouched, other tests read it meanwhile) and the trees
# must not differ by a byte.
# Usage: contentgen_matches.sh SOURCE_DIR
set -eu
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$src/tools/contentgen/gen.py" --out "$out/content" >"$out/gen.log" 2>&1 || {
    cat "$out/gen.log"; echo "FAIL: the generator stopped"; exit 1; }
status=0
for tree in templates animations; do
    diff -rq "$src/content/$tree" "$out/content/$tree" >>"$out/diff.txt" || status=1
done
if [ "$status" -ne 0 ]; then
    cat "$out/diff.txt"
    echo "FAIL: content/ differs from what tools/contentgen/gen.py writes;"
    echo "      change the generator (or run it) and commit the generator and the JSON together"
    exit 1
fi
echo "ok: content/templates and content/animations are what the generator writes"
