// Generated towns in the browser: the same level and seed make the same town as on the desktop,
// byte for byte (the digest of its scene's and ground's texts), and the same theme and blocks.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import path from "node:path";
import { serve, launchPhone, openGame, report, recordFigures } from "./harness.mjs";

const RUN_MS = 180000;
let server;

before(async () => { server = await serve(); });
after(async () => server && (await server.close()));

// A few frames of the game started in `level` with `seed`; its report.
function desktopRun(level, seed) {
  const desktop = process.env.ZD_DESKTOP_GAME || path.resolve(import.meta.dirname, "../../build/release/zdgame");
  const dir = mkdtempSync(path.join(tmpdir(), "zd-towns-"));
  try {
    execFileSync(desktop, ["--headless", "--fixed-dt", "0.02", "--frames", "120", "--level", String(level),
                           "--town-seed", String(seed), "--data-dir", dir, "--report", path.join(dir, "report.json")],
                 { stdio: "ignore" });
    return JSON.parse(readFileSync(path.join(dir, "report.json"), "utf8"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The towns of two levels and seeds, one of them past what a double keeps exactly (the seed is 64 bits).
const CASES = [[5, "123456789012"], [9, "18446744073709551557"]];

test("the same level and seed give the same town as on the desktop", (t) => {
  const figures = {};
  return (async () => {
    for (const [level, seed] of CASES) {
      let want;
      try {
        want = desktopRun(level, seed);
      } catch (e) {
        t.skip(`no desktop build to compare with (${e.message})`);
        return;
      }
      const phone = await launchPhone({ deviceScaleFactor: 1 });
      try {
        const { page, log } = await openGame(phone.context,
          `${server.url}?fixed-dt=0.02&frames=120&level=${level}&town-seed=${seed}`);
        await page.waitForFunction(() => typeof Module !== "undefined" && Module.zdExitCode !== undefined, null,
                                   { timeout: RUN_MS });
        assert.equal(await page.evaluate(() => Module.zdExitCode), 0);
        const got = (await report(page)).towns[0];
        const expected = want.towns[0];
        assert.equal(got.scene, `Town${level}@${seed}`);
        for (const key of ["scene", "seed", "theme", "digest", "blocks", "buildings"])
          assert.deepEqual(got[key], expected[key], `level ${level}, seed ${seed}: ${key}`);
        assert.deepEqual(log.errors, []);
        figures[`level_${level}`] = { theme: got.theme, blocks: got.blocks, digest: got.digest,
                                      make_cpu_ms: Math.round(got.make_cpu_ms) };
      } finally {
        await phone.close();
      }
    }
    recordFigures("towns", figures);
  })();
});
