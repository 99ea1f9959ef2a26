#!/usr/bin/env bash
# Headless soak: plays the game for an hour of game time (or MINUTES) and reports its resident
# memory over that time. Fails when memory grows by 1 % or more: between visits of one town when
# the run comes back to it, otherwise after the first minute.
#   tools/soak.sh GAME_BINARY [MINUTES] [extra game args]
# The game's own bot plays when the binary has one (--autoplay); otherwise the game runs untouched.
set -euo pipefail
game="$1"; shift
minutes="${1:-60}"; shift || true
dt=0.02
frames=$(( minutes * 60 * 50 ))
work="$(mktemp -d "${TMPDIR:-/tmp}/zd-soak-XXXXXX")"
trap 'rm -rf "$work"' EXIT
args=(--headless --fixed-dt "$dt" --frames "$frames" --data-dir "$work/data" --report "$work/report.json")
if "$game" --help 2>/dev/null | grep -q -- "--autoplay"; then
  args+=(--autoplay)
  echo "soak: $minutes game minutes with the autoplay bot" >&2
else
  echo "soak: $minutes game minutes, no autoplay bot in this build (the game runs untouched)" >&2
fi
start=$(date +%s)
"$game" "${args[@]}" "$@" >"$work/log.txt" 2>&1 || { tail -20 "$work/log.txt" >&2; echo "soak: the game failed" >&2; exit 1; }
end=$(date +%s)
echo "soak: $(( end - start )) s of wall time" >&2
cmake -DREPORT="$work/report.json" -P "$(dirname "${BASH_SOURCE[0]}")/soak_report.cmake"
