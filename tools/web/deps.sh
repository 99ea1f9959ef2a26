#!/usr/bin/env bash
# Builds the native libraries of the browser build with Emscripten from Debian's source packages, the
# same versions as the desktop's -dev packages, into a folder outside the clone keyed by the versions,
# the compiler and the flags. Prints that folder. A second run with the same key does nothing.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
JOBS="${ZD_JOBS:-$(nproc)}"
CACHE_ROOT="${ZD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zd-web}"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

log() { echo "zd web deps: $*" >&2; }

# Source package -> the desktop package whose version the browser build must match.
declare -A DESKTOP=([zlib]=zlib1g-dev [bullet]=libbullet-dev [sqlite3]=libsqlite3-dev [freetype]=libfreetype-dev)
PKGS=(zlib bullet sqlite3 freetype)
CFLAGS_WEB="-O2"
CXXFLAGS_WEB="-O2 -fexceptions"

declare -A VERSION
for p in "${PKGS[@]}"; do
  v="$(dpkg-query -W -f='${source:Version}' "${DESKTOP[$p]}" 2>/dev/null || true)"
  if [ -z "$v" ]; then log "${DESKTOP[$p]} is not installed (run zd setup)"; exit 1; fi
  VERSION[$p]="$v"
done

key_text="$(emcc --version | head -1)
$CFLAGS_WEB | $CXXFLAGS_WEB
$(for p in "${PKGS[@]}"; do echo "$p=${VERSION[$p]}"; done)
$(dpkg-query -W -f='${Version}' nlohmann-json3-dev libtinygltf-dev libstb-dev)
$(cat "$HERE/deps.sh" "$HERE/../debsrc.sh" "$HERE/deps/CMakeLists.txt" "$HERE/deps/HeaderOnly.cpp")"
KEY="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
PREFIX="$CACHE_ROOT/deps-$KEY"
if [ -f "$PREFIX/.complete" ]; then echo "$PREFIX"; exit 0; fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# shellcheck source=../debsrc.sh
source "$HERE/../debsrc.sh"

ensure_deb_src
declare -A SRC
for p in "${PKGS[@]}"; do SRC[$p]="$(fetch_source "$p" "${VERSION[$p]}" "$CACHE_ROOT/src")"; done

rm -rf "$PREFIX" && mkdir -p "$PREFIX/include/stb"
# Header-only libraries come from their Debian packages; copied so the browser build sees no other
# host header.
cp -r /usr/include/nlohmann "$PREFIX/include/"
cp /usr/include/tiny_gltf.h "$PREFIX/include/"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_vorbis.h "$PREFIX/include/stb/"

# SQLite's amalgamation is generated from its source tree by host tools.
SQLITE_BUILD="${SRC[sqlite3]}/zd-amalgamation"
if [ ! -f "$SQLITE_BUILD/sqlite3.c" ]; then
  log "generating the SQLite amalgamation"
  mkdir -p "$SQLITE_BUILD"
  (cd "$SQLITE_BUILD" && "${SRC[sqlite3]}/configure" --disable-tcl >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null)
fi

WORK="$CACHE_ROOT/work-$KEY"
rm -rf "$WORK"
log "building zlib, Bullet, SQLite and the header-only libraries"
emcmake cmake -S "$HERE/deps" -B "$WORK/libs" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DCMAKE_CXX_FLAGS="$CXXFLAGS_WEB" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DZLIB_SRC="${SRC[zlib]}" -DBULLET_SRC="${SRC[bullet]}" -DSQLITE_AMALGAMATION="$SQLITE_BUILD" \
  -DHEADERS_DIR="$PREFIX/include" >/dev/null
cmake --build "$WORK/libs" -j "$JOBS" >&2
cmake --install "$WORK/libs" >/dev/null

log "building FreeType (on that zlib)"
emcmake cmake -S "${SRC[freetype]}" -B "$WORK/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON >/dev/null
cmake --build "$WORK/freetype" -j "$JOBS" >&2
cmake --install "$WORK/freetype" >/dev/null

rm -rf "$WORK"
printf '%s\n' "$key_text" > "$PREFIX/KEY.txt"
touch "$PREFIX/.complete"
echo "$PREFIX"
