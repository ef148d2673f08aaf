// Debian's chromium, headless, driven through the DevTools protocol by
// puppeteer-core, against the web version's site served from 127.0.0.1.
// Shared by the browser test and the web benchmark.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../tools/web/serve.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export function findChromium() {
  for (const name of [process.env.KAV_CHROMIUM, 'chromium', 'chromium-browser', 'google-chrome']) {
    if (!name) continue;
    try {
      return execFileSync('sh', ['-c', `command -v "${name}"`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  return null;
}

// Serves the site (and any extra roots after it) on a free port of 127.0.0.1.
export async function serveSite(site, extra = []) {
  const server = await serve({ roots: [site, ...extra], port: 0, host: '127.0.0.1' });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// A browser on a profile of its own (kept across launches when given one).
export async function launch({ profile, width = 800, height = 1280, scale = 1, mobile = false } = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH');
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'kavindor-chromium-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic',
    '--autoplay-policy=user-gesture-required'];
  // Chromium refuses its sandbox to root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath, headless: true, userDataDir, args,
    defaultViewport: { width, height, deviceScaleFactor: scale, isMobile: mobile, hasTouch: true },
    protocolTimeout: 120000,
  });
  return { browser, userDataDir };
}

// Opens the page and waits for the game's first frame on the canvas.
export async function openGame(browser, url, { timeout = 60000 } = {}) {
  const page = (await browser.pages())[0] || (await browser.newPage());
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => !!(window.kavindor && window.kavindor.ready), { timeout });
  await page.evaluate(() => window.kavindor.ready);
  return { page, problems };
}

// Waits until the game's state satisfies a predicate given as a function of
// (state, entities-of-kind) evaluated in the page.
export async function until(page, fn, arg, timeout = 60000) {
  await page.waitForFunction(fn, { timeout, polling: 'raf' }, arg);
}

// Runs until the game has stepped n more frames.
export async function frames(page, n) {
  const start = await page.evaluate(() => window.kavindor.state().frame);
  await page.waitForFunction((f) => window.kavindor.state().frame >= f, { polling: 'raf', timeout: 60000 }, start + n);
}

// Where a canvas point is on the page, in CSS pixels: the picture is fitted
// whole into the viewport, centred.
export async function pagePoint(page, x, y) {
  return page.evaluate(([cx, cy]) => {
    const r = window.kavindor.canvas.getBoundingClientRect();
    const k = Math.min(r.width / 800, r.height / 1280);
    return [r.left + (r.width - 800 * k) / 2 + cx * k, r.top + (r.height - 1280 * k) / 2 + cy * k];
  }, [x, y]);
}

// Touches through the DevTools protocol: each call is one touch event, with
// every finger listed that is down after it.
export class Fingers {
  constructor(page, cdp) { this.page = page; this.cdp = cdp; }
  static async of(page) { return new Fingers(page, await page.createCDPSession()); }
  async down(points) {  // [[x, y], ...] in canvas coordinates
    const touchPoints = [];
    for (let i = 0; i < points.length; ++i) {
      const [x, y] = await pagePoint(this.page, points[i][0], points[i][1]);
      touchPoints.push({ x, y, id: i + 1, radiusX: 4, radiusY: 4, force: 1 });
    }
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  }
  async up() { await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }); }
  // Down for `hold` frames, then up, then `after` frames.
  async tap(points, hold = 1, after = 1) {
    await this.down(points);
    await frames(this.page, hold);
    await this.up();
    await frames(this.page, after);
  }
  // A tap at the centre of the first live entity of a kind.
  async tapOn(kind, hold = 1, after = 1) {
    const found = await this.page.evaluate((k) => window.kavindor.entities(k), kind);
    const e = found && found.entities.find((x) => x.bbox);
    if (!e) throw new Error(`no ${kind} to tap`);
    await this.tap([[(e.bbox[0] + e.bbox[2]) / 2, (e.bbox[1] + e.bbox[3]) / 2]], hold, after);
  }
}

export const state = (page) => page.evaluate(() => window.kavindor.state());
