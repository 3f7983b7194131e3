#!/bin/sh
# Installs the Debian packages the build and the tests need, where any is missing.
set -eu

# libgeographiclib-dev:i386 is for the 32-bit Linux tests and benchmark; Debian's amd64 package
# conflicts with it, and nothing here needs that one.
packages="cmake make g++ g++-multilib googletest libgtest-dev pkg-config libcairo2-dev fonts-dejavu-core libstb-dev
lib32z1-dev libz-mingw-w64-dev g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 libgeographiclib-dev:i386 ffmpeg sox"

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
    esac
done
[ -z "$missing" ] && exit 0

echo "setup: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "setup: missing packages:$missing; run make as root or install sudo" >&2
    exit 1
fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $as_root dpkg --add-architecture i386
fi
$as_root apt-get update
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing
