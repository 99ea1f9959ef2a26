// The browser build as a phone player meets it: downloads that fail or crawl, a browser without
// WebGL 2, saves that must survive a reload at once, the back key, two thumbs on the screen, the
// phone held sideways and a phone slow all the time. The phone is 390 x 844 at DPR 3 unless a test
// says otherwise.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { statSync } from "node:fs";
import path from "node:path";
import { WEB_DIR, OUT, serve, launchPhone, openGame, report, waitForReport, recordFigures } from "./harness.mjs";

const BOOT_MS = 120000;
let server;

before(async () => { server = await serve(); });
after(async () => server && (await server.close()));

async function withPhone(fn, options) {
  const phone = await launchPhone(options);
  try {
    return await fn(phone.context);
  } finally {
    await phone.close();
  }
}

const inPlay = (r) => (r.screens || []).includes("GameScreen");
const input = (page) => page.evaluate(() => JSON.parse(Module.ccall("zd_web_input", "string", [], [])));
const uiRect = (page, name) =>
  page.evaluate((n) => JSON.parse(Module.ccall("zd_web_ui_rect", "string", ["string"], [n])), name);
const failText = (page) => page.evaluate(() => {
  const f = document.getElementById("fail");
  return getComputedStyle(f).display === "none" ? null : document.getElementById("failText").textContent;
});

/** Taps the middle of the UI element at that path with a real touch; false when it is not shown. */
async function tapUi(page, name) {
  const rect = await uiRect(page, name);
  if (!rect) return false;
  const { screen } = await input(page);
  const ratio = screen[0] / page.viewportSize().width;
  const x = (rect[0] + rect[2]) / 2 / ratio, y = (screen[1] - (rect[1] + rect[3]) / 2) / ratio;
  await page.touchscreen.tap(x, y);
  return true;
}

async function waitFor(page, fn, arg, ms, what) {
  try {
    await page.waitForFunction(fn, arg, { timeout: ms, polling: 100 });
  } catch (e) {
    throw new Error(`timed out waiting for ${what}: ${e.message.split("\n")[0]}`);
  }
}

test("a failed download says what failed, and its button tries again until the game starts",
  () => withPhone(async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const cases = [
      { what: "the data blocked", file: "zdgame.data", route: (r) => r.abort("blockedbyclient"),
        says: /connection failed while fetching zdgame\.data/ },
      { what: "the data missing", file: "zdgame.data", route: (r) => r.fulfill({ status: 404, body: "" }),
        says: /server has no zdgame\.data \(404/ },
      { what: "the data cut off", file: "zdgame.data", says: /zdgame\.data arrived cut off/,
        route: async (r) => {
          const whole = await (await r.fetch()).body();
          await r.fulfill({ status: 200, contentType: "application/octet-stream",
                            body: whole.subarray(0, whole.length >> 1) });
        } },
      { what: "the wasm blocked", file: "zdgame.wasm", route: (r) => r.abort("blockedbyclient"),
        says: /connection failed while fetching zdgame\.wasm/ },
    ];
    for (const c of cases) {
      const pattern = `**/${c.file}`;
      await page.route(pattern, c.route);
      await page.goto(server.url);
      await waitFor(page, () => getComputedStyle(document.getElementById("fail")).display !== "none", null,
                    30000, `the message for ${c.what}`);
      const text = await failText(page);
      assert.match(text, /could not be downloaded/, c.what);
      assert.match(text, c.says, c.what);
      assert.equal(await page.evaluate(() => document.getElementById("retry").textContent), "Try again");
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("loading")).display), "none",
                   "the loading screen gives way to the message");
      assert.equal(await page.evaluate(() => typeof Module.wasmBinary), "undefined", "the game did not start");
      await page.unroute(pattern);
      if (c !== cases[cases.length - 1]) continue;
      // The network is back: the button fetches what is missing and the game starts.
      await page.click("#retry");
      await waitFor(page, () => !!Module.zdFirstFrameMs, null, BOOT_MS, "the first frame after the retry");
      assert.equal(await failText(page), null);
    }
    assert.deepEqual(errors, []);
  }));

