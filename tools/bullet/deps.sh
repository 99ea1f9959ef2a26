#!/usr/bin/env bash
# Builds the desktop's Bullet with threading (BT_THREADSAFE=1) from Debian's source package of the
# installed libbullet-dev, once, into a folder outside the clone keyed by the version, the compiler and
# the flags; prints that folder. A second run with the same key does nothing. Debian's own build leaves
# threading out, so its multi-threaded world would step on one core.
# Usage: deps.sh C++-COMPILER [COMPILER-LAUNCHER]
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CXX="${1:-c++}"
LAUNCHER="${2:-}"
JOBS="${ZD_JOBS:-$(nproc)}"
CACHE_ROOT="${ZD_BULLET_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zd-bullet}"
# Debian's float build: single precision, -O2, NDEBUG (its RelWithDebInfo, less the debug info).
CXXFLAGS_BT="-O2 -DNDEBUG -fPIC -DBT_THREADSAFE=1"

log() { echo "zd bullet: $*" >&2; }

VERSION="$(dpkg-query -W -f='${source:Version}' libbullet-dev 2>/dev/null || true)"
if [ -z "$VERSION" ]; then log "libbullet-dev is not installed (run zd setup)"; exit 1; fi

key_text="$("$CXX" --version | head -1)
$CXXFLAGS_BT
bullet=$VERSION
$(cat "$HERE/deps.sh" "$HERE/CMakeLists.txt")"
KEY="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
PREFIX="$CACHE_ROOT/bullet-$KEY"
if [ -f "$PREFIX/.complete" ]; then echo "$PREFIX"; exit 0; fi
# Builds configuring at the same time wait for the first one's.
mkdir -p "$CACHE_ROOT"
exec 9>"$CACHE_ROOT/lock"
flock 9
if [ -f "$PREFIX/.complete" ]; then echo "$PREFIX"; exit 0; fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# shellcheck source=../debsrc.sh
source "$HERE/../debsrc.sh"

if ! command -v dpkg-source >/dev/null; then
  log "installing dpkg-dev (apt-get source unpacks with it)"
  $SUDO apt-get install -y -qq --no-install-recommends dpkg-dev >&2
fi
ensure_deb_src
SRC="$(fetch_source bullet "$VERSION" "$CACHE_ROOT/src")"

WORK="$CACHE_ROOT/work-$KEY"
rm -rf "$WORK" "$PREFIX"
log "building Bullet $VERSION with threading into $PREFIX"
launcher=()
if [ -n "$LAUNCHER" ]; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$LAUNCHER"); fi
cmake -S "$HERE" -B "$WORK" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER="$CXX" "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS_BT" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBULLET_SRC="$SRC" >&2
cmake --build "$WORK" -j "$JOBS" >&2
cmake --install "$WORK" >/dev/null
rm -rf "$WORK"
printf '%s\n' "$key_text" > "$PREFIX/KEY.txt"
touch "$PREFIX/.complete"
echo "$PREFIX"
