// The web version in Debian's chromium, as a player meets it: the page
// loads into the main menu, showing the automation's screenshot pixel for
// pixel; touches choose and run; a finger arrives once; two fingers run two
// players, the page showing each frame as it is in memory; a hidden page
// pauses the race; a record outlives a reload and a
// browser restart on the same profile; the page starts offline after a visit;
// without IndexedDB the game plays on and says so; without a canvas a worker
// can draw, the page draws its frames itself, the same.
//   node --test tests/web/page.test.mjs
// KAV_WEB_SITE names the site (build-web/site), KAV_REFERENCE the automation
// program for the reference screenshot (build/kavindor; else the web's own
// build-web/headless/kavindor.js under node).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { Fingers, findChromium, frames, launch, openGame, repo, serveSite, state } from './browser.mjs';

const site = process.env.KAV_WEB_SITE || path.join(repo, 'build-web/site');
const SHOT = 'reference-main-menu.png';
const MENU_FRAME = 200;  // the main menu stands still by then, and the sign-in notice is gone

function referenceShot(dir) {
  const script = path.join(dir, 'script.txt');
  fs.writeFileSync(script, `step ${MENU_FRAME}\nscreenshot ${path.join(dir, SHOT)}\n`);
  const reference = process.env.KAV_REFERENCE;
  const [cmd, args] = reference && !reference.endsWith('.js')
    ? [reference, []] : ['node', [reference || path.join(repo, 'build-web/headless/kavindor.js')]];
  execFileSync(cmd, [...args, '--headless', '--script', script, '--data-dir', path.join(dir, 'data')],
    { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
}

// What the page shows against the screenshot's pixels, channel by channel
// (colour only: the page's canvas is opaque): the shown canvas's own pixels
// as the page reads them back, and the page as the browser composites it
// (the full-screen button hidden for that picture).
async function compareWithShot(page, url) {
  await page.evaluate(() => { document.getElementById('full').style.visibility = 'hidden'; });
  const shown = (await page.screenshot({ encoding: 'base64' }));
  await page.evaluate(() => { document.getElementById('full').style.visibility = ''; });
  return page.evaluate(async (shotUrl, shownPng) => {
    const decode = async (blob) => {
      const bitmap = await createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      const ctx = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return { w: bitmap.width, h: bitmap.height, pixels: ctx.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const ref = await decode(await (await fetch(shotUrl)).blob());
    const against = (mine) => {
      let worst = 0, differing = 0;
      if (mine.w === ref.w && mine.h === ref.h) {
        const a = new Uint8Array(mine.pixels);
        for (let i = 0; i < ref.pixels.length; i += 4) {
          let d = 0;
          for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a[i + c] - ref.pixels[i + c]));
          if (d) ++differing;
          worst = Math.max(worst, d);
        }
      }
      return { size: [mine.w, mine.h], worst, differing };
    };
    const held = await window.kavindor.pixels();
    const png = Uint8Array.from(atob(shownPng), (c) => c.charCodeAt(0));
    return { shot: [ref.w, ref.h], by: held.by, held: against(held), shown: against(await decode(new Blob([png]))) };
  }, url, shown);
}

function assertLikeShot(cmp, by) {
  assert.equal(cmp.by, by, 'what draws the shown canvas');
  for (const what of ['held', 'shown']) {
    assert.deepEqual(cmp[what].size, cmp.shot, `${what}: size`);
    assert.ok(cmp[what].worst <= 2, `${what}: a channel differs by ${cmp[what].worst} (${cmp[what].differing} pixels)`);
  }
}

// The shown canvas against the frame in memory it was put from: the same
// colour in every pixel, whatever the frame's rectangles that changed were.
const shownAsInMemory = (page) => page.evaluate(async () => {
  const p = await window.kavindor.pixels();
  const a = new Uint8Array(p.pixels), b = new Uint8Array(p.frame);
  let differing = 0;
  for (let i = 0; i < b.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++differing;
  }
  return { size: [p.w, p.h], by: p.by, bytes: [a.length, b.length], differing };
});

const untilState = (page, fn, arg) =>
  page.waitForFunction(fn, { polling: 'raf', timeout: 60000 }, arg);

test('the web page in a browser', { timeout: 300000 }, async (t) => {
  if (!findChromium()) { t.skip('no chromium on PATH'); return; }
  if (!fs.existsSync(path.join(site, 'index.html'))) { t.skip(`no site in ${site}`); return; }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kavindor-web-test-'));
  const profile = path.join(work, 'profile');
  referenceShot(work);
  const { server, url } = await serveSite(site, [work]);
  let { browser } = await launch({ profile });
  try {
    let { page, problems } = await openGame(browser, url);
    const fingers = await Fingers.of(page);

    await t.test('loads into the main menu with the screenshot\'s pixels', async (t) => {
      await untilState(page, (f) => {
        const s = window.kavindor.state();
        return s && s.scene === 'rm_MainMenu' && s.frame >= f;
      }, MENU_FRAME);
      assert.equal(await page.evaluate(() => window.kavindor.storage), 'persistent');
      const cmp = await compareWithShot(page, url + SHOT);
      t.diagnostic(JSON.stringify(cmp));
      assertLikeShot(cmp, 'worker');
    });

    await t.test('a touch arrives once, not again as a mouse click', async () => {
      // Held for frames, so that a click made of it would come frames later.
      await fingers.tap([[400, 1040]], 4, 4);
      assert.equal((await state(page)).state.sound, 0);
      await fingers.tap([[400, 1040]], 4, 4);
      assert.equal((await state(page)).state.sound, 1);
    });

    await t.test('two fingers at once run both players; a hidden page pauses the race', async () => {
      await fingers.tap([[400, 700]]);  // 2 Players
      await untilState(page, () => window.kavindor.state().scene === 'rm_EventsMenu');
      await fingers.tap([[400, 420]]);  // 100 m
      await untilState(page, () => window.kavindor.state().scene === 'rm_Event1');
      const feet = [[[260, 1140], [540, 140]], [[540, 1140], [260, 140]]];
      // To the marks (five steps), and not a step more: that would be a false start.
      for (let i = 0; i < 20; ++i) {
        const s = (await state(page)).state;
        const waiting = feet[i % 2].filter((_, p) => !(p ? s.readyP2 : s.readyP1));
        if (!waiting.length) break;
        await fingers.tap(waiting);
      }
      await untilState(page, () => window.kavindor.state().state.eventstate >= 4);
      const where = async () => (await page.evaluate(() => [window.kavindor.entities('obj_RunnerP1'),
        window.kavindor.entities('obj_RunnerP2')])).map((r) => [r.entities[0].x, r.entities[0].y]);
      const before = await where();
      for (let i = 0; i < 10; ++i) {
        await fingers.tap(feet[i % 2]);
        const cmp = await shownAsInMemory(page);
        assert.equal(cmp.by, 'worker');
        assert.equal(cmp.bytes[0], cmp.bytes[1], `shown ${cmp.size}`);
        assert.equal(cmp.differing, 0, `${cmp.differing} pixels shown are not the frame's`);
      }
      const after = await where();
      for (const p of [0, 1]) assert.notDeepEqual(after[p], before[p], `player ${p + 1} did not move`);
      assert.equal((await state(page)).state.gamepaused, 0);

      const other = await browser.newPage();
      await other.bringToFront();
      // (A hidden page gets no animation frames: polled by the clock.)
      await page.waitForFunction(() => document.hidden, { polling: 50, timeout: 10000 });
      const hidden = await state(page);
      assert.equal(hidden.state.gamepaused, 1);
      await new Promise((r) => setTimeout(r, 300));
      assert.equal((await state(page)).frame, hidden.frame, 'frames ran while hidden');
      await page.bringToFront();
      await other.close();
      await frames(page, 5);
      assert.equal((await state(page)).state.gamepaused, 1, 'the race goes on only when resumed');
      await fingers.tapOn('obj_MenuBtn');  // to the events menu
      await untilState(page, () => window.kavindor.state().scene === 'rm_EventsMenu');
      await fingers.tapOn('obj_MenuBtn');  // to the main menu
      await untilState(page, () => window.kavindor.state().scene === 'rm_MainMenu');
    });

    await t.test('taps choose 1 Player and the 100 m; its record outlives a reload, a restart and the network', async () => {
      await fingers.tap([[400, 560]]);  // 1 Player
      await untilState(page, () => window.kavindor.state().scene === 'rm_EventsMenu');
      assert.equal((await state(page)).state.players, 1);
      await fingers.tap([[400, 420]]);  // 100 m
      await untilState(page, () => window.kavindor.state().scene === 'rm_Event1');
      const feet = [[[260, 1140]], [[540, 1140]]];
      for (let i = 0; i < 20 && !(await state(page)).state.readyP1; ++i) await fingers.tap(feet[i % 2]);
      await untilState(page, () => window.kavindor.state().state.eventstate >= 4);
      for (let i = 0; i < 400 && (await state(page)).state.eventstate !== 6; ++i) await fingers.tap(feet[i % 2]);
      const finished = (await state(page)).state;
      assert.equal(finished.eventstate, 6);
      assert.ok(finished.event1record < 1000000, `no record: ${finished.event1record}`);
      await page.waitForFunction(() => !window.kavindor.saving, { timeout: 10000 });

      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => !!(window.kavindor && window.kavindor.ready), { timeout: 60000 });
      await page.evaluate(() => window.kavindor.ready);
      assert.equal((await state(page)).state.event1record, finished.event1record, 'after a reload');

      await browser.close();
      ({ browser } = await launch({ profile }));
      ({ page, problems } = await openGame(browser, url));
      assert.equal((await state(page)).state.event1record, finished.event1record, 'after a restart');
      assert.deepEqual(problems, []);

      // Once its service worker is in charge the page starts with no network.
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, { polling: 50, timeout: 30000 });
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => !!(window.kavindor && window.kavindor.ready), { timeout: 60000 });
      await page.evaluate(() => window.kavindor.ready);
      assert.equal((await state(page)).state.event1record, finished.event1record, 'offline');
      await page.setOfflineMode(false);
    });

    await t.test('without the browser\'s storage the game plays on and says so', async () => {
      const bare = await browser.newPage();
      await bare.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
      await bare.goto(url, { waitUntil: 'load' });
      await bare.waitForFunction(() => !!(window.kavindor && window.kavindor.ready));
      await bare.evaluate(() => window.kavindor.ready);
      assert.equal(await bare.evaluate(() => window.kavindor.storage), 'session');
      const note = await bare.evaluate(() => { const n = document.getElementById('note'); return n.hidden ? '' : n.textContent; });
      assert.match(note, /this visit only/);
      await frames(bare, 10);
      await bare.close();
    });

    await t.test('without a canvas for a worker the page draws the frame itself, the same', async (t) => {
      const plain = await browser.newPage();
      const seen = [];
      plain.on('pageerror', (e) => seen.push(e.message));
      await plain.evaluateOnNewDocument(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
      await plain.goto(url, { waitUntil: 'load' });
      await plain.waitForFunction(() => !!(window.kavindor && window.kavindor.ready));
      await plain.evaluate(() => window.kavindor.ready);
      await untilState(plain, (f) => {
        const s = window.kavindor.state();
        return s && s.scene === 'rm_MainMenu' && s.frame >= f;
      }, MENU_FRAME);
      const cmp = await compareWithShot(plain, url + SHOT);
      t.diagnostic(JSON.stringify(cmp));
      assertLikeShot(cmp, 'page');
      assert.deepEqual(seen, []);
      await plain.close();
    });
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
});
