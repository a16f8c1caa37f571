#!/bin/sh
# Adds the arm64 architecture to dpkg (once) and installs the cross build's
# packages listed in debian-packages-arm64.txt.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "deps: not root. Run as root: dpkg --add-architecture arm64, then make deps-arm64" >&2
        exit 1
    fi
    dpkg --add-architecture arm64
    # the new architecture's package lists must be fetched before anything is missing-checked
    apt-get update
fi
exec "$here/install.sh" "$here/debian-packages-arm64.txt"
