// The browser build in headless Chromium on a phone-shaped page (390 x 844 at DPR 3, touch).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import path from "node:path";
import { OUT, serve, launchPhone, openGame, report, waitForReport, recordFigures } from "./harness.mjs";

const BOOT_MS = 120000;
let server;

before(async () => {
  mkdirSync(OUT, { recursive: true });
  server = await serve();
});
after(async () => server && (await server.close()));

const inTown = (r) => Array.isArray(r.screens) && r.screens.includes("GameScreen") &&
  Array.isArray(r.loaded_scenes) && r.loaded_scenes.some((s) => /^Town/.test(s));

async function withPhone(fn, options) {
  const phone = await launchPhone(options);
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
  // At the high quality whatever this machine's speed: the drawing buffer is the whole screen's.
  const { page, log } = await openGame(context, server.url + "?quality=high");
  const r = await waitForReport(page, inTown, BOOT_MS, "the town on the game screen");
  await page.waitForFunction(() => !!Module.zdTownVisibleMs, null, { timeout: BOOT_MS });
  const townMs = await page.evaluate(() => Module.zdTownVisibleMs);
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
  recordFigures("boot", {
    first_frame_ms: Math.round(firstFrameMs),
    town_visible_ms: Math.round(townMs),  // the first frame with nothing over the town
    frame_interval_ms_median: Number(median(intervals).toFixed(1)),
    engine_frame_ms: after.frame_ms,
  });
}));

test("touches reach the game as fingers in device pixels, several at once", () => withPhone(async (context) => {
  const { page, log } = await openGame(context, server.url + "?quality=high");  // all the device's pixels
  await waitForReport(page, inTown, BOOT_MS, "the town");
  // The splash draws at the page's start-up resolution; the device's own pixels come with the town.
  await page.waitForFunction(() => !!Module.zdTownVisibleMs, null, { timeout: BOOT_MS });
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

test("Escape is the game's back action, as the back key is", () => withPhone(async (context) => {
  const { page, log } = await openGame(context, server.url);
  await waitForReport(page, inTown, BOOT_MS, "the town");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => JSON.parse(Module.ccall("zd_web_input", "string", [], [])).back_actions >= 1);
  assert.ok(page.url().startsWith(server.url), "the page stays");
  assert.deepEqual(log.errors, []);
}));

test("a hidden tab pauses and saves to the browser's storage; a reload keeps what was saved",
  () => withPhone(async (context) => {
    const { page, log } = await openGame(context, server.url);
    const first = await waitForReport(page, inTown, BOOT_MS, "the town");
    assert.equal(await page.evaluate(() => Module.zdPersistent), true);
    assert.equal(first.boot_count, 1);
    // What a phone does when the game goes to the background: the game saves what is unsaved, and
    // every save is copied to IndexedDB (a copy still running when the tab is hidden counts too).
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await page.waitForFunction(() => Module.zdSyncs > 0 && !Module.zdSyncing && !Module.zdSyncAgain);

    await page.reload();
    const second = await waitForReport(page, inTown, BOOT_MS, "the town after the reload");
    assert.equal(second.boot_count, 2, "the boot counter is a saved value");
    assert.equal(second.level, first.level);
    assert.equal(second.stage, first.stage);
    assert.equal(second.cash, first.cash);
    assert.deepEqual(log.errors, []);
  }));

test("without the browser's storage (private mode) the game runs on values kept in memory and says so",
  () => withPhone(async (context) => {
    await context.addInitScript(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
    const { page, log } = await openGame(context, server.url);
    await waitForReport(page, inTown, BOOT_MS, "the town");
    assert.equal(await page.evaluate(() => Module.zdPersistent), false);
    assert.ok(log.console.some((l) => /^warning: .*saved values live in memory only/.test(l)), log.console.join("\n"));
    assert.deepEqual(log.errors, []);
  }));

// Figures of the game flow, which depend on the frames alone.
const FLOW_FIGURES = ["frames", "simulated_seconds", "loaded_scenes", "screens", "level", "stage", "cash",
                      "boot_count", "analytics"];

test("a fixed-step run gives the desktop headless run's game-flow figures and objects, without threads",
  (t) => withPhone(async (context) => {
    const desktop = process.env.ZD_DESKTOP_GAME || path.resolve(import.meta.dirname, "../../build/release/zdgame");
    const dir = mkdtempSync(path.join(tmpdir(), "zd-desktop-"));
    let want;
    try {
      execFileSync(desktop, ["--headless", "--fixed-dt", "0.02", "--frames", "240", "--data-dir", dir,
                             "--report", path.join(dir, "report.json")], { stdio: "ignore" });
      want = JSON.parse(readFileSync(path.join(dir, "report.json"), "utf8"));
    } catch (e) {
      t.skip(`no desktop build to compare with (${e.message})`);
      return;
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    const { page, log } = await openGame(context, server.url + "?fixed-dt=0.02&frames=240");
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.zdExitCode !== undefined, null,
                               { timeout: BOOT_MS });
    assert.equal(await page.evaluate(() => Module.zdExitCode), 0);
    const got = await report(page);
    // The game flow's figures, and the objects: a fixed-step run builds scenes and delivers cut pieces
    // where they fall, as headless runs do, not within a per-frame time budget. Positions are left
    // out: the physics rounds differently in WebAssembly, and longer runs drift apart from there.
    for (const key of FLOW_FIGURES) assert.deepEqual(got[key], want[key], `run report figure ${key}`);
    assert.equal(got.objects, want.objects, "objects at the end");
    assert.deepEqual(log.errors, []);
  }, { deviceScaleFactor: 1 }));  // the same frames, drawn on fewer pixels to go faster

// The creature's position from the run report ({position: [x, y, z]} or {position: {x, y, z}}).
function creaturePosition(r) {
  const p = r.creature && r.creature.position;
  if (!p) return null;
  return Array.isArray(p) ? p : [p.x, p.y, p.z];
}

// A finger put down at `from`, moved to `to` in `steps` moves and held there for `holdMs` (CSS px).
async function drag(cdp, page, from, to, steps, holdMs) {
  const at = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 7 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(0) });
  for (let i = 1; i <= steps; ++i) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(i / steps) });
    await page.waitForTimeout(30);
  }
  const end = Date.now() + holdMs;
  while (Date.now() < end) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(1) });
    await page.waitForTimeout(100);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// The Playground: the creature on open ground with rubble piles, the skip and the shop, and starting cash.
