// Figures of the browser build (zd web --bench): download size (as shipped: the .br and .gz files
// beside each), time to the first frame and to the town on screen (the first frame with nothing over
// it), unthrottled and at 10 Mbit/s with 40 ms latency, and frame times in headless Chromium (WebGL
// on SwiftShader here: far slower than a phone's GPU) on the phone profile (390 x 844 at DPR 3) and
// at DPR 1. Prints one JSON object. Targets: at most 4 MB compressed, the first frame within 4 s at
// 10 Mbit/s.
import { readFileSync, statSync } from "node:fs";
import { gzipSync, brotliCompressSync, constants } from "node:zlib";
import path from "node:path";
import { WEB_DIR, serve, launchPhone, openGame, report, waitForReport } from "../../tests/web/harness.mjs";

const RUNS = Number(process.env.ZD_WEB_BENCH_RUNS || 3);
const inTown = (r) => (r.screens || []).includes("GameScreen");
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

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

async function boot(server, dpr, throttled = false) {
  const phone = await launchPhone({ deviceScaleFactor: dpr });
  try {
    const page = phone.context.pages()[0] || (await phone.context.newPage());
    if (throttled) {
      const cdp = await phone.context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40,
        downloadThroughput: 10e6 / 8, uploadThroughput: 2e6 / 8 });
    }
    await openGame(phone.context, server.url + "?quality=high");
    await waitForReport(page, inTown, 120000, "the town");
    await page.waitForFunction(() => !!Module.zdTownVisibleMs, null, { timeout: 120000 });
    const town = await page.evaluate(() => Module.zdTownVisibleMs);
    const first = await page.evaluate(() => Module.zdFirstFrameMs);
    await page.waitForTimeout(1000);
    const iv = await intervals(page, 60);
    const r = await report(page);
    return { first, town, interval: median(iv), engine: r.frame_ms.median };
  } finally {
    await phone.close();
  }
}

const server = await serve();
const result = { sizes: sizes(), runs: RUNS };
for (const dpr of [3, 1]) {
  const runs = [];
  for (let i = 0; i < RUNS; ++i) runs.push(await boot(server, dpr));
  result[`dpr${dpr}`] = {
    first_frame_ms: Math.round(median(runs.map((r) => r.first))),
    town_ms: Math.round(median(runs.map((r) => r.town))),
    frame_interval_ms: Number(median(runs.map((r) => r.interval)).toFixed(1)),
    engine_frame_ms: Number(median(runs.map((r) => r.engine)).toFixed(2)),
  };
}
{
  const runs = [];
  for (let i = 0; i < RUNS; ++i) runs.push(await boot(server, 3, true));
  result.dpr3_10mbit = {
    first_frame_ms: Math.round(median(runs.map((r) => r.first))),
    town_ms: Math.round(median(runs.map((r) => r.town))),
  };
}
await server.close();
console.log(JSON.stringify(result, null, 2));
