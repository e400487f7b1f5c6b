// Frame time of the browser build in headless Chromium (SwiftShader): opens a scene with frames
// of exactly 1/60 s, lets it settle, then prints the page's own counters (the same FrameStats as
// `tapflight play --frame-stats`) and the browser's frame interval.
//
//   node web/frame-time.mjs [--dir DIR] [--scene NAME] [--seconds S] [--size WxH]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const opt = { dir: path.join(here, '..', 'build', 'web'), scene: 'Level1', seconds: 10, size: '540x960' };
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) opt[args[i].replace(/^--/, '')] = args[i + 1];
const [w, h] = opt.size.split('x').map(Number);

const server = await serve(opt.dir);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
try {
  const page = await (await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: 1 })).newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/?scene=${opt.scene}&fixed_dt=1`);
  await page.waitForFunction(() => document.getElementById('cover').classList.contains('hidden'), null, { timeout: 60000 });
  const stats = (reset) => page.evaluate((r) => Module.ccall('tf_web_frame_stats', 'string', ['number'], [r]), reset);
  await page.waitForTimeout(2000);
  await stats(1);
  const t0 = await page.evaluate(() => performance.now());
  await page.waitForTimeout(Number(opt.seconds) * 1000);
  const [work, draw, frames] = (await stats(0)).split(' ').map(Number);
  const t1 = await page.evaluate(() => performance.now());
  console.log(`browser ${opt.scene} ${w}x${h}: work ${work.toFixed(3)} ms, draw ${draw.toFixed(3)} ms, ` +
              `${frames} frames, ${((t1 - t0) / frames).toFixed(1)} ms per frame`);
} finally {
  await browser.close();
  server.close();
}
