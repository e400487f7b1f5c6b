// The game as an installed phone app: installable (manifest, icons, service worker), playable
// offline after one visit, updated only on the next launch. Each test runs in a browser profile
// of its own, served by its own server.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../serve.mjs';
import { writeWorker } from '../dist.mjs';
import { BUILD, launchProfile, openGame, started, dump, waitFrames, balls, touch, setPref } from './browser.mjs';

const cleanup = [];
after(async () => { for (const f of cleanup.reverse()) await f(); });

// A server of `dir` and a browser with a fresh profile; `requests` counts requests per path.
async function setUp(dir = BUILD) {
  assert.ok(fs.existsSync(path.join(dir, 'index.html')), `${dir}/index.html is missing: run make web`);
  const server = await serve(dir);
  const requests = {};
  server.on('request', (req) => {
    const p = new URL(req.url, 'http://x').pathname;
    requests[p] = (requests[p] || 0) + 1;
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tapflight-app-'));
  const ctx = await launchProfile(profile);
  cleanup.push(async () => { await ctx.close(); server.close(); fs.rmSync(profile, { recursive: true, force: true }); });
  return { ctx, base: `http://127.0.0.1:${server.address().port}/`, requests };
}

// Waits until the page is controlled by an active service worker (its copy complete).
const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
                                                   navigator.serviceWorker.controller.state === 'activated',
                                                   null, { timeout: 60000, polling: 100 });

test('the page is installable: manifest and icons load, Chromium reports no installability error', async () => {
  const { ctx, base } = await setUp();
  const { page, cdp, errors } = await openGame(ctx, base);
  await controlled(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'fullscreen');
  assert.equal(parsed.orientation, 'portrait');
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  for (const icon of parsed.icons) {
    const res = await page.request.get(new URL(icon.src, base).href);
    assert.equal(res.status(), 200, icon.src);
    const png = await res.body();
    const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    assert.equal(`${w}x${h}`, icon.sizes, icon.src);
  }
  assert.deepEqual(parsed.icons.map((i) => i.purpose).sort(), ['any', 'any', 'maskable']);
  assert.deepEqual(errors, []);
});

test('after one online visit the game loads and plays offline, and keeps what it saves', async () => {
  const { ctx, base, requests } = await setUp();
  let { page, errors, cdp } = await openGame(ctx, base + '?scene=Level1');
  await controlled(page);
  // The worker's copy comes from what the page downloaded: nothing big is fetched twice.
  for (const [p, n] of Object.entries(requests)) if (/^\/index\..*\.(js|wasm|data)$/.test(p)) assert.equal(n, 1, p);
  await ctx.setOffline(true);
  await page.reload();
  assert.ok(await started(page), 'the game did not start offline');
  assert.equal((await dump(page)).engine.scene, 'Level1');
  await waitFrames(page, 20);
  const before = balls(await dump(page));
  await touch(cdp, [[195, 600]]);
  await waitFrames(page, 8);
  assert.equal(balls(await dump(page)) - before, 1, 'a tap throws a ball offline');
  await setPref(page, 'OfflineKey', 5);
  await page.close();
  ({ page, errors: errors } = await openGame(ctx, base + '?scene=Menu'));
  assert.equal((await dump(page)).prefs.OfflineKey, 5);
  assert.deepEqual(errors, []);
  await page.close();
  await ctx.setOffline(false);
});

test('a new build takes effect on the next launch, never in a page already running', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tapflight-site-'));
  cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.cpSync(BUILD, dir, { recursive: true });
  const { ctx, base } = await setUp(dir);
  const marker = () => page.evaluate(() => document.querySelector('meta[name="tf-test-build"]')?.content || 'old');
  let { page } = await openGame(ctx, base + '?scene=Menu');
  await controlled(page);

  // The new build: another page (a marker in it), a new worker listing it.
  const index = path.join(dir, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', '<head><meta name="tf-test-build" content="new">'));
  writeWorker(dir);
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return r.waiting !== null;
  }, null, { timeout: 60000, polling: 200 });
  assert.equal(await marker(), 'old', 'the running page changed');
  await page.reload();
  assert.ok(await started(page));
  assert.equal(await marker(), 'old', 'a reload while the game is open mixed in the new build');

  await page.close();  // the app closes; the next launch runs the new build
  ({ page } = await openGame(ctx, base + '?scene=Menu'));
  if (await marker() === 'old') {  // the browser may activate the new worker a moment later
    await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting === null,
                               null, { timeout: 10000 });
    await page.close();
    ({ page } = await openGame(ctx, base + '?scene=Menu'));
  }
  assert.equal(await marker(), 'new');
  await page.close();
});
