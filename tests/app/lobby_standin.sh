#!/bin/sh
# The lobby's start button starts a match through the game-start call and
# the match view; the pause view's "返回大厅" tears the match down and opens
# the lobby. Missing layouts of the stand-ins are one info line each, never an error.
set -eu
arena="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cat >"$data/journey.txt" <<'SCRIPT'
1 wait UIMainView 20
+10 tap UIMainView/MainCenter_2/GameStartBtn
+1 wait UIMatchView 20
+1 wait UIGameInView 20
+60 tap UIGameInView/GameInTop/pauseBtn
+1 wait UIPauseView 5
+30 tap UIPauseView/PauseCenter/HomeBtn
+1 wait UIMainView 5
+10 quit
SCRIPT
"$arena" --headless --seed 3 --input "$data/journey.txt" --frames 3000 --data-dir "$data" 2>"$data/stderr.txt"
log="$data/arena.log"
started=$(grep -n "匹配完成-->>>对局开始" "$log" | head -1 | cut -d: -f1)
cleared=$(grep -n "清理战场-->>>角色数 [1-9]" "$log" | tail -1 | cut -d: -f1)
home=$(grep -n "打开页面-->>>UIMainView" "$log" | tail -1 | cut -d: -f1)
[ -n "$started" ] || { echo "the start button started no match"; tail -30 "$log"; exit 1; }
[ -n "$cleared" ] && [ "$cleared" -gt "$started" ] || { echo "going home left the match standing"; tail -30 "$log"; exit 1; }
[ -n "$home" ] && [ "$home" -gt "$started" ] || { echo "the lobby did not open after the match"; exit 1; }
if grep -q " E UI包缺失" "$log"; then echo "a stand-in's missing layout was logged as an error"; exit 1; fi
echo "the lobby starts a match and the pause view leaves it"