test("without WebGL 2 the page says that this browser cannot run the game, and what it needs",
  () => withPhone(async (context) => {
    await context.addInitScript(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : original.call(this, kind, ...rest);
      };
    });
    const page = context.pages()[0] || (await context.newPage());
    const fetched = [];
    page.on("request", (r) => fetched.push(path.basename(new URL(r.url()).pathname)));
    await page.goto(server.url);
    await waitFor(page, () => getComputedStyle(document.getElementById("fail")).display !== "none", null,
                  10000, "the message");
    const text = await failText(page);
    assert.match(text, /cannot run the game: it needs WebGL 2/);
    assert.match(text, /Chrome 112/);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("retry")).display), "none",
                 "no button that cannot help");
    assert.ok(!fetched.includes("zdgame.data") && !fetched.includes("zdgame.wasm"),
              `nothing big is downloaded for nothing: ${fetched}`);
  }));

// 10 Mbit/s with 40 ms of latency: the download is what the server sends (Brotli here), the first
// frame and the town are timed from the navigation. The 4 s and 4 MB targets are the bench's to show
// (zd web --bench); this test checks the size, which does not depend on the machine's load.
const MBIT = 1e6 / 8;
const MAX_DOWNLOAD = 4 * 1024 * 1024;

test("a throttled download at 10 Mbit/s: compressed files, every byte on the bar, the town on screen",
  () => withPhone(async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40,
      downloadThroughput: 10 * MBIT, uploadThroughput: 2 * MBIT });
    const encodings = {};
    page.on("response", (r) => { encodings[path.basename(new URL(r.url()).pathname) || "index.html"] = r.headers()["content-encoding"] || "none"; });
    const { log } = await openGame(context, server.url);
    await waitFor(page, () => !!Module.zdFirstFrameMs, null, BOOT_MS, "the first frame");
    await waitFor(page, () => !!Module.zdTownVisibleMs, null, BOOT_MS, "the town on screen");
    const timing = await page.evaluate(() => ({
      first: Module.zdFirstFrameMs, town: Module.zdTownVisibleMs, downloadMs: Module.zdDownloadMs,
      downloaded: Module.zdDownloadedBytes, total: Module.zdDownloadTotal,
      nav: performance.getEntriesByType("navigation")[0].transferSize,
      files: performance.getEntriesByType("resource").map((e) => [e.name, e.transferSize, e.decodedBodySize]),
    }));
    const r = await report(page);
    const onDisk = ["zdgame.js", "zdgame.wasm", "zdgame.data"].reduce((s, f) => s + statSync(path.join(WEB_DIR, f)).size, 0);
    assert.equal(timing.total, onDisk, "the bar's total is every byte of the three files");
    assert.equal(timing.downloaded, timing.total, "and it reached it");
    for (const f of ["zdgame.js", "zdgame.wasm", "zdgame.data", "index.html"])
      assert.equal(encodings[f], "br", `${f} came as Brotli: ${JSON.stringify(encodings)}`);
    const transferred = timing.nav + timing.files.reduce((s, [, t]) => s + t, 0);
    assert.ok(transferred <= MAX_DOWNLOAD, `${transferred} bytes went over the network (at most ${MAX_DOWNLOAD})`);
    assert.ok(timing.town >= timing.first);
    assert.deepEqual(log.errors, []);
    const ms = (d) => d && { median: +d.median.toFixed(2), p99: +d.p99.toFixed(2), max: +d.max.toFixed(2) };
    recordFigures("download", {
      network: "10 Mbit/s, 40 ms latency",
      bytes_transferred: transferred,
      bytes_uncompressed: onDisk,
      downloaded_ms: Math.round(timing.downloadMs),  // every file in, from the navigation
      first_frame_ms: Math.round(timing.first),
      town_visible_ms: Math.round(timing.town),
      game_frame_ms: ms(r.frame_ms),  // the engine's frame, from the run report
    });
  }));

