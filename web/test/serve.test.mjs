// The static server the browser tests and `make web-serve` use: what a browser needs to start
// the game (wasm as application/wasm for streaming compilation, gzip when accepted) and nothing
// outside the served directory, which `make web-serve LAN=1` shows to the whole network.
import { test, before, after, mock } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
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

const SERVE = fileURLToPath(new URL('../serve.mjs', import.meta.url));

// Sends the raw path (no client-side normalisation of ".."), to `at` (default: the shared server).
function get(rawPath, headers = {}, { method = 'GET', at = port } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: at, path: rawPath, method, headers, agent: false }, (res) => {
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

test('only GET and HEAD are answered; HEAD tells the length without the body', async () => {
  for (const method of ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS', 'TRACE']) {
    const r = await get('/index.html', {}, { method });
    assert.equal(r.status, 405, method);
    assert.equal(r.headers.allow, 'GET, HEAD', method);
    assert.ok(!r.body.toString().includes('game'), method);
  }
  for (const encoding of ['identity', 'gzip']) {
    const full = await get('/index.html', { 'accept-encoding': encoding });
    const head = await get('/index.html', { 'accept-encoding': encoding }, { method: 'HEAD' });
    assert.equal(head.status, 200, encoding);
    assert.equal(head.body.length, 0, encoding);
    assert.equal(head.headers['content-length'], String(full.body.length), encoding);
  }
});

test('a file removed while it is being served is sent whole or not found, and serving goes on', async () => {
  // The file goes away right after the server first touches it, whichever call that is.
  for (const encoding of ['identity', 'gzip']) {
    const file = path.join(top, 'site', 'brief.js');
    fs.writeFileSync(file, 'let brief = 1;');
    const after = (fn) => async function (target, ...rest) {
      try {
        return await fn.call(this, target, ...rest);
      } finally {
        if (target === file) fs.rmSync(file, { force: true });
      }
    };
    const open = mock.method(fsp, 'open', after(fsp.open));
    const stat = mock.method(fs, 'stat', (target, cb) => {
      stat.mock.restore();
      fs.stat(target, (err, st) => {
        if (target === file) fs.rmSync(file, { force: true });
        cb(err, st);
      });
    });
    try {
      const r = await get('/brief.js', { 'accept-encoding': encoding });
      if (r.status === 200) {
        const body = encoding === 'gzip' ? zlib.gunzipSync(r.body) : r.body;
        assert.equal(body.toString(), 'let brief = 1;', encoding);
      } else {
        assert.equal(r.status, 404, encoding);
      }
    } finally {
      open.mock.restore();
      stat.mock.restore();
    }
    assert.equal((await get('/')).status, 200, `${encoding}: the server still serves`);
  }
});

// Runs `node serve.mjs ARGS` (as nobody when the tests run as root, so that file permissions
// hold); resolves to {port, child} once it listens, or to {code, stderr} when it exits first.
function startServer(args) {
  const asRoot = process.getuid && process.getuid() === 0;
  const child = spawn(process.execPath, [SERVE, ...args],
                      { stdio: ['ignore', 'pipe', 'pipe'], ...(asRoot ? { uid: 65534, gid: 65534 } : {}) });
  let stdout = '', stderr = '';
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (c) => {
      stdout += c;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(stdout);
      if (m) resolve({ port: Number(m[1]), child, stderr: () => stderr });
    });
    child.stderr.on('data', (c) => { stderr += c; });
    child.on('error', reject);
    child.on('exit', (code) => resolve({ code, stderr: () => stderr }));
  });
}

test('files that cannot be read answer 404 or 500 and the server keeps serving', async () => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'tapflight-serve-errors-'));
  fs.chmodSync(site, 0o755);
  fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html>game');
  fs.writeFileSync(path.join(site, 'locked.js'), 'secret');
  fs.chmodSync(path.join(site, 'locked.js'), 0o000);
  fs.mkdirSync(path.join(site, 'folder.js'));
  fs.symlinkSync(path.join(site, 'gone.js'), path.join(site, 'dangling.js'));
  assert.equal(spawnSync('mkfifo', [path.join(site, 'pipe.js')]).status, 0);
  const server = await startServer(['--dir', site, '--port', '0']);
  assert.ok(server.port, `the server did not start: ${server.stderr()}`);
  try {
    const cases = [
      ['/locked.js', 500],  // exists, no permission to read
      ['/folder.js', 404],  // a directory
      ['/folder.js/', 404], // a directory without an index.html
      ['/dangling.js', 404],
      ['/pipe.js', 404],    // a FIFO: must not hold the answer
      ['/index.html/x', 404],
    ];
    for (const [p, status] of cases) {
      for (const encoding of ['identity', 'gzip']) {
        const r = await get(p, { 'accept-encoding': encoding }, { at: server.port });
        assert.equal(r.status, status, `${p} (${encoding})`);
        assert.ok(!r.body.toString().includes('secret'), p);
        const page = await get('/', {}, { at: server.port });
        assert.equal(page.status, 200, `the server stopped serving after ${p} (${encoding})`);
      }
    }
  } finally {
    server.child.kill();
    fs.rmSync(site, { recursive: true, force: true });
  }
});

test('a bad --port is a one-line error with exit code 2', async () => {
  for (const port of ['abc', '-1', '65536', '1e3', '', ' 80', '0x50', null]) {
    const args = port === null ? ['--port'] : ['--port', port];
    const r = spawnSync(process.execPath, [SERVE, ...args], { encoding: 'utf8', timeout: 10000 });
    assert.equal(r.status, 2, `--port ${port}: ${r.stderr}`);
    const lines = r.stderr.trimEnd().split('\n');
    assert.equal(lines.length, 1, `--port ${port}: ${r.stderr}`);
    assert.match(lines[0], /--port needs a port number from 0 to 65535/);
  }
  // A port already taken: one line too, and no stack trace.
  const r = spawnSync(process.execPath, [SERVE, '--dir', path.join(top, 'site'), '--port', String(port)],
                      { encoding: 'utf8', timeout: 10000 });
  assert.equal(r.status, 1, r.stderr);
  assert.equal(r.stderr.trimEnd().split('\n').length, 1, r.stderr);
  assert.match(r.stderr, /cannot listen on port/);
});