const PLAYGROUND = "?scene=Playground";
const hasCreature = (r) => !!creaturePosition(r) && (r.screens || []).includes("GameScreen");
const uiRect = (page, name) => page.evaluate((n) => JSON.parse(Module.ccall("zd_web_ui_rect", "string", ["string"], [n])), name);

test("a touch drag moves the creature", (t) => withPhone(async (context) => {
  const { page, log } = await openGame(context, server.url + PLAYGROUND);
  let start;
  try {
    start = await waitForReport(page, hasCreature, BOOT_MS, "the creature");
  } catch (e) {
    if (await page.evaluate(() => Module.zdExitCode !== undefined)) {
      t.skip("this build has no Playground scene with the creature");
      return;
    }
    throw e;
  }
  const before = creaturePosition(start);
  const cdp = await context.newCDPSession(page);
  // A finger down in the lower half and pulled towards the top of the screen: the creature walks.
  await drag(cdp, page, { x: 195, y: 600 }, { x: 195, y: 450 }, 10, 2000);
  const moved = creaturePosition(await report(page));
  const distance = Math.hypot(moved[0] - before[0], moved[2] - before[2]);
  assert.ok(distance > 0.5, `the creature moved ${distance} m: ${before} -> ${moved}`);
  assert.ok(moved[2] > before[2], `it walked away from the camera, up the screen: ${before} -> ${moved}`);
  await page.screenshot({ path: path.join(OUT, "playground.png") });
  assert.deepEqual(log.errors, []);
}));

