#!/bin/sh
# Installs the Debian packages the build and the tests need, where any is missing, and the npm
# package the browser test drives chromium with. With SETUP_LOG set (as make sets it), what apt and
# npm print goes to that file and is shown only when they fail.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
log=${SETUP_LOG:-}
[ -z "$log" ] || { mkdir -p "$(dirname "$log")" && : >"$log"; }

# Runs a command, its output in the log if there is one; on its failure the log is shown.
logged() {
    [ -n "$log" ] || { "$@"; return; }
    "$@" >>"$log" 2>&1 || { status=$?; cat "$log" >&2; return "$status"; }
}

# libgeographiclib-dev:i386 is for the 32-bit Linux tests and benchmark; Debian's amd64 package
# conflicts with it, and nothing here needs that one. ffmpeg makes the preview's animation and
# python3-pil decodes it for its test; sox synthesises the cockpit module's sounds; valgrind counts
# the instructions of a panel update for the benchmark, which includes its callgrind.h. The live
# bench's web server is Boost.Beast on Boost.Asio, header-only from libboost-dev for both benches;
# its browser test runs Debian's chromium.
# The art draws with cairo through FreeType (libfreetype-dev) from the DejaVu Sans files of
# fonts-dejavu-core (regular, bold) and fonts-dejavu-extra (condensed), which it names by path.
# emscripten builds the renderer for the browser, its JavaScript optimizer with node-acorn.
# libqrencode-dev:i386 draws the live panel's address as a QR code for the 32-bit Linux bench (there
# is none for MinGW); python3-pyzbar reads it back in its test, which joins network namespaces by
# a veth pair with iproute2.
packages="cmake make g++ g++-multilib googletest libgtest-dev pkg-config libcairo2-dev libfreetype-dev
fonts-dejavu-core fonts-dejavu-extra libstb-dev
lib32z1-dev libz-mingw-w64-dev g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 libgeographiclib-dev:i386
ffmpeg python3 python3-pil sox valgrind
libboost-dev chromium emscripten node-acorn libqrencode-dev:i386 python3-pyzbar iproute2"
# Node.js may come from elsewhere than Debian (with its own npm): only a missing one is installed.
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || packages="$packages nodejs npm"

# playwright-core at the version its lock file pins, without a browser of its own: the last one
# that runs on Debian 12's Node.js 18.
browser_test() {
    dir="$root/tests/browser"
    want=$(sed -n 's/.*"playwright-core": "\(.*\)".*/\1/p' "$dir/package.json")
    have=$(sed -n 's/.*"version": "\(.*\)".*/\1/p' "$dir/node_modules/playwright-core/package.json" 2>/dev/null || true)
    [ "$want" = "$have" ] && return 0
    echo "setup: installing playwright-core $want for the browser test (npm ci in tests/browser)"
    # npm's cache in the build tree, so that a home folder it cannot write does not matter.
    (cd "$dir" && logged env PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm_config_cache="$root/build/npm-cache" \
        npm ci --no-audit --no-fund --loglevel=error) ||
        { echo "setup: npm ci in tests/browser failed (above)" >&2; exit 1; }
}

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: this is not a Debian machine (no dpkg-query or apt-get); the build needs these Debian" \
        "packages:" $packages >&2
    exit 1
fi

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
    esac
done
if [ -z "$missing" ]; then
    [ "${QUIET_STEPS:-}" = 1 ] || echo "setup: every Debian package the build needs is installed"
    browser_test
    exit 0
fi

# The 32-bit packages need Debian's i386 architecture added before the package lists are read.
add_i386=false
case "$missing" in
*:i386*) dpkg --print-foreign-architectures | grep -qx i386 || add_i386=true ;;
esac

command="apt-get update && apt-get install -y --no-install-recommends$missing"
$add_i386 && command="dpkg --add-architecture i386 && $command"
cannot() {
    echo "setup: these Debian packages are missing:$missing" >&2
    echo "setup: $1; as root, run" >&2
    echo "    $command" >&2
    echo "setup: then run make again" >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    cannot "installing them needs root, and this user is not root and has no sudo"
fi

echo "setup: installing$missing${as_root:+ (with sudo, which may ask for your password)}${log:+; what apt prints goes to $log}"
install() {
    { ! $add_i386 || logged $as_root dpkg --add-architecture i386; } &&
        logged $as_root apt-get update &&
        logged $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}
install || cannot "installing them failed (above)"
browser_test
