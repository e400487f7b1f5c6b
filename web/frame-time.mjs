// Frame time of the browser build in headless Chromium (SwiftShader): plays the first FRAMES
// frames of a scene, each of exactly 1/60 s, and prints the page's own counters (the same
// FrameStats as `tapflight play --frames N --frame-stats`) and the browser's frame interval.
//
//   node web/frame-time.mjs [--dir DIR] [--scene NAME] [--frames N] [--size WxH]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const opt = { dir: path.join(here, '..', 'build', 'web'), scene: 'Level1', frames: 600, size: '540x960' };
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
  const stats = () => page.evaluate(() => Module.ccall('tf_web_frame_stats', 'string', ['number'], [0]));
  const t0 = await page.evaluate(() => performance.now());
  await page.waitForFunction((n) => Number(Module.ccall('tf_web_frame_stats', 'string', ['number'], [0]).split(' ')[2]) >= n,
                             Number(opt.frames), { timeout: 600000, polling: 'raf' });
  const t1 = await page.evaluate(() => performance.now());
  const [work, draw, frames] = (await stats()).split(' ').map(Number);
  console.log(`browser ${opt.scene} ${w}x${h}: work ${work.toFixed(3)} ms, draw ${draw.toFixed(3)} ms, ` +
              `${frames} frames, ${((t1 - t0) / frames).toFixed(1)} ms per frame`);
} finally {
  await browser.close();
  server.close();
}
