#!/usr/bin/env bash
# tools/towns_acceptance.sh GAME [LEVEL...]: the autoplay bot plays each generated level (default 4, 5
# and 6) from a fresh save, at most twelve simulated minutes each, all at once; prints each town's
# level, seed, theme, blocks and minutes from the run reports, and fails unless every one was
# completed within 4 to 8 simulated minutes.
set -euo pipefail
GAME="$1"; shift
LEVELS=("$@")
if [ ${#LEVELS[@]} -eq 0 ]; then LEVELS=(4 5 6); fi
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
pids=()
for level in "${LEVELS[@]}"; do
  "$GAME" --headless --autoplay --fixed-dt 0.02 --frames 36000 --level "$level" --data-dir "$OUT/data$level" \
    --report "$OUT/report$level.json" > "$OUT/log$level.txt" 2>&1 &
  pids+=($!)
done
rc=0
for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
if [ $rc -ne 0 ]; then echo "towns: a run failed (logs in $OUT)" >&2; trap - EXIT; exit 1; fi
python3 - "$OUT" "${LEVELS[@]}" <<'PY'
import json, os, sys
out, levels = sys.argv[1], [int(l) for l in sys.argv[2:]]
bad = 0
for level in levels:
    report = json.load(open(os.path.join(out, "report%d.json" % level)))
    town = next((t for t in report.get("towns", []) if t["level"] == level), None)
    if not town or not town.get("generated"):
        print("level %d: no generated town in the report" % level); bad += 1; continue
    minutes = town.get("play_minutes")
    ok = minutes is not None and 4.0 <= minutes <= 8.0
    bad += 0 if ok else 1
    print("level %d: seed %s, %s, %d buildings, %d blocks, cost x%.2f, shop paid %d, %s" % (
        level, town["seed"], town["theme"], town["buildings"], town["blocks"], town["cost_factor"],
        town["shop_paid"], ("%.2f simulated minutes" % minutes) if minutes is not None else "not completed in 12 minutes"))
sys.exit(1 if bad else 0)
PY
