// Figures of the browser build (zd web --bench): download size, time to the first frame and to the
// town, and frame times in headless Chromium (WebGL on SwiftShader here: far slower than a phone's GPU)
// on the phone profile (390 x 844 at DPR 3) and at DPR 1. Prints one JSON object.
import { readFileSync } from "node:fs";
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
    const g = gzipSync(bytes, { level: 9 }).length;
    const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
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

async function boot(server, dpr) {
  const phone = await launchPhone({ deviceScaleFactor: dpr });
  try {
    const { page } = await openGame(phone.context, server.url);
    await waitForReport(page, inTown, 120000, "the town");
    const town = await page.evaluate(() => performance.now());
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
await server.close();
console.log(JSON.stringify(result, null, 2));
