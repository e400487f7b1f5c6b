// The static server the browser tests and `make web-serve` use: what a browser needs to start
// the game (wasm as application/wasm for streaming compilation, gzip when accepted) and nothing
// outside the served directory, which `make web-serve LAN=1` shows to the whole network.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../serve.mjs';

let server, port, top;

before(async () => {
  top = fs.mkdtempSync(path.join(os.tmpdir(), 'tapflight-serve-'));
  fs.mkdirSync(path.join(top, 'site'));
  fs.writeFileSync(path.join(top, 'secret.txt'), 'not for the network');
  fs.writeFileSync(path.join(top, 'site', 'index.html'), '<!doctype html>game');
  fs.writeFileSync(path.join(top, 'site', 'index.wasm'), Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]));
  server = await serve(path.join(top, 'site'));
  port = server.address().port;
});

after(() => {
  server.close();
  fs.rmSync(top, { recursive: true, force: true });
});

// Sends the raw path (no client-side normalisation of "..").
function get(rawPath, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.setTimeout(5000, () => req.destroy(new Error(`no answer for ${rawPath}`)));
    req.end();
  });
}

test('serves the page and its wasm with the types and encoding browsers need', async () => {
  const page = await get('/');
  assert.equal(page.status, 200);
  assert.match(page.headers['content-type'], /^text\/html/);
  assert.equal(page.body.toString(), '<!doctype html>game');
  const wasm = await get('/index.wasm', { 'accept-encoding': 'gzip, br' });
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.equal(wasm.headers['content-encoding'], 'gzip');
  assert.deepEqual([...zlib.gunzipSync(wasm.body)], [0, 97, 115, 109, 1, 0, 0, 0]);
});

test('nothing outside the served directory is reachable', async () => {
  for (const p of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/site/../../secret.txt',
                   '/%00', '/%E0%A4%A', '/missing.js']) {
    const r = await get(p);
    assert.notEqual(r.status, 200, p);
    assert.ok(!r.body.toString().includes('not for the network'), p);
  }
});
