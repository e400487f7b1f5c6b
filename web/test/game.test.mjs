// The browser build in headless Chromium (Debian's chromium through playwright-core), as a
// phone would run it: touch, a 390x844 portrait viewport at 2 device pixels per CSS pixel.
// The page is served from 127.0.0.1 by the test itself. Needs build/web (make web).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';
import { decodePng } from './png.mjs';
import { BUILD, OUT, CHROMIUM, ARGS, PHONE, launchProfile, openGame, dump, waitFrames, balls, touch,
         pointOf } from './browser.mjs';

let server, base, profile, context;

before(async () => {
  assert.ok(fs.existsSync(path.join(BUILD, 'index.html')), `${BUILD}/index.html is missing: run make web`);
  fs.mkdirSync(OUT, { recursive: true });
  server = await serve(BUILD);
  base = `http://127.0.0.1:${server.address().port}/`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tapflight-chromium-'));
  context = await launch();
});

after(async () => {
  if (context) await context.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

const launch = () => launchProfile(profile);

// Opens the game and waits for its first frame.
const open = (query = '?scene=Level1', ctx = context) => openGame(ctx, base + query);

// Takes a screenshot into build/web-test/FILE and checks it is a full picture: many colours,
// none covering half of it.
async function looksLikeTheGame(page, file, when) {
  const png = decodePng(await page.screenshot({ path: path.join(OUT, file) }));
  const colours = new Map();
  for (let i = 0; i < png.rgba.length; i += 4) {
    const key = (png.rgba[i] >> 3) << 10 | (png.rgba[i + 1] >> 3) << 5 | (png.rgba[i + 2] >> 3);
    colours.set(key, (colours.get(key) || 0) + 1);
  }
  const commonest = Math.max(...colours.values()) / (png.width * png.height);
  assert.ok(colours.size > 200, `${when}: only ${colours.size} colours`);
  assert.ok(commonest < 0.5, `${when}: one colour covers ${(commonest * 100).toFixed(0)}% of the picture`);
}

test('draws Level1 in WebGL 2 at the device pixel ratio, a full picture of many colours', async () => {
  const { page, errors } = await open();
  await waitFrames(page, 60);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
  });
  assert.deepEqual(canvas, { w: 780, h: 1688, cssW: 390, cssH: 844 });
  await looksLikeTheGame(page, 'level1.png', 'first picture');
  assert.equal((await dump(page)).engine.scene, 'Level1');

  // A phone may take the GPU context away in the background and give a new one back.
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await waitFrames(page, 10);
  await page.evaluate(() => window.loseContext.restoreContext());
  await waitFrames(page, 30);
  await looksLikeTheGame(page, 'level1-restored.png', 'after the context came back');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the page opens on the menu, and a tap on the tutorial button starts the tutorial', async () => {
  const { page, errors, cdp } = await open('');
  assert.equal((await dump(page)).engine.scene, 'Menu');
  await waitFrames(page, 90);  // past the menu's opening fade
  await looksLikeTheGame(page, 'menu.png', 'menu');
  await touch(cdp, [await pointOf(page, 'Canvas Menu/Page1/Tutorial')]);
  await page.waitForFunction(() => JSON.parse(Module.ccall('tf_web_dump', 'string', [], [])).engine.scene === 'Tutorial',
                             null, { timeout: 60000, polling: 100 });
  await waitFrames(page, 30);
  await looksLikeTheGame(page, 'tutorial.png', 'the tutorial');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a tap throws exactly one ball, also with a second finger down; audio starts with it', async () => {
  const { page, errors, cdp } = await open();
  await waitFrames(page, 20);
  const contexts = () => page.evaluate(() =>
    typeof AL === 'undefined' ? [] : Object.values(AL.contexts || {}).filter(Boolean).map((c) => c.audioCtx.state));
  assert.deepEqual(await contexts(), [], 'audio must wait for the first gesture');
  for (const fingers of [[[195, 600]], [[120, 560], [270, 640]]]) {
    const before = balls(await dump(page));
    await touch(cdp, fingers);
    await waitFrames(page, 8);
    assert.equal(balls(await dump(page)) - before, 1, `${fingers.length} finger(s)`);
  }
  await page.waitForFunction(() => Object.values(AL.contexts).some((c) => c && c.audioCtx.state === 'running'),
                             null, { timeout: 5000 });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a tap on the pause button pauses the run; a hidden tab stops the frames', async () => {
  const { page, errors, cdp } = await open();
  await waitFrames(page, 20);
  const before = balls(await dump(page));
  await touch(cdp, [await pointOf(page, 'PauseButton')]);
  await page.waitForFunction(() => JSON.parse(Module.ccall('tf_web_dump', 'string', [], [])).engine.time_scale === 0,
                             null, { timeout: 15000, polling: 50 });
  assert.equal(balls(await dump(page)), before, 'a press on the pause button throws no ball');

  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const f0 = (await dump(page)).frame;
  await page.waitForTimeout(400);
  assert.equal((await dump(page)).frame, f0, 'frames ran while the tab was hidden');
  await setHidden(false);
  await waitFrames(page, 5);
  assert.deepEqual(errors, []);
  await page.close();
});

