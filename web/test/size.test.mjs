// The browser build's first download stays under its limit, so the game starts fast on a
// phone's connection: every file of build/web (page, code, content, manifest, icons, service
// worker), gzip level 9 as a server sends them, since the first visit fetches each one once.
// Needs build/web (make web); scripts/web-size prints the same parts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { BUILD } from './browser.mjs';

// bytes, gzip: twelve levels in three groups, five music pieces and the licence texts; the
// target is 1.3 MB, which needs the later groups' content fetched after the first start
const LIMIT = 1_550_000;

function files(dir, rel = '') {
  return fs.readdirSync(path.join(dir, rel), { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(dir, path.join(rel, e.name)) : [path.join(rel, e.name)]);
}

test('the first download stays under its limit, worker and manifest included', () => {
  assert.ok(fs.existsSync(path.join(BUILD, 'index.html')), `${BUILD}/index.html is missing: run make web`);
  const parts = {};
  for (const f of files(BUILD)) parts[f] = zlib.gzipSync(fs.readFileSync(path.join(BUILD, f)), { level: 9 }).length;
  for (const needed of ['index.html', 'sw.js', 'manifest.json']) assert.ok(needed in parts, `${needed} is missing`);
  const total = Object.values(parts).reduce((a, b) => a + b, 0);
  assert.ok(total <= LIMIT, `first download ${total} B gzip over ${LIMIT} B: ${JSON.stringify(parts)}`);
});
