// What the browser tests share: headless Chromium (Debian's, through playwright-core) as a
// phone runs the game (touch, 390x844 portrait, 2 device pixels per CSS pixel), the game's
// test hooks (Module.ccall) and touches through the DevTools protocol. Needs build/web.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const BUILD = path.resolve(here, '../../build/web');
export const OUT = path.resolve(here, '../../build/web-test');
export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
                     '--autoplay-policy=document-user-activation-required'];
export const PHONE = { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 };

// A browser with a profile on disk, so IndexedDB and the service worker outlive the browser.
export function launchProfile(profile, options = {}) {
  return chromium.launchPersistentContext(profile, { executablePath: CHROMIUM, args: ARGS, ...PHONE, ...options });
}

// Resolves once the loading cover is gone (the first frame) or shows a failure; true when the
// game started.
export async function started(page) {
  await page.waitForFunction(() => {
    const c = document.getElementById('cover').classList;
    return c.contains('hidden') || c.contains('failed');
  }, null, { timeout: 60000 });
  return page.evaluate(() => document.getElementById('cover').classList.contains('hidden'));
}

// Opens `url` in a new page of `ctx` and waits for the game's first frame. `errors` collects
// console errors and uncaught exceptions of the page.
export async function openGame(ctx, url) {
  const page = await ctx.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  const ok = await started(page);
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  assert.ok(ok, `the game did not start: ${status} ${errors.join('; ')}`);
  return { page, errors, cdp: await ctx.newCDPSession(page) };
}

export const dump = (page) => page.evaluate(() => JSON.parse(Module.ccall('tf_web_dump', 'string', [], [])));

export async function waitFrames(page, n) {
  const f0 = (await dump(page)).frame;
  await page.waitForFunction((f) => JSON.parse(Module.ccall('tf_web_dump', 'string', [], [])).frame >= f,
                             f0 + n, { timeout: 60000, polling: 50 });
}

// Waits until the dump satisfies `pred` (a function of the dump, run in the page).
export function waitDump(page, pred, arg, timeout = 15000) {
  return page.waitForFunction(([p, a]) => new Function('d', 'a', `return (${p})(d, a);`)(
    JSON.parse(Module.ccall('tf_web_dump', 'string', [], [])), a), [String(pred), arg], { timeout, polling: 50 });
}

export const balls = (d) => Object.values(d.objects).filter((o) => o.tag === 'InsProjectile').length;

export const setPref = (page, key, value) =>
  page.evaluate(([k, v]) => Module.ccall('tf_web_set_pref', null, ['string', 'number'], [k, v]), [key, value]);

// A touch of one or more fingers at CSS points, through the DevTools protocol (as a phone's
// touch screen delivers it: start, then end).
export async function touch(cdp, points) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points.map(([x, y], i) => ({ x, y, id: i })) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The CSS point of the canvas where a press on the named object lands.
export async function pointOf(page, name) {
  const reply = await page.evaluate((n) => Module.ccall('tf_web_point_of', 'string', ['string'], [n]), name);
  assert.ok(reply, `no screen point for ${name}`);
  const [x, y, w, h] = reply.split(' ').map(Number);
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + (x / w) * box.width, box.y + ((h - y) / h) * box.height];
}
