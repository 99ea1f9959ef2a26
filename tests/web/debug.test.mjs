// The developer tooling in the browser build (?debug) on a phone-shaped page: the frame-rate overlay
// shows the measured rate, and a tap on the menu's corner button opens the debug menu.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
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

const uiRect = (page, name) =>
  page.evaluate((n) => JSON.parse(Module.ccall("zd_web_ui_rect", "string", ["string"], [n])), name);

test("?debug shows the frame rate and the menu opens with a tap", async () => {
  const phone = await launchPhone({ deviceScaleFactor: 1 });
  try {
    const { page, log } = await openGame(phone.context, server.url + "?debug&quality=high");
    await waitForReport(page, inTown, BOOT_MS, "the town on the game screen");
    // The overlay shows the rate the collector measured (the first text is a placeholder).
    const shown = await waitForReport(page, (r) => r.debug_tooling && r.debug_tooling.overlay_shown &&
      /^FPS : \d+\.\d$/.test(r.debug_tooling.overlay_text || ""), 20000, "the frame rate on the overlay");
    assert.equal(shown.debug_tooling.menu_open, false);
    assert.ok(await uiRect(page, "FPSCanvas/FPSPanel"), "the overlay's panel is on screen");

    const button = await uiRect(page, "MenuButton");
    assert.ok(button, "the menu's corner button is on screen");
    const input = await page.evaluate(() => JSON.parse(Module.ccall("zd_web_input", "string", [], [])));
    const [w, h] = input.screen;
    const ratio = w / 390;
    const cx = (button[0] + button[2]) / 2 / ratio, cy = (h - (button[1] + button[3]) / 2) / ratio;
    await page.touchscreen.tap(cx, cy);
    const open = await waitForReport(page, (r) => r.debug_tooling.menu_open, 20000, "the open menu");
    assert.equal(open.debug_tooling.page, "Home Page");
    assert.ok(await uiRect(page, "DebugParamButton_Console"), "the home page lists the console");
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(OUT, "debug-menu.png") });
    assert.deepEqual(log.errors, []);
    const r = await report(page);
    assert.ok(r.debug_tooling.console.captured > 0, "the console captured the log");
  } finally {
    await phone.close();
  }
});