// One boot for two things a player does with the settings: a change that must survive a reload at
// once, and the back key, which closes the pop-up and with nothing open leaves the page.
test("a reload right after the music is switched off keeps it; back closes the settings, then leaves",
  () => withPhone(async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto("about:blank#before");
    // The quality fixed: a chooser's switch under load resizes the screen between reading a
    // button's place and tapping it.
    const { log } = await openGame(context, server.url + "?quality=high");
    await waitForReport(page, inPlay, BOOT_MS, "the game screen");
    await waitFor(page, () => !!Module.zdTownVisibleMs, null, BOOT_MS, "the town on screen");
    assert.equal((await report(page)).music_enabled, true);
    await waitFor(page, () => !Module.zdSyncing && !Module.zdSyncAgain, null, 20000, "the boot's save copied");
    const syncs = await page.evaluate(() => Module.zdSyncs);
    assert.ok(await tapUi(page, "SettingsButton"), "the settings button is on screen");
    await waitForReport(page, (r) => r.popups_open === 1, 20000, "the settings open");
    let shown = false;
    for (const end = Date.now() + 20000; !shown && Date.now() < end;) {
      await page.waitForTimeout(300);
      shown = (await uiRect(page, "MusicRow/Toggle")) !== null;
    }
    assert.ok(shown, "the settings show their music toggle");
    await page.waitForTimeout(600);  // the pop-up's intro
    assert.ok(await tapUi(page, "MusicRow/Toggle"));
    await waitForReport(page, (r) => r.music_enabled === false, 20000, "the music off");

    // The browser's back with the pop-up open closes it, and the page stays.
    await page.goBack({ waitUntil: "commit" }).catch(() => {});
    await waitForReport(page, (r) => r.popups_open === 0, 20000, "the settings closed by back");
    assert.equal((await input(page)).back_actions, 1);
    assert.ok(page.url().startsWith(server.url), "the page stayed");

    // No hidden tab, no closing: the save is copied to IndexedDB on its own, and the reload follows.
    await waitFor(page, (n) => Module.zdSyncs > n && !Module.zdSyncing && !Module.zdSyncAgain, syncs, 10000,
                  "the change copied to the browser's storage");
    await page.reload();
    const again = await waitForReport(page, inPlay, BOOT_MS, "the game after the reload");
    assert.equal(again.music_enabled, false, "the music stays off");
    assert.equal(again.boot_count, 2);

    // With nothing open, back is the browser's: it leaves the game.
    await page.waitForTimeout(500);
    await page.goBack();
    assert.equal(page.url(), "about:blank#before", "back with nothing open leaves the game");
    assert.deepEqual(log.errors, []);
  }));

// The creature's position from the run report.
const where = async (page) => (await report(page)).creature.position;
const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

// Touches as the browser delivers them to the canvas, finger by finger: DevTools' touch input can
// only lift every finger at once, which is not what two thumbs do.
async function touchEvent(page, type, changed, down) {
  await page.evaluate(([kind, c, d]) => {
    const canvas = document.getElementById("canvas");
    const make = (p) => new Touch({ identifier: p.id, target: canvas, clientX: p.x, clientY: p.y, pageX: p.x,
                                    pageY: p.y, screenX: p.x, screenY: p.y, radiusX: 4, radiusY: 4, force: 1 });
    canvas.dispatchEvent(new TouchEvent(kind, { bubbles: true, cancelable: true, touches: d.map(make),
                                                targetTouches: d.map(make), changedTouches: c.map(make) }));
  }, [type, changed, down]);
}

