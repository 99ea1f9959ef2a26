// The browser build in headless Chromium on a phone-shaped page (390 x 844 at DPR 3, touch).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { serve, launchPhone, openGame, report, waitForReport } from "./harness.mjs";

const OUT = process.env.ZD_WEB_TEST_OUT || path.resolve(import.meta.dirname, "../../build/web-test");
const BOOT_MS = 120000;
let server;

before(async () => {
  mkdirSync(OUT, { recursive: true });
  server = await serve();
});
after(async () => server && (await server.close()));

const inTown = (r) => Array.isArray(r.screens) && r.screens.includes("GameScreen") &&
  Array.isArray(r.loaded_scenes) && r.loaded_scenes.some((s) => /^Town/.test(s));

async function withPhone(fn) {
  const phone = await launchPhone();
  try {
    return await fn(phone.context);
  } finally {
    await phone.close();
  }
}

// Frame intervals of the page's animation frames over `count` frames, in ms.
async function frameIntervals(page, count) {
  return page.evaluate((n) => new Promise((done) => {
    const out = [];
    let last = 0;
    const step = (now) => {
      if (last) out.push(now - last);
      last = now;
      if (out.length < n) requestAnimationFrame(step);
      else done(out);
    };
    requestAnimationFrame(step);
  }), count);
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

test("boots to the town on a phone with no console error", () => withPhone(async (context) => {
  const { page, log } = await openGame(context, server.url);
  const r = await waitForReport(page, inTown, BOOT_MS, "the town on the game screen");
  const townMs = await page.evaluate(() => performance.now());
  const firstFrameMs = await page.evaluate(() => Module.zdFirstFrameMs);
  assert.equal(r.render_mode, "window");
  // The canvas fills the phone's screen in device pixels.
  const input = await page.evaluate(() => JSON.parse(Module.ccall("zd_web_input", "string", [], [])));
  assert.deepEqual(input.screen, [390 * 3, 844 * 3]);
  assert.equal(Math.round(input.dpi), 288);
  const noScroll = await page.evaluate(() => [document.documentElement.scrollHeight <= innerHeight,
                                              document.documentElement.scrollWidth <= innerWidth]);
  assert.deepEqual(noScroll, [true, true]);

  await page.waitForTimeout(1000);
  const intervals = await frameIntervals(page, 60);
  const after = await report(page);
  await page.screenshot({ path: path.join(OUT, "town.png") });
  assert.deepEqual(log.errors, []);
  const figures = {
    first_frame_ms: Math.round(firstFrameMs),
    town_ms: Math.round(townMs),
    frame_interval_ms_median: Number(median(intervals).toFixed(1)),
    engine_frame_ms: after.frame_ms,
  };
  writeFileSync(path.join(OUT, "boot-figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(`# browser boot: ${JSON.stringify(figures)}`);
}));

test("touches reach the game as fingers in device pixels, several at once", () => withPhone(async (context) => {
  const { page, log } = await openGame(context, server.url);
  await waitForReport(page, inTown, BOOT_MS, "the town");
  const cdp = await context.newCDPSession(page);
  const fingers = [{ x: 100, y: 600, id: 1 }, { x: 300, y: 200, id: 2 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers });
  const held = await page.evaluate(() => new Promise((done) => {
    const poll = () => {
      const s = JSON.parse(Module.ccall("zd_web_input", "string", [], []));
      if (s.touches.length >= 2) done(s);
      else requestAnimationFrame(poll);
    };
    poll();
  }));
  const seen = held.touches.map((t) => [Math.round(t.x), Math.round(t.y)]).sort((a, b) => a[0] - b[0]);
  // CSS pixels times 3, y measured from the bottom.
  assert.deepEqual(seen, [[300, (844 - 600) * 3], [900, (844 - 200) * 3]]);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForFunction(() => JSON.parse(Module.ccall("zd_web_input", "string", [], [])).touches.length === 0);
  // The page neither scrolled nor zoomed under the fingers.
  assert.equal(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale].join()), "0,0,1");
  assert.deepEqual(log.errors, []);
}));

test("a hidden tab pauses and saves to the browser's storage; a reload keeps what was saved",
  () => withPhone(async (context) => {
    const { page, log } = await openGame(context, server.url);
    const first = await waitForReport(page, inTown, BOOT_MS, "the town");
    assert.equal(await page.evaluate(() => Module.zdPersistent), true);
    assert.equal(first.boot_count, 1);
    const syncsBefore = await page.evaluate(() => Module.zdSyncs);
    // What a phone does when the game goes to the background.
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await page.waitForFunction((n) => Module.zdSyncs > n && !Module.zdSyncing, syncsBefore);

    await page.reload();
    const second = await waitForReport(page, inTown, BOOT_MS, "the town after the reload");
    assert.equal(second.boot_count, 2, "the boot counter is a saved value");
    assert.equal(second.level, first.level);
    assert.equal(second.stage, first.stage);
    assert.equal(second.cash, first.cash);
    assert.deepEqual(log.errors, []);
  }));