test('preferences written in one page load are read in the next and after a browser restart', async () => {
  let { page, errors } = await open();
  await page.evaluate(() => Module.ccall('tf_web_set_pref', null, ['string', 'number'], ['WebTestKey', 4321]));
  await waitFrames(page, 3);  // committed at the end of a frame
  // The write is a transaction of its own; let it land before the page goes.
  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => document.getElementById('cover').classList.contains('hidden'), null, { timeout: 60000 });
  assert.equal((await dump(page)).prefs.WebTestKey, 4321);
  assert.deepEqual(errors, []);
  await page.close();

  await context.close();
  context = await launch();
  ({ page, errors } = await open());
  assert.equal((await dump(page)).prefs.WebTestKey, 4321);

  // A broken record (written by hand here) is kept aside and replaced by a valid one.
  const idb = (body) => page.evaluate((b) => new Promise((resolve, reject) => {
    const req = indexedDB.open('tapflight', 1);
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result, store = db.transaction('prefs', 'readwrite').objectStore('prefs');
      const tx = store.transaction, result = {};
      if (b.put) store.put(b.put, 'prefs');
      else store.openCursor().onsuccess = (e) => {
        const c = e.target.result;
        if (c) { result[c.key] = c.value; c.continue(); }
      };
      tx.oncomplete = () => { db.close(); resolve(result); };
      tx.onerror = () => reject(tx.error);
    };
  }), body);
  await idb({ put: '{"WebTestKey": 43' });
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
  await page.reload();
  await page.waitForFunction(() => document.getElementById('cover').classList.contains('hidden'), null, { timeout: 60000 });
  assert.deepEqual((await dump(page)).prefs, {});
  await waitFrames(page, 3);
  await page.waitForTimeout(300);
  const records = await idb({});
  const aside = Object.keys(records).filter((k) => k.startsWith('corrupt-'));
  assert.equal(aside.length, 1);
  assert.equal(records[aside[0]], '{"WebTestKey": 43');
  assert.deepEqual(JSON.parse(records.prefs), {});
  assert.ok(warnings.some((w) => /corrupt/.test(w)), warnings.join('; '));
  assert.deepEqual(errors, []);
  await page.close();
});

test('with the game in two tabs, only the first saves; the second never overwrites it', async () => {
  const first = await open();
  const warnings = [];
  const second = await (async () => {
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    return page;
  })();
  const errors = [];
  second.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await second.goto(base + '?scene=Level1');
  await second.waitForFunction(() => document.getElementById('cover').classList.contains('hidden'), null, { timeout: 60000 });
  const set = (page, key, value) =>
    page.evaluate(([k, v]) => Module.ccall('tf_web_set_pref', null, ['string', 'number'], [k, v]), [key, value]);
  await set(second, 'SecondTab', 1);
  await set(first.page, 'FirstTab', 2);
  await waitFrames(second, 3);
  await waitFrames(first.page, 3);
  await set(second, 'SecondTab', 3);  // the second tab's store holds no FirstTab: must not land
  await waitFrames(second, 3);
  await first.page.waitForTimeout(300);
  assert.equal((await dump(second)).prefs.SecondTab, 3, 'the second tab keeps its changes while open');
  assert.ok(warnings.some((w) => /another tab/.test(w)), warnings.join('; '));
  await second.close();
  await first.page.close();
  const again = await open();
  const prefs = (await dump(again.page)).prefs;
  assert.equal(prefs.FirstTab, 2);
  assert.equal(prefs.SecondTab, undefined);
  assert.deepEqual([...first.errors, ...errors, ...again.errors], []);
  await again.page.close();
});