test("two thumbs: the finger that pressed first steers; another neither steers nor stops it",
  () => withPhone(async (context) => {
    const { page, log } = await openGame(context, server.url + "?scene=Playground");
    await waitForReport(page, (r) => !!r.creature && inPlay(r), BOOT_MS, "the creature");
    const steer = { x: 195, y: 600, id: 11 }, pushed = { x: 195, y: 480, id: 11 };
    const other = { x: 330, y: 300, id: 12 }, otherMoved = { x: 60, y: 150, id: 12 };
    const walksFor = async (ms) => {
      const a = await where(page);
      await page.waitForTimeout(ms);
      return distance(a, await where(page));
    };

    // The first thumb pushes the stick up; a second finger taps quickly: it keeps walking.
    await touchEvent(page, "touchstart", [steer], [steer]);
    await touchEvent(page, "touchmove", [pushed], [pushed]);
    await page.waitForTimeout(800);
    await touchEvent(page, "touchstart", [other], [pushed, other]);
    await page.waitForTimeout(100);
    await touchEvent(page, "touchend", [other], [pushed]);
    assert.ok(await walksFor(1500) > 0.5, "a quick tap of a second finger does not stop the creature");

    // A second finger rests; the steering thumb lifts: the creature stops, and the resting finger's
    // moves do not steer it.
    await touchEvent(page, "touchstart", [other], [pushed, other]);
    await page.waitForTimeout(300);
    await touchEvent(page, "touchend", [pushed], [other]);
    await page.waitForTimeout(1200);  // it comes to a halt
    await touchEvent(page, "touchmove", [otherMoved], [otherMoved]);
    assert.ok(await walksFor(1500) < 0.2, "the resting finger neither keeps it walking nor steers it");
    const held = await input(page);
    assert.deepEqual(held.touches.map((t) => t.id), [12], "the game sees the resting finger alone");
    await touchEvent(page, "touchend", [otherMoved], []);
    assert.deepEqual(log.errors, []);
  }, { deviceScaleFactor: 1 }));  // many frames a second for the walk

test("held sideways the game fills the screen, with the HUD at the sides", () => withPhone(async (context) => {
  const { page, log } = await openGame(context, server.url + "?quality=high");
  await waitForReport(page, inPlay, BOOT_MS, "the game screen");
  await waitFor(page, () => !!Module.zdTownVisibleMs, null, BOOT_MS, "the town on screen");
  const seen = await input(page);
  assert.deepEqual(seen.screen, [844 * 3, 390 * 3], "the canvas is the whole landscape screen");
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  assert.deepEqual(box, [0, 0, 844, 390]);
  // The HUD's buttons sit in the left and right thirds, clear of the middle where the town is.
  const settings = await uiRect(page, "SettingsButton");
  assert.ok(settings, "the settings button is on screen");
  const w = seen.screen[0];
  assert.ok(settings[2] < w / 3 || settings[0] > (2 * w) / 3, `settings at ${settings} of ${w}`);
  const cash = await uiRect(page, "TopBar/Cash");
  assert.ok(cash, "the cash counter is on screen");
  assert.ok(cash[2] < w / 3, `the cash counter keeps to the left: ${cash} of ${w}`);
  await page.screenshot({ path: path.join(OUT, "landscape.png") });
  assert.deepEqual(log.errors, []);
}, { viewport: { width: 844, height: 390 } }));

test("a device slow all the time drops to the low quality after its first seconds, and plays on",
  () => withPhone(async (context) => {
    // Every animation frame takes 90 ms of the page's time before the game's: a slow phone.
    await context.addInitScript(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (fn) => raf((t) => {
        const until = performance.now() + 90;
        while (performance.now() < until) { /* busy */ }
        fn(t);
      });
    });
    const { page, log } = await openGame(context, server.url);
    await waitForReport(page, inPlay, BOOT_MS, "the game screen");
    const r = await waitForReport(page, (x) => x.quality === "low", 60000, "the low quality");
    assert.ok(r.quality_median_frame_ms > 50, `median frame ${r.quality_median_frame_ms} ms`);
    await page.waitForTimeout(500);
    const { screen } = await input(page);
    assert.deepEqual(screen, [Math.round(390 * 1.5), Math.round(844 * 1.5)], "half the device's pixels");
    assert.ok(log.console.some((l) => /quality: frames took \d+ ms/.test(l)), "the log says why");
    assert.deepEqual(log.errors, []);
  }));
