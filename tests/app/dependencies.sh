#!/bin/sh
# The game folders depend one way: each may include only the folders below it
# (and platform/). The boot object, src/frame/GameManager.cpp, is the one file
# allowed to reach upward. Prints every include that breaks the order.
src="$1/src"
rank() {
    case "$1" in
        platform) echo 0 ;; frame) echo 1 ;; data) echo 2 ;; net) echo 3 ;; battle) echo 4 ;;
        heroes | ui) echo 5 ;; store) echo 6 ;; app | sim) echo 7 ;; srv) echo 0 ;; *) echo 99 ;;
    esac
}
bad=0
for dir in frame data net battle heroes ui store; do
    here=$(rank "$dir")
    for f in $(find "$src/$dir" -name '*.h' -o -name '*.cpp'); do
        [ "$f" = "$src/frame/GameManager.cpp" ] && continue
        for inc in $(sed -n 's/^#include "\([a-z]*\)\/.*/\1/p' "$f" | sort -u); do
            [ "$inc" = "$dir" ] && continue
            there=$(rank "$inc")
            if [ "$there" -ge "$here" ]; then
                echo "${f#"$1"/}: includes $inc/ (not below $dir/)"
                bad=1
            fi
        done
    done
done
[ "$bad" -eq 0 ] && echo "dependencies run one way"
exit "$bad"
