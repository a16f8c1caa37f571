#!/bin/sh
# xvfb-run with its authority file in a file of our own.
#
# Left to itself xvfb-run keeps the authority file in a temporary folder it
# removes at exit; on a busy machine that removal can fail, and xvfb-run then
# exits 5 in place of the program's own status, so a test that checks the
# status (or a windowed journey) fails for nothing the game did. Given a file
# with -f it makes no folder; this script removes the file (and any lock files
# xauth left beside it) and exits with the program's status.
#
# Usage: xvfb.sh [xvfb-run options] program [arguments]
auth=$(mktemp "${TMPDIR:-/tmp}/arena-xauth.XXXXXX") || exit 1
status=0
xvfb-run -f "$auth" "$@" || status=$?
rm -f "$auth" "$auth-c" "$auth-l" "$auth-n" 2>/dev/null
exit $status
