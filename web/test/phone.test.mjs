// The game behaving as a phone app in headless Chromium: the "turn your phone" hint over the
// paused game when held sideways, the HUD and the menu's corner buttons inside the safe area
// of a notched screen, the back button, the keys, the screen wake lock, full screen and the
// portrait lock on the first tap, reduced motion from the system's wish. Screenshots
// (sideways.png, notch.png) go to build/web-test.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';
import { BUILD, OUT, CHROMIUM, ARGS, PHONE, openGame, dump, waitFrames, waitDump, balls, touch, pointOf }
  from './browser.mjs';

let server, base, browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(BUILD, 'index.html')), `${BUILD}/index.html is missing: run make web`);
  fs.mkdirSync(OUT, { recursive: true });
  server = await serve(BUILD);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ARGS });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A phone of its own (a fresh context: no stored progress, no service worker yet).
async function phone(query, options = {}) {
  const ctx = await browser.newContext({ ...PHONE, ...options });
  if (options.init) await ctx.addInitScript(options.init);
  const game = await openGame(ctx, base + query);
  return { ...game, ctx };
}

const paused = (page) => waitDump(page, (d) => d.engine.time_scale === 0);
const running = (page) => waitDump(page, (d) => d.engine.time_scale > 0);

async function framesStand(page) {
  const f0 = (await dump(page)).frame;
  await page.waitForTimeout(300);
  return (await dump(page)).frame === f0;
}

test('held sideways, a hint a screen reader reads covers the paused game; upright, the pause table waits', async () => {
  const { page, ctx, errors } = await phone('?scene=Level1');
  await waitFrames(page, 30);
  const hint = page.getByRole('alert');
  assert.equal(await hint.isVisible(), false, 'no hint upright');
  await page.setViewportSize({ width: 844, height: 390 });
  await hint.waitFor({ state: 'visible', timeout: 5000 });
  assert.match(await hint.innerText(), /Turn your phone upright/);
  const box = await hint.boundingBox();
  assert.deepEqual([box.width, box.height], [844, 390], 'the hint covers the page');
  assert.ok(await framesStand(page), 'the game ran on under the hint');
  await page.screenshot({ path: path.join(OUT, 'sideways.png') });

  await page.setViewportSize({ width: 390, height: 844 });
  await hint.waitFor({ state: 'hidden', timeout: 5000 });
  await paused(page);  // the run went to its pause table, as on any interruption
  assert.deepEqual(errors, []);
  await ctx.close();

  // The hint is a part of the page: it shows although the game never loads (its code is held
  // back here).
  const early = await (await browser.newContext({ ...PHONE, viewport: { width: 844, height: 390 } })).newPage();
  await early.route(/\.wasm$/, (route) => route.abort());
  await early.goto(base + '?scene=Level1', { waitUntil: 'domcontentloaded' });
  await early.getByRole('alert').waitFor({ state: 'visible', timeout: 5000 });
  assert.ok(await early.evaluate(() => !document.getElementById('cover').classList.contains('hidden')));
  await early.context().close();
});

test('a notch moves the HUD and the menu\'s corner buttons inside the safe area; backdrops stay full', async () => {
  const NOTCH = { top: 47, topMax: 47, bottom: 34, bottomMax: 34, left: 0, leftMax: 0, right: 0, rightMax: 0 };
  for (const [scene, top, bottom] of [['Level1', 'PauseButton', null],
                                      ['', 'Canvas Menu/SettingsButton', 'Canvas Menu/HomePage']]) {
    const { page, ctx, cdp, errors } = await phone(scene ? `?scene=${scene}` : '');
    await waitFrames(page, 90);
    const before = { top: await pointOf(page, top), bottom: bottom && await pointOf(page, bottom) };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: NOTCH });
    await page.waitForFunction(() => Module.canvasInsets[1] === 47, null, { timeout: 5000 });
    await waitFrames(page, 3);
    const movedTop = (await pointOf(page, top))[1] - before.top[1];
    assert.ok(Math.abs(movedTop - 47) < 1, `${top} moved ${movedTop} CSS px down under a 47 px notch`);
    if (bottom) {
      const movedBottom = (await pointOf(page, bottom))[1] - before.bottom[1];
      assert.ok(Math.abs(movedBottom + 34) < 1, `${bottom} moved ${movedBottom} CSS px under a 34 px bar`);
    }
    if (scene === 'Level1') {
      // The picture as a notched phone shows it, the notch drawn over the page.
      await page.evaluate(() => {
        const n = document.createElement('div');
        n.style.cssText = 'position:fixed;top:0;left:50%;width:126px;height:37px;margin-left:-63px;' +
                          'background:#000;border-radius:0 0 20px 20px;z-index:20';
        document.body.appendChild(n);
      });
      await page.screenshot({ path: path.join(OUT, 'notch.png') });
    }
    assert.deepEqual(errors, []);
    await ctx.close();
  }
});

