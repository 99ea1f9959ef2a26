// Shared pieces of the browser tests: the static server of build/web, Debian's Chromium started
// headless through playwright-core, and a phone-shaped page that collects the console.
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

export const WEB_DIR = process.env.ZD_WEB_DIR || path.resolve(import.meta.dirname, "../../build/web");

/**
 * The server of build/web: the one `zd web --serve` runs (tools/web/serve.py, precompressed files
 * with their headers). One is shared by every test file when ZD_WEB_URL names it (zd test starts
 * it); otherwise each file starts its own on 127.0.0.1 at a free port. Resolves to { url, close }.
 */
export async function serve() {
  if (process.env.ZD_WEB_URL) return { url: process.env.ZD_WEB_URL, close: async () => {} };
  const script = path.resolve(import.meta.dirname, "../../tools/web/serve.py");
  const child = spawn("python3", [script, "--quiet", "--host", "127.0.0.1", "--port", "0", WEB_DIR],
                      { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((ok, fail) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /serving (http:\/\/\S+)/.exec(out);
      if (m) ok(m[1]);
    });
    child.on("exit", (code) => fail(new Error(`the web server ended (${code}): ${out}`)));
  });
  return { url, close: async () => { child.kill(); } };
}

function chromiumPath() {
  if (process.env.ZD_CHROMIUM) return process.env.ZD_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* next */ }
  }
  throw new Error("no chromium on PATH (set ZD_CHROMIUM)");
}

/**
 * Headless Chromium with a fresh profile folder (kept across reloads of one test, so IndexedDB
 * persists there) and a phone context: 390 x 844 CSS pixels at DPR 3 unless told otherwise, touch,
 * mobile viewport. The page is composited in software (--disable-gpu; WebGL still runs on
 * SwiftShader): the compositor then reads each drawn canvas back on the page's main thread, so the
 * cost of drawing shows in the page's frame times, where a run that paces its drawing can see it.
 */
export async function launchPhone({ deviceScaleFactor = 3, viewport = { width: 390, height: 844 } } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), "zd-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--use-angle=swiftshader",
           "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
    viewport,
    deviceScaleFactor,
    isMobile: true,
    hasTouch: true,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
               "Chrome/120.0.0.0 Mobile Safari/537.36",
  });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

/** Opens the game on a page; `console` collects every message, `errors` the errors among them. */
export async function openGame(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  const log = { console: [], errors: [] };
  page.on("console", (m) => {
    const line = `${m.type()}: ${m.text()}`;
    log.console.push(line);
    if (m.type() === "error") log.errors.push(line);
  });
  page.on("pageerror", (e) => log.errors.push(`pageerror: ${e.message}`));
  await page.goto(url);
  return { page, log };
}

/** The game's run report as an object. */
export async function report(page) {
  return page.evaluate(() => JSON.parse(Module.ccall("zd_web_report", "string", [], [])));
}

/** Waits until `predicate(report)` holds, polling the report; throws with the last report after `ms`. */
export async function waitForReport(page, predicate, ms, what) {
  const end = Date.now() + ms;
  let last = null;
  while (Date.now() < end) {
    const ready = await page.evaluate(() => typeof Module !== "undefined" && !!Module.zdFirstFrameMs);
    if (ready) {
      last = await report(page);
      if (predicate(last)) return last;
    }
    await page.waitForTimeout(250);
  }
  throw new Error(`timed out waiting for ${what}; last report: ${JSON.stringify(last)}`);
}

/** Where the tests leave screenshots and figures. */
export const OUT = process.env.ZD_WEB_TEST_OUT || path.resolve(import.meta.dirname, "../../build/web-test");

/**
 * Prints a test's figures and writes them to OUT/figures-NAME.json; zd test merges every such file
 * into OUT/figures.json.
 */
export function recordFigures(name, figures) {
  mkdirSync(OUT, { recursive: true });
  writeFileSync(path.join(OUT, `figures-${name}.json`), JSON.stringify(figures, null, 2) + "\n");
  console.log(`# browser figures, ${name}: ${JSON.stringify(figures)}`);
}
