# Shared by the scripts that build libraries from Debian's source packages (sourced, not run).
# The caller sets SUDO ("" or "sudo") and defines log().

# apt-get source needs deb-src entries for the configured mirror; add them beside the deb ones.
ensure_deb_src() {
  if apt-cache showsrc bullet 2>/dev/null | grep -q '^Package: bullet'; then return 0; fi
  log "apt-get source needs deb-src entries and this system has none: adding, as the deb-src twins of"
  log "the configured mirrors, /etc/apt/sources.list.d/zd-deb-src.sources (and zd-deb-src.list beside it"
  log "where /etc/apt/sources.list is used), then apt-get update. Delete those files to undo."
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    case "$f" in *zd-deb-src.sources) continue ;; esac
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f"
    echo
  done | $SUDO tee /etc/apt/sources.list.d/zd-deb-src.sources >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/zd-deb-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
}

# fetch_source PKG VERSION ROOT: unpacks source package PKG at VERSION under ROOT and prints its folder.
fetch_source() {
  local pkg="$1" ver="$2" dir="$3/$1_$2"
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    log "fetching the source of $pkg $ver"
    if ! (cd "$dir" && apt-get source -qq "$pkg=$ver" >&2); then
      # An update of the same version line may have left the mirror; take the one it has.
      log "$pkg $ver is not on the mirror; taking its current source"
      rm -rf "$dir" && mkdir -p "$dir"
      (cd "$dir" && apt-get source -qq "$pkg" >&2)
    fi
    touch "$dir/.complete"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}