test("a tap on the shop's buy button buys an upgrade when cash allows", (t) => withPhone(async (context) => {
  const { page, log } = await openGame(context, server.url + PLAYGROUND);
  try {
    await waitForReport(page, hasCreature, BOOT_MS, "the creature");
  } catch (e) {
    if (await page.evaluate(() => Module.zdExitCode !== undefined)) {
      t.skip("this build has no Playground scene with the creature");
      return;
    }
    throw e;
  }
  const cdp = await context.newCDPSession(page);
  // The walk into the shop is steered by looking, as a person does, not timed: a finger held on the
  // stick is pushed towards a point in front of the shop's zone, then into the zone, from where the
  // creature is seen to be (the Playground's layout, tools/levels/playground.py: the zone at x 8.5,
  // z 4.6 with the counter behind it). Timed touches missed the shop where frames come slowly (a
  // 2-core machine). The Playground starts with cash enough for an upgrade.
  const ANCHOR = [0.5 * 390, (1 - 0.4) * 844], PUSH = 0.25 * 390;
  const WAYPOINTS = [[8.5, 1.0], [8.5, 4.6]];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: ANCHOR[0], y: ANCHOR[1], id: 3 }] });
  let waypoint = 0;
  for (const end = Date.now() + 60000; Date.now() < end;) {
    const r = await report(page);
    if (r.creature && r.creature.state === "SHOPPING") break;
    const [x, , z] = creaturePosition(r);
    const [tx, tz] = WAYPOINTS[waypoint];
    const dx = tx - x, dz = tz - z, d = Math.hypot(dx, dz);
    if (d < 1.0 && waypoint + 1 < WAYPOINTS.length) { ++waypoint; continue; }
    const k = d > 1e-3 ? PUSH / d : 0;
    // The stick maps the screen's x to the world's x and the screen's up to the world's z.
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove",
      touchPoints: [{ x: ANCHOR[0] + dx * k, y: ANCHOR[1] - dz * k, id: 3 }] });
    await page.waitForTimeout(100);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  let button = null;
  for (const end = Date.now() + 20000; !button && Date.now() < end;) {
    await page.waitForTimeout(200);
    button = await uiRect(page, "RowSpeed/BuyButton");
  }
  assert.ok(button, `the shop panel opened with its speed row's buy button: ${JSON.stringify((await report(page)).creature)}`);
  await page.waitForTimeout(1500);  // the panel's intro, and the creature settling at its shop spot
  button = await uiRect(page, "RowSpeed/BuyButton");
  const before = await report(page);
  const input = await page.evaluate(() => JSON.parse(Module.ccall("zd_web_input", "string", [], [])));
  const [w, h] = input.screen;
  const ratio = w / 390;
  // The button's middle, from screen pixels (y up) to the page's CSS pixels (y down).
  const cx = (button[0] + button[2]) / 2 / ratio, cy = (h - (button[1] + button[3]) / 2) / ratio;
  await page.touchscreen.tap(cx, cy);
  const after = await waitForReport(page, (r) => r.cash < before.cash, 20000, "the purchase");
  assert.ok(after.creature.speed > before.creature.speed,
            `speed ${before.creature.speed} -> ${after.creature.speed}, cash ${before.cash} -> ${after.cash}`);
  assert.deepEqual(log.errors, []);
}, { deviceScaleFactor: 1 }));  // short frames

// The bot plays town 1 with a fixed step (0.02 s, as the desktop's autoplay test), frame after frame as
// fast as the page can and drawing at most four frames a second of real time (fewer where drawing is
// slow); DPR 1 keeps those draws short.
// It ends when the level is complete, or at 30,000 frames (ten minutes of game time) as on the desktop.
const AUTOPLAY = "?autoplay&fixed-dt=0.02&frames=30000";
const AUTOPLAY_MS = Number(process.env.ZD_WEB_AUTOPLAY_MS || 15 * 60 * 1000);

test("the autoplay bot completes level 1 in the browser", { skip: process.env.ZD_WEB_AUTOPLAY === "0" &&
  "ZD_WEB_AUTOPLAY=0" }, (t) => withPhone(async (context) => {
  const { page, log } = await openGame(context, server.url + AUTOPLAY);
  await page.waitForFunction(() => typeof Module !== "undefined" &&
    (Module.zdFirstFrameMs || Module.zdExitCode !== undefined), null, { timeout: BOOT_MS });
  const started = Date.now();
  let r = null;
  for (;;) {
    r = await report(page);
    if (r.level_complete && r.level_complete.length > 0) break;
    if (await page.evaluate(() => Module.zdExitCode !== undefined)) break;  // 30,000 frames, or it quit
    assert.ok(Date.now() - started < AUTOPLAY_MS,
              `level 1 not complete after ${AUTOPLAY_MS / 1000} s of real time: ${JSON.stringify(r)}`);
    await page.waitForTimeout(500);
  }
  const realSeconds = (Date.now() - started) / 1000;
  assert.ok(r.level_complete && r.level_complete.length > 0,
            `the run ended after ${r.frames} frames without completing a level: ${JSON.stringify(r)}`);
  assert.equal(r.level_complete[0].level, 0, "the first level completed is town 1");
  const ms = (d) => ({ mean: +d.mean.toFixed(2), p99: +d.p99.toFixed(2), max: +d.max.toFixed(2) });
  const figures = {
    real_seconds: +realSeconds.toFixed(1),
    simulated_seconds: +r.simulated_seconds.toFixed(2),
    level_complete: r.level_complete,
    frames: r.frames,
    frames_drawn: r.frames_drawn,
    frames_per_real_second: +(r.frames / realSeconds).toFixed(1),
    browser_frame_ms: ms(r.browser_frame_ms),              // a frame as the page sees it, drawing included
    browser_drawn_frame_ms: ms(r.browser_drawn_frame_ms),  // the frames that were drawn
    game_work_ms: ms(r.game_work_ms),                      // the game's own work, in frames not drawn
    blocks_released: r.blocks_released,
    rubble_swallowed: r.rubble_swallowed,
    cash_earned: r.cash_earned,
    upgrades: r.upgrades,
  };
  recordFigures("autoplay", figures);
  await page.screenshot({ path: path.join(OUT, "autoplay-level1.png") });
  assert.deepEqual(log.errors, []);
}, { deviceScaleFactor: 1 }));
