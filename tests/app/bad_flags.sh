#!/bin/sh
# Unknown flags and bad values print the usage and exit 2.
arena="$1"
for args in "--bogus" "--frames" "--frames x" "--log-level loud"; do
    # shellcheck disable=SC2086
    "$arena" $args >/dev/null 2>"${TMPDIR:-/tmp}/arena-flags.txt"
    code=$?
    if [ "$code" -ne 2 ]; then echo "arena $args exited $code, wanted 2"; exit 1; fi
    grep -q "usage: arena" "${TMPDIR:-/tmp}/arena-flags.txt" || { echo "no usage for: $args"; exit 1; }
done
echo "bad flags refused"
