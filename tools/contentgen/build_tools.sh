#!/bin/sh
# Builds the content author's preview and check tools against a build tree:
#   tools/contentgen/build_tools.sh [BUILD_DIR] [OUT_DIR]
# (the build tree needs arena_platform, arena_anim, arena_physics, arena_render).
set -e
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
B=${1:-$ROOT/build/content}
OUT=${2:-$B/contentgen}
mkdir -p "$OUT"
ninja -C "$B" -j2 arena_platform arena_anim arena_physics arena_render >/dev/null
LIBS="$B/src/platform/anim/libarena_anim.a $B/src/platform/physics/libarena_physics.a \
      $B/src/platform/render/libarena_render.a $B/src/platform/libarena_platform.a"
DEPS=$(pkg-config --libs bullet sdl2 epoxy freetype2 stb)
FLAGS="-std=c++20 -O1 -g -DGLM_FORCE_XYZW_ONLY -DGLM_ENABLE_EXPERIMENTAL -I$ROOT/src -I$ROOT $(pkg-config --cflags bullet)"
g++ $FLAGS "$ROOT/tools/contentgen/preview.cpp" -o "$OUT/preview" $LIBS $DEPS -lsqlite3 -lpthread
g++ $FLAGS -DCHECK_WITH_RENDER "$ROOT/tools/contentgen/check_templates.cpp" -o "$OUT/check_templates" $LIBS $DEPS -lsqlite3 -lpthread
echo "built $OUT/preview $OUT/check_templates"