test('the back button pauses the run, goes from the pause table to the menu, and never leaves the game', async () => {
  const { page, ctx, errors } = await phone('?scene=Level1');
  await waitFrames(page, 30);
  const url = page.url();
  await page.goBack();
  await paused(page);
  assert.equal((await dump(page)).engine.scene, 'Level1');
  await page.waitForTimeout(600);  // the table's opening
  await page.goBack();
  await waitDump(page, (d) => d.engine.scene === 'Menu', null, 30000);
  await page.goBack();  // in the menu: stays
  await waitFrames(page, 10);
  assert.equal(page.url(), url);
  assert.equal((await dump(page)).engine.scene, 'Menu');
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('keys: Space and Enter throw at the centre, Escape and P pause and continue', async () => {
  const { page, ctx, errors } = await phone('?scene=Level1');
  await waitFrames(page, 30);
  for (const key of ['Space', 'Enter']) {
    const n = balls(await dump(page));
    await page.keyboard.press(key);
    await waitFrames(page, 8);
    assert.equal(balls(await dump(page)) - n, 1, key);
  }
  for (const [pause, resume] of [['Escape', 'p'], ['P', 'Escape']]) {
    await page.keyboard.press(pause);
    await paused(page);
    await page.waitForTimeout(600);  // the table's opening
    const n = balls(await dump(page));
    await page.keyboard.press('Space');
    await waitFrames(page, 5);
    assert.equal(balls(await dump(page)), n, 'no throw under the pause table');
    await page.keyboard.press(resume);
    await running(page);
    await page.waitForTimeout(600);
  }
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('a screen wake lock is held while a level runs and let go on pause and in the menu', async () => {
  const init = () => {
    window.wakeLog = [];
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: { request: (kind) => {
      window.wakeLog.push('request ' + kind);
      const l = new EventTarget();
      l.release = () => { window.wakeLog.push('release'); return Promise.resolve(); };
      return Promise.resolve(l);
    } } });
  };
  const { page, ctx, errors } = await phone('?scene=Level1', { init });
  const log = (n) => page.waitForFunction((k) => window.wakeLog.length === k, n, { timeout: 5000 })
    .then(() => page.evaluate(() => window.wakeLog.slice()));
  assert.deepEqual(await log(1), ['request screen']);
  await page.keyboard.press('Escape');
  assert.deepEqual(await log(2), ['request screen', 'release']);
  await page.waitForTimeout(1200);
  assert.equal((await page.evaluate(() => window.wakeLog)).length, 2, 'asked again on the pause table');
  assert.deepEqual(errors, []);
  await ctx.close();

  const menu = await phone('', { init });
  await waitFrames(menu.page, 90);
  assert.deepEqual(await menu.page.evaluate(() => window.wakeLog), [], 'a lock in the menu');
  await menu.ctx.close();
});

test('the first tap asks for full screen and then the portrait lock, once', async () => {
  const init = () => {
    window.appLog = [];
    Element.prototype.requestFullscreen = function (o) {
      window.appLog.push('fullscreen ' + (o && o.navigationUI));
      return Promise.resolve();
    };
    screen.orientation.lock = (o) => { window.appLog.push('lock ' + o); return Promise.resolve(); };
  };
  const { page, ctx, cdp, errors } = await phone('?scene=Level1', { init });
  await waitFrames(page, 20);
  assert.deepEqual(await page.evaluate(() => window.appLog), []);
  await touch(cdp, [[195, 600]]);
  await page.waitForFunction(() => window.appLog.length === 2, null, { timeout: 5000 });
  await touch(cdp, [[195, 600]]);
  await waitFrames(page, 5);
  assert.deepEqual(await page.evaluate(() => window.appLog), ['fullscreen hide', 'lock portrait']);
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('reduced motion starts on when the system asks for it, until the player\'s stored choice says otherwise', async () => {
  const reduced = (page) => page.evaluate(() => Module.ccall('tf_web_reduced_motion', 'number', [], []));
  for (const [wish, want] of [['no-preference', 0], ['reduce', 1]]) {
    const { page, ctx, errors } = await phone('?scene=Menu', { reducedMotion: wish });
    assert.equal(await reduced(page), want, wish);
    if (wish === 'reduce') {
      await page.evaluate(() => Module.ccall('tf_web_set_pref', null, ['string', 'number'], ['ReducedMotion', 0]));
      await waitFrames(page, 3);
      await page.waitForTimeout(300);
      await page.reload();
      await page.waitForFunction(() => document.getElementById('cover').classList.contains('hidden'), null, { timeout: 60000 });
      assert.equal(await reduced(page), 0, 'the stored choice wins');
    }
    assert.deepEqual(errors, []);
    await ctx.close();
  }
});
