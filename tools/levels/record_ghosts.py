#!/usr/bin/env python3
"""Records the towns' built-in ghost runs with the autoplay bot: for each seed, one long headless run
from a fresh data folder plays the towns in order; each town's completed run (the fastest, if the
towns came round again) is kept as content/GhostData/Track_l<town>_g<n>.bytes, n counting the seeds.
The first-time player races these, and the named rivals' points follow them.

    python3 tools/levels/record_ghosts.py build/release/zdgame content [seeds...]

Standard library only. Runs differ a little from machine to machine (cube cutting keeps to a time
budget), so the output is committed rather than checked for reproduction."""
import json, os, shutil, subprocess, sys, tempfile

TOWNS = ("1", "2", "3")
COMPLETE = 1 << 3  # the run's "town complete" event


def summary(path):
    with open(path) as f:
        run = json.load(f)
    done = any(fr["events"] & COMPLETE for fr in run["m_frames"])
    return run, done, run["m_recordingTime"]


def main(game, content, seeds):
    out = os.path.join(content, "GhostData")
    os.makedirs(out, exist_ok=True)
    n = {t: 0 for t in TOWNS}
    for seed in seeds:
        data = tempfile.mkdtemp(prefix="ghosts-")
        try:
            subprocess.run([game, "--headless", "--autoplay", "--fixed-dt", "0.02", "--frames", "100000",
                            "--seed", str(seed), "--data-dir", data], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for town in TOWNS:
                best = None
                k = 0
                while True:
                    path = os.path.join(data, "GhostData", "Track_l%s_own_g%d.bytes" % (town, k))
                    if not os.path.exists(path):
                        break
                    run, done, seconds = summary(path)
                    if done and (best is None or seconds < best[1]):
                        best = (run, seconds)
                    k += 1
                if best is None:
                    print("seed %s: town %s was not completed" % (seed, town))
                    continue
                name = "Track_l%s_g%d" % (town, n[town])
                best[0]["m_fileName"] = name
                with open(os.path.join(out, name + ".bytes"), "w") as f:
                    json.dump(best[0], f, separators=(",", ":"))
                n[town] += 1
                print("seed %s: %s, town %s complete in %.1f s" % (seed, name, town, best[1]))
        finally:
            shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:] or ["1", "2"])
