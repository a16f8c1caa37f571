#!/bin/sh
# Runs every benchmark of a release tree (make bench) and fails when one fails.
# The window benchmark (BM_WindowFrame in bench_render_submit) draws real frames
# and needs a display: without one it is left out, with a line saying so
# (`xvfb-run -a make bench` runs it on software GL).
# Usage: run_all.sh [BENCH_DIR]   (default build/release/tools/bench)
set -u
dir=${1:-build/release/tools/bench}
status=0
found=0
for b in "$dir"/bench_*; do
    [ -x "$b" ] || continue
    found=1
    echo "== $b"
    if [ "$(basename "$b")" = bench_render_submit ] && [ -z "${DISPLAY:-}" ]; then
        echo "== skipped BM_WindowFrame: no display (run \`xvfb-run -a make bench\` to include it)"
        "$b" --benchmark_filter=-BM_WindowFrame || { echo "== FAILED: $b"; status=1; }
    else
        "$b" || { echo "== FAILED: $b"; status=1; }
    fi
done
[ "$found" -eq 1 ] || { echo "no benchmarks in $dir (cmake --build --preset release --target benchmarks)"; exit 1; }
exit $status
