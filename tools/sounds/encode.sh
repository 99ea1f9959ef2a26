#!/usr/bin/env bash
# Encodes the generator's WAVE masters (tools/sounds/wav, written by zd_gensounds) into the Ogg
# Vorbis files the game ships (content/Audio). Needs oggenc (Debian's vorbis-tools). The serial
# number of each stream is fixed, so the same masters and encoder give the same files.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
SRC="${1:-$HERE/wav}"
OUT="${2:-$HERE/../../content/Audio}"
QUALITY="${ZD_OGG_QUALITY:-3}"
command -v oggenc >/dev/null || { echo "encode.sh: oggenc is missing (apt-get install vorbis-tools)" >&2; exit 1; }
mkdir -p "$OUT"
for wav in "$SRC"/*.wav; do
  name="$(basename "$wav" .wav)"
  serial="$(printf '%s' "$name" | cksum | cut -d' ' -f1)"
  oggenc -Q -q "$QUALITY" --serial "$serial" -o "$OUT/$name.ogg" "$wav"
done
echo "encode.sh: $(ls "$SRC"/*.wav | wc -l) sounds encoded into $OUT ($(du -sh "$OUT" | cut -f1))" >&2
