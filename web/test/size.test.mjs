// The browser build's first download (page, script, code and packaged content, gzip level 9 as
// a server sends them) stays under 1.5 MB, so the game starts fast on a phone's connection.
// Needs build/web (make web); scripts/web-size prints the same parts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const BUILD = path.resolve(here, '../../build/web');
const LIMIT = 1_500_000;  // bytes, gzip

test('the first download stays under its limit', () => {
  const parts = {};
  for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    const file = path.join(BUILD, f);
    assert.ok(fs.existsSync(file), `${file} is missing: run make web`);
    parts[f] = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  }
  const total = Object.values(parts).reduce((a, b) => a + b, 0);
  assert.ok(total <= LIMIT, `first download ${total} B gzip over ${LIMIT} B: ${JSON.stringify(parts)}`);
});
