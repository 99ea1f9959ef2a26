// Shared pieces of the browser tests: a static server for build/web, Debian's Chromium started
// headless through playwright-core, and a phone-shaped page that collects the console.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

export const WEB_DIR = process.env.ZD_WEB_DIR || path.resolve(import.meta.dirname, "../../build/web");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png",
};

/** Serves WEB_DIR on 127.0.0.1 at a free port; resolves to { url, close }. */
export async function serve() {
  const root = path.resolve(WEB_DIR);
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.resolve(root, "." + (name.endsWith("/") ? name + "index.html" : name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error("not a file");
      res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-store" });
      res.end(await readFile(file));
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((ok) => server.close(ok)) };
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
