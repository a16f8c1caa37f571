#!/bin/sh
# The game folders depend one way: each may include only the folders below it
# (and platform/). Start-up, which knows every folder, lives at the top, in
# app/. The backend (server/srv) may include only its own files, platform/
# and schema/ (what the game and the backend agree on).
# Prints every include that breaks the order.
src="$1/src"
rank() {
    case "$1" in
        platform) echo 0 ;; schema) echo 1 ;; frame) echo 2 ;; data) echo 3 ;; net) echo 4 ;; battle) echo 5 ;;
        heroes | ui) echo 6 ;; store) echo 7 ;; app | sim) echo 8 ;; srv) echo 0 ;; *) echo 99 ;;
    esac
}
bad=0
for dir in schema frame data net battle heroes ui store; do
    here=$(rank "$dir")
    for f in $(find "$src/$dir" -name '*.h' -o -name '*.cpp'); do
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
if [ -d "$1/server/srv" ]; then
    for f in $(find "$1/server/srv" -name '*.h' -o -name '*.cpp'); do
        for inc in $(sed -n 's/^#include "\([a-z]*\)\/.*/\1/p' "$f" | sort -u); do
            case "$inc" in
                srv | platform | schema) ;;
                *)
                    echo "${f#"$1"/}: includes $inc/ (the backend takes only platform/ and schema/)"
                    bad=1
                    ;;
            esac
        done
    done
fi
[ "$bad" -eq 0 ] && echo "dependencies run one way"
exit "$bad"