test('the canvas follows the viewport at the device pixel ratio, capped at 2', async () => {
  const ctx = await chromium.launch({ executablePath: CHROMIUM, args: ARGS });
  try {
    for (const [dpr, width, height, expected] of [[1, 360, 640, [360, 640]], [3, 390, 844, [780, 1688]],
                                                  [1.5, 412, 915, [618, 1373]]]) {
      const page = await (await ctx.newContext({ ...PHONE, deviceScaleFactor: dpr, viewport: { width, height } })).newPage();
      await page.goto(base);
      await page.waitForFunction(() => document.getElementById('cover').classList.contains('hidden'), null, { timeout: 60000 });
      const size = () => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      assert.deepEqual(await size(), expected, `dpr ${dpr}, ${width}x${height}`);
      // A turned phone: the picture stays portrait, a 9:16 column as tall as the screen.
      await page.setViewportSize({ width: height, height: width });
      await page.waitForFunction((h) => document.getElementById('canvas').height === h,
                                 Math.round(width * Math.min(dpr, 2)), { timeout: 10000 });
      const [w, h] = await size();
      assert.ok(Math.abs(w / h - 9 / 16) < 0.01, `turned: ${w}x${h}`);
      await page.context().close();
    }
  } finally {
    await ctx.close();
  }
});

test('links open in a new tab that cannot reach the game; other addresses are refused', async () => {
  const { page, errors } = await open();
  const opened = context.waitForEvent('page', { timeout: 10000 });
  const link = (url) => page.evaluate((u) => Module.ccall('tf_web_open_link', 'number', ['string'], [u]), url);
  assert.equal(await link(base + 'elsewhere'), 1);
  const tab = await opened;
  await tab.waitForURL(base + 'elsewhere', { timeout: 10000 });
  assert.equal(await tab.evaluate(() => window.opener), null);
  await tab.close();
  // The game's own about page opens relative to the game's page.
  const about = context.waitForEvent('page', { timeout: 10000 });
  assert.equal(await link('about.html'), 1);
  const aboutTab = await about;
  await aboutTab.waitForURL(base + 'about.html', { timeout: 10000 });
  await aboutTab.close();
  for (const bad of ['javascript:alert(1)', 'file:///etc/passwd', 'http://bad host/', '../about.html']) assert.equal(await link(bad), 0, bad);
  const events = (await dump(page)).events.filter((e) => e.kind === 'link').map((e) => e.detail);
  assert.deepEqual(events.filter((d) => !d.startsWith('refused: ')), [base + 'elsewhere', 'about.html']);
  assert.equal(events.length, 6);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a browser without WebGL 2 gets a clear message instead of the game', async () => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  await page.goto(base);
  await page.waitForFunction(() => document.getElementById('cover').classList.contains('failed'), null, { timeout: 30000 });
  assert.match(await page.locator('#status').textContent(), /needs WebGL 2/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a scene that cannot load is named on the page, not a blank screen', async () => {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(base + '?scene=NoSuchScene');
  await page.waitForFunction(() => document.getElementById('cover').classList.contains('failed'), null, { timeout: 60000 });
  assert.match(await page.locator('#status').textContent(), /could not start: .*NoSuchScene/);
  assert.equal(errors.length, 1, errors.join('; '));  // the same text, once, in the console
  await page.close();
});

test('the page keeps a window of the latest events however long the game runs', async () => {
  const { page, errors } = await open('?scene=Menu');
  await dump(page);  // takes the events of the start
  // 1,500 refused links: each one an event, more than the window holds.
  await page.evaluate(() => {
    for (let i = 0; i < 1500; ++i) Module.ccall('tf_web_open_link', 'number', ['string'], [`file:///${i}`]);
  });
  const events = (await dump(page)).events;
  assert.ok(events.length <= 1000 && events.length > 900, `${events.length} events kept`);
  const links = events.filter((e) => e.kind === 'link').map((e) => e.detail);
  assert.equal(links.at(-1), 'refused: file:///1499');
  assert.deepEqual(errors, []);
  await page.close();
});
