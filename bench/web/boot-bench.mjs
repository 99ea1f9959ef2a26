// Figures of the browser build (zd web --bench): download size (as shipped: the .br and .gz files
// beside each), time to the first frame and to the town on screen (the first frame with nothing over
// it), unthrottled and at 10 Mbit/s with 40 ms latency, and frame times in headless Chromium (WebGL
// on SwiftShader here: far slower than a phone's GPU) on the phone profile (390 x 844 at DPR 3) and
// at DPR 1. Each case also keeps where its median run's start-up went: the page's and the game's
// named moments (Module.zdMarks, ms since the navigation) and the game's log until the town. The
// machine's load average is taken before and after, since every time here depends on it.
// Prints one JSON object and writes it to build/web-test/bench-figures.json and, under "bench", into
// build/web-test/figures.json. Targets: at most 4 MB compressed, the first frame within 4 s at
// 10 Mbit/s.
// ZD_WEB_BENCH_RUNS sets the runs per case (3); ZD_WEB_BENCH_CASES picks cases by name
// (dpr3,dpr1,dpr3_10mbit).
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { gzipSync, brotliCompressSync, constants } from "node:zlib";
import path from "node:path";
import { WEB_DIR, OUT, serve, launchPhone, openGame, report, waitForReport } from "../../tests/web/harness.mjs";

const RUNS = Number(process.env.ZD_WEB_BENCH_RUNS || 3);
const CASES = (process.env.ZD_WEB_BENCH_CASES || "dpr3,dpr1,dpr3_10mbit").split(",");
const inTown = (r) => (r.screens || []).includes("GameScreen");
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const load = () => loadavg().map((l) => Number(l.toFixed(1)));

function sizes() {
  const out = {};
  let raw = 0, gz = 0, br = 0;
  for (const f of ["zdgame.wasm", "zdgame.data", "zdgame.js", "index.html"]) {
    const bytes = readFileSync(path.join(WEB_DIR, f));
    const shipped = (ext) => { try { return statSync(path.join(WEB_DIR, f + ext)).size; } catch { return 0; } };
    const g = shipped(".gz") || gzipSync(bytes, { level: 9 }).length;
    const b = shipped(".br") || brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    out[f] = { raw: bytes.length, gzip: g, brotli: b };
    raw += bytes.length; gz += g; br += b;
  }
  out.total = { raw, gzip: gz, brotli: br };
  return out;
}

async function intervals(page, n) {
  return page.evaluate((count) => new Promise((done) => {
    const o = [];
    let l = 0;
    const s = (t) => { if (l) o.push(t - l); l = t; if (o.length < count) requestAnimationFrame(s); else done(o); };
    requestAnimationFrame(s);
  }), n);
}

async function boot(server, dpr, throttled) {
  const phone = await launchPhone({ deviceScaleFactor: dpr });
  try {
    const page = phone.context.pages()[0] || (await phone.context.newPage());
    if (throttled) {
      const cdp = await phone.context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40,
        downloadThroughput: 10e6 / 8, uploadThroughput: 2e6 / 8 });
    }
    const loadBefore = load()[0];
    await openGame(phone.context, server.url + "?quality=high");
    await waitForReport(page, inTown, 180000, "the town");
    await page.waitForFunction(() => !!Module.zdTownVisibleMs, null, { timeout: 180000 });
    const t = await page.evaluate(() => ({ first: Module.zdFirstFrameMs, town: Module.zdTownVisibleMs,
      downloaded: Module.zdDownloadMs,
      marks: Module.zdMarks || [], log: Module.zdBootLog || [] }));
    await page.waitForTimeout(1000);
    const iv = await intervals(page, 60);
    const r = await report(page);
    return { first: t.first, town: t.town, downloaded: t.downloaded, interval: median(iv), engine: r.frame_ms.median,
             load: loadBefore, marks: Object.fromEntries(t.marks), log: t.log };
  } finally {
    await phone.close();
  }
}

async function bootCase(server, dpr, throttled) {
  const runs = [];
  for (let i = 0; i < RUNS; ++i) runs.push(await boot(server, dpr, throttled));
  const byFirst = [...runs].sort((a, b) => a.first - b.first);
  const mid = byFirst[Math.floor(byFirst.length / 2)];
  return {
    first_frame_ms: Math.round(median(runs.map((r) => r.first))),
    town_ms: Math.round(median(runs.map((r) => r.town))),
    frame_interval_ms: Number(median(runs.map((r) => r.interval)).toFixed(1)),
    engine_frame_ms: Number(median(runs.map((r) => r.engine)).toFixed(2)),
    runs: runs.map((r) => ({ first_frame_ms: Math.round(r.first), town_ms: Math.round(r.town),
                             downloaded_ms: Math.round(r.downloaded),
                             load_average: r.load })),
    median_run_marks: mid.marks,
    median_run_log: mid.log,
  };
}

const server = await serve();
const result = { sizes: sizes(), runs: RUNS, load_average_before: load() };
if (CASES.includes("dpr3")) result.dpr3 = await bootCase(server, 3, false);
if (CASES.includes("dpr1")) result.dpr1 = await bootCase(server, 1, false);
if (CASES.includes("dpr3_10mbit")) result.dpr3_10mbit = await bootCase(server, 3, true);
result.load_average_after = load();
await server.close();

const text = JSON.stringify(result, null, 2);
console.log(text);
mkdirSync(OUT, { recursive: true });
writeFileSync(path.join(OUT, "bench-figures.json"), text + "\n");
const merged = path.join(OUT, "figures.json");
let all = {};
if (existsSync(merged)) { try { all = JSON.parse(readFileSync(merged, "utf8")); } catch { all = {}; } }
all.bench = result;
writeFileSync(merged, JSON.stringify(all, null, 2) + "\n");
