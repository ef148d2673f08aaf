#!/usr/bin/env node
// The web version's figures, in this machine's headless chromium (Debian's),
// from the site served on 127.0.0.1 (docs/performance.md, "The web page"):
//   - first game frame after navigation: cold (a new profile) and warm (the
//     service worker's cache), medians of three;
//   - bytes the server sent for a first visit (precompressed files, the
//     service worker's revalidations included);
//   - main-thread time of each animation frame in a 1500 m 2P (median, 95th
//     percentile), and frames per second with the CPU throttled 4x and 6x;
//   - wasm memory and JS heap.
//   node bench/web_bench.mjs [--race] [--seconds S] [--repeat N] [--trace FILE] [SITE_DIR]
// (needs `npm ci` in tests/web). --race: the race alone, on one new profile;
// --seconds: each rate's measurement (4); --repeat: each throttled rate
// measured N times over (1); --trace: a DevTools trace of the first 6x
// measurement, for chrome://tracing or the DevTools' performance panel.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Fingers, launch, repo, serveSite, state } from '../tests/web/browser.mjs';

const opts = { race: false, seconds: 4, repeat: 1, trace: null, site: null };
for (let args = process.argv.slice(2); args.length;) {
  const a = args.shift();
  const number = () => { const v = Number(args.shift()); if (!(v > 0)) throw new Error(`${a} wants a positive number`); return v; };
  if (a === '--race') opts.race = true;
  else if (a === '--seconds') opts.seconds = number();
  else if (a === '--repeat') opts.repeat = Math.round(number());
  else if (a === '--trace') opts.trace = path.resolve(args.shift() || '');
  else if (a.startsWith('--')) throw new Error(`unknown option ${a}`);
  else opts.site = a;
}
const site = path.resolve(opts.site || path.join(repo, 'build-web/site'));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const TRACE_CATEGORIES = ['toplevel', 'benchmark', 'blink', 'cc', 'viz', 'gpu', 'v8.execute',
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame'];

const { server, url } = await serveSite(site);

// Each animation frame's callbacks timed on the page's main thread.
const timeFrames = () => {
  const raf = window.requestAnimationFrame.bind(window);
  window.__frameMs = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const s = performance.now();
    cb(t);
    window.__frameMs.push(performance.now() - s);
  });
};

async function visit(browser) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(timeFrames);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => !!(window.kavindor && window.kavindor.ready));
  await page.evaluate(() => window.kavindor.ready);
  return page;
}
const firstFrame = (page) => page.evaluate(() => window.kavindor.firstFrameMs);
const settle = (page) => page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((r) => setTimeout(r, 500))));

