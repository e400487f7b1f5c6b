// Lays out the browser build for the network: every file of the staging directory (the
// emscripten output and whatever else the build puts there), the app's manifest and icons,
// and the service worker with the list of every file it precaches.
//
//   node web/dist.mjs STAGE OUT
//
// The code and content (index.js, index.wasm, index.data) get their content hash in their
// names (index.0123456789.js, ...): a cached old file can never be taken for a new one. The
// page finds them through the name map written into index.html (Module.locateFile). Pages,
// the manifest, the icons and the worker keep their names (others link to them); the worker
// checks every file it caches against its hash. OUT is emptied first.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const HASHED = ['index.js', 'index.wasm', 'index.data'];
const sha256 = (buf) => crypto.createHash('sha256').update(buf).digest('hex');

function walk(dir, rel = '') {
  const out = [];
  for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
    const r = rel ? `${rel}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...walk(dir, r));
    else if (e.isFile()) out.push(r);
  }
  return out.sort();
}

// The icons as palette PNGs of 64 colours without dithering (a tenth of the RGBA size).
function quantize(src, dest) {
  const r = spawnSync('pngquant', ['64', '--nofs', '--speed', '1', '--strip', '--force', '--output', dest, '--', src]);
  if (r.status !== 0) fs.copyFileSync(src, dest);
}

// Writes OUT/sw.js from the worker's template with the list of every other file of OUT.
export function writeWorker(out, template = path.join(here, 'sw.js')) {
  const files = walk(out).filter((f) => f !== 'sw.js').map((f) => {
    const hashed = /^index\.[0-9a-f]{10}\.(js|wasm|data)$/.test(f);
    return [f, sha256(fs.readFileSync(path.join(out, f))), hashed];
  });
  const version = sha256(JSON.stringify(files)).slice(0, 16);
  const text = fs.readFileSync(template, 'utf8').replace('@VERSION@', version)
    .replace('/*@FILES@*/[]', JSON.stringify(files));
  fs.writeFileSync(path.join(out, 'sw.js'), text);
  return { version, files: files.map((f) => f[0]) };
}

export function dist(stage, out) {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  const names = {};
  for (const f of walk(stage)) {
    const src = path.join(stage, f);
    let dest = f;
    if (HASHED.includes(f)) {
      const ext = path.extname(f);
      dest = `${f.slice(0, -ext.length)}.${sha256(fs.readFileSync(src)).slice(0, 10)}${ext}`;
      names[f] = dest;
    }
    fs.mkdirSync(path.dirname(path.join(out, dest)), { recursive: true });
    if (f !== 'index.html') fs.copyFileSync(src, path.join(out, dest));
  }
  let page = fs.readFileSync(path.join(stage, 'index.html'), 'utf8');
  if (!page.includes('/*@FILES@*/{}')) throw new Error('index.html has no file map to fill');
  page = page.replace('/*@FILES@*/{}', JSON.stringify(names))
    .replace(/src="index\.js"/, `src="${names['index.js']}"`);
  fs.writeFileSync(path.join(out, 'index.html'), page);
  fs.copyFileSync(path.join(here, 'manifest.json'), path.join(out, 'manifest.json'));
  fs.mkdirSync(path.join(out, 'icons'), { recursive: true });
  for (const icon of fs.readdirSync(path.join(here, 'icons')))
    quantize(path.join(here, 'icons', icon), path.join(out, 'icons', icon));
  return writeWorker(out);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const [stage, out] = process.argv.slice(2);
  if (!stage || !out) {
    console.error('usage: node web/dist.mjs STAGE OUT');
    process.exit(2);
  }
  const { version, files } = dist(stage, out);
  console.log(`dist: ${files.length + 1} files in ${out}, version ${version}`);
}