const results = { cold: [], warm: [], bytes: [] };
let browser;
const runs = opts.race ? 1 : 3;
for (let run = 0; run < runs; ++run) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kavindor-bench-'));
  ({ browser } = await launch({ profile }));
  server.sent.bytes = 0;
  let page = await visit(browser);
  results.cold.push(await firstFrame(page));
  await settle(page);
  results.bytes.push(server.sent.bytes);
  await page.close();
  const warmVisits = opts.race ? 1 : 2;
  for (let w = 0; w < warmVisits; ++w) {
    page = await visit(browser);
    if (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) throw new Error('no service worker');
    results.warm.push(await firstFrame(page));
    if (w < warmVisits - 1) await page.close();
  }
  if (run < runs - 1) { await browser.close(); fs.rmSync(profile, { recursive: true, force: true }); continue; }

  // The 1500 m for two, steered as tools/steer-1500m.awk steers it.
  const fingers = await Fingers.of(page);
  await page.waitForFunction(() => window.kavindor.state().scene === 'rm_MainMenu' && window.kavindor.state().frame > 160);
  await fingers.tap([[400, 700]]);
  await page.waitForFunction(() => window.kavindor.state().scene === 'rm_EventsMenu');
  await fingers.tap([[400, 840]]);
  await page.waitForFunction(() => window.kavindor.state().scene === 'rm_Event4');
  const steer = async () => {
    const picks = await page.evaluate(() => {
      const k = window.kavindor, st = k.state().state;
      const pads = [[[400, 1010], [400, 1180], [224, 1088], [576, 1088]], [[400, 100], [400, 270], [224, 192], [576, 192]]];
      const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
      const gap = (a, b) => { const d = Math.abs(a - b) % 360; return Math.min(d, 360 - d); };
      const turn = (a, d, s) => {
        if (a === 0) return ({ 0: 45, 45: 90, 135: 90, 180: 135 })[d] ?? -1;
        if (a === 1) return ({ 0: 315, 180: 225, 225: 270, 315: 270 })[d] ?? -1;
        if (a === 2) return ({ 90: 135, 135: s === 1 ? 135 : 180, 180: 180, 225: s === 1 ? 225 : 180, 270: 225 })[d] ?? -1;
        return ({ 0: 0, 45: s === 2 ? 45 : 0, 90: 45, 270: 315, 315: s === 2 ? 315 : 0 })[d] ?? -1;
      };
      const wanted = (x, y, line) => {
        const sx = clamp(x, 210, 590), vx = x - sx, vy = y - 639.5;
        const around = Math.atan2(-vy, vx) * 180 / Math.PI, out = Math.hypot(vx, vy) - line;
        return ((Math.round((around + 90 + clamp(out * 3, -40, 40)) / 45) * 45) + 720) % 360;
      };
      const out = [];
      for (const p of [1, 2]) {
        const r = k.entities(`obj_1500mRunnerP${p}`).entities[0];
        if (!r) continue;
        const stopped = st[`stoppedP${p}`], ready = st[`readyP${p}`], phase = st.eventstate;
        const d = r.direction, s = r.fields.sector;
        let pick = -1;
        if (stopped === -1 && ((phase === 0 && ready === 0) || phase >= 4)) {
          for (let a = 2; a <= 3 && pick < 0; ++a) if (turn(a, d, s) >= 0) pick = a;
        } else if (stopped !== -1) {
          const want = wanted(r.x, r.y, p === 1 ? 135 : 160);
          let best = gap(d, want);
          for (let a = 0; a < 4; ++a) { const t = turn(a, d, s); if (t >= 0 && gap(t, want) < best) { best = gap(t, want); pick = a; } }
        }
        if (pick >= 0) out.push(pads[p - 1][pick]);
      }
      return out;
    });
    if (picks.length) await fingers.tap(picks, 1, 1);
    else await sleep(16);
  };
  // To the marks and through the start (a press before the gun is a false start: wait for it).
  // A touch that lands after both runners are set is a false start, and the
  // race begins again: this goes on until one start is clean.
  const setOff = Date.now();
  for (;;) {
    const st = (await state(page)).state;
    if (st.eventstate >= 4) break;
    if (Date.now() - setOff > 120000) throw new Error('the 1500 m never started');
    if (st.eventstate >= 1 || (st.readyP1 && st.readyP2)) await sleep(16); else await steer();
  }
  // The race as it runs by itself: the steering's own calls into the page
  // (state, entities, touches) stop while it is measured, then steer again.
  // The main thread's whole work (every task, the browser's own included),
  // from the DevTools protocol's performance metrics.
  const metrics = await page.createCDPSession();
  await metrics.send('Performance.enable');
  const busy = async () => (await metrics.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  // CPU time of this browser's renderers' threads (Linux's schedstat,
  // nanoseconds on a core), unthrottled: the throttling keeps a thread on its
  // core while it holds it back.
  const ours = browser.process().pid;
  const parent = (pid) => Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[1]);
  const descends = (pid) => { for (let p = Number(pid), n = 0; p > 1 && n < 8; p = parent(p), ++n) if (p === ours) return true; return false; };
  const renderers = () => {
    const out = {};
    for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
      try {
        if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer') || !descends(pid)) continue;
        for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
          const name = fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim();
          out[`${pid}/${tid === pid ? 'main' : name}`] = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
        }
      } catch { /* gone meanwhile */ }
    }
    return out;
  };
  const cpuPerFrame = (a, b, frames) => {
    const by = {};
    for (const [k, v] of Object.entries(b)) by[k.split('/')[1]] = Math.max(by[k.split('/')[1]] || 0, (v - (a[k] || 0)) / 1e6 / frames);
    return by;
  };
  const measure = async (seconds) => {
    await page.evaluate(() => { window.__frameMs = []; });
    const f0 = (await state(page)).frame, t0 = Date.now(), b0 = await busy(), c0 = renderers();
    await sleep(seconds * 1000);
    const b1 = await busy(), c1 = renderers();
    const frameMs = await page.evaluate(() => window.__frameMs);
    const ran = (await state(page)).frame - f0;
    const secs = (Date.now() - t0) / 1000;
    return { frames: ran, fps: ran / secs, callbacks: frameMs.length / secs, median: median(frameMs), p95: pct(frameMs, 0.95),
      busy: (b1 - b0) * 1000 / Math.max(1, frameMs.length), cpu: cpuPerFrame(c0, c1, Math.max(1, frameMs.length)) };
  };
  for (let i = 0; i < 120; ++i) await steer();
  results.race = await measure(opts.seconds);
  const cdp = await page.createCDPSession();
  results.throttled = {};
  for (const rate of [4, 6]) {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    results.throttled[rate] = [];
    for (let n = 0; n < opts.repeat; ++n) {
      for (let i = 0; i < 30; ++i) await steer();
      const tracing = opts.trace && rate === 6 && n === 0;
      // The browser's own stages, without the JavaScript sampler (which costs more than the frame).
      if (tracing) await page.tracing.start({ path: opts.trace, categories: TRACE_CATEGORIES });
      results.throttled[rate].push(await measure(opts.seconds));
      if (tracing) await page.tracing.stop();
    }
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  results.running = (await state(page)).state.eventstate;
  const heap = await cdp.send('Runtime.getHeapUsage');
  results.memory = await page.evaluate(() => ({ wasm: Module.HEAPU8.length }));
  results.memory.jsHeapUsed = heap.usedSize;
  results.memory.jsHeapTotal = heap.totalSize;
  results.scene = (await state(page)).scene;
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
server.close();

const ms = (v) => `${v.toFixed(0)} ms`;
if (opts.trace) console.log(`trace of the first 6x measurement: ${opts.trace}`);
console.log(`first game frame, cold (new profile):  ${results.cold.map(ms).join(', ')}  median ${ms(median(results.cold))}`);
console.log(`first game frame, warm (service worker): ${results.warm.map(ms).join(', ')}  median ${ms(median(results.warm))}`);
console.log(`bytes sent for a first visit: ${results.bytes.join(', ')}  (${(median(results.bytes) / 1e6).toFixed(2)} MB)`);
const r = results.race;
console.log(`(the race's phase at the end: ${results.running}; 6 is over)`);
console.log(`1500 m 2P: ${r.frames} frames at ${r.fps.toFixed(1)} fps; main thread per frame median ${r.median.toFixed(2)} ms, p95 ${r.p95.toFixed(2)} ms; busy ${r.busy.toFixed(1)} ms a frame;\n  CPU a frame: the page's thread ${r.cpu.main.toFixed(2)} ms, its worker ${(r.cpu.DedicatedWorker || 0).toFixed(2)} ms, its compositor ${(r.cpu.Compositor || 0).toFixed(2)} ms`);
for (const [rate, ts] of Object.entries(results.throttled))
  for (const t of ts)
    console.log(`  CPU throttled ${rate}x: ${t.frames} frames at ${t.fps.toFixed(1)} fps (${t.callbacks.toFixed(1)} animation frames/s); median ${t.median.toFixed(2)} ms, p95 ${t.p95.toFixed(2)} ms; main thread busy ${t.busy.toFixed(1)} ms a frame`);
const m = results.memory;
console.log(`memory: wasm ${(m.wasm / 1048576).toFixed(1)} MiB + JS heap ${(m.jsHeapUsed / 1048576).toFixed(1)} MiB used (${(m.jsHeapTotal / 1048576).toFixed(1)} MiB allocated) = ${((m.wasm + m.jsHeapTotal) / 1048576).toFixed(1)} MiB`);
