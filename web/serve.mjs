// A small static server for build/web: the right content types, gzip for clients that accept
// it, no caching (a rebuilt game is picked up on reload), nothing outside the directory.
//
//   node web/serve.mjs [--dir DIR] [--port N] [--lan]
// Binds 127.0.0.1 unless --lan is given (then every interface, and prints the addresses a phone
// on the same network can open). Port 8080 by default; 0 picks a free one.
import http from 'node:http';
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.ico': 'image/x-icon',
};

// Open errors that mean "no such file here" rather than "the file cannot be read".
const MISSING = new Set(['ENOENT', 'ENOTDIR', 'ENAMETOOLONG', 'ELOOP', 'EISDIR']);

// Serves `dir` on host:port; resolves to the listening server. Answers GET and HEAD only (405
// with an Allow header otherwise). A file is opened once and everything it answers with comes
// from that descriptor, so a file replaced or removed while it is served is either sent whole or
// not found; a path that is missing or not a regular file is 404, a file that cannot be read
// (permissions, an I/O error) is 500, logged on stderr; the server goes on either way.
export function serve(dir, { host = '127.0.0.1', port = 0 } = {}) {
  const root = path.resolve(dir);
  const gzipped = new Map();  // path -> {mtime, size, body}
  const server = http.createServer((req, res) => {
    answer(req, res).catch((err) => {
      console.error(`serve: ${req.url}: ${err.message}`);
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain' }).end('server error\n');
      else res.destroy();
    });
  });

  async function answer(req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }).end('method not allowed\n');
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.includes('\0')) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const notFound = () => res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    let fh;
    try {
      // Non-blocking, so that a FIFO in the directory never holds the open.
      fh = await fsp.open(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
    } catch (err) {
      if (MISSING.has(err.code)) return notFound();
      throw err;
    }
    try {
      const st = await fh.stat();
      if (!st.isFile()) return notFound();
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      };
      let body;
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        let cached = gzipped.get(file);
        if (!cached || cached.mtime !== st.mtimeMs || cached.size !== st.size) {
          cached = { mtime: st.mtimeMs, size: st.size, body: zlib.gzipSync(await fh.readFile(), { level: 9 }) };
          gzipped.set(file, cached);
        }
        body = cached.body;
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      } else if (req.method === 'GET') {
        body = await fh.readFile();
      }
      headers['Content-Length'] = body ? body.length : st.size;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } finally {
      await fh.close();
    }
  }

  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// Addresses of this machine's network interfaces (IPv4, not loopback).
export function lanAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  const usage = 'usage: node web/serve.mjs [--dir DIR] [--port N] [--lan]';
  const fail = (why) => {
    console.error(why);
    process.exit(2);
  };
  let dir = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'build', 'web');
  let port = 8080, lan = false;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--dir' && i + 1 < args.length) dir = args[++i];
    else if (args[i] === '--port') {
      const text = args[++i];
      port = /^[0-9]{1,5}$/.test(text) ? Number(text) : NaN;
      if (!(port <= 65535))
        fail(`serve: --port needs a port number from 0 to 65535${text === undefined ? '' : `, got '${text}'`}`);
    } else if (args[i] === '--lan') lan = true;
    else fail(usage);
  }
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: ${dir}/index.html is missing: run make web first`);
    process.exit(1);
  }
  let server;
  try {
    server = await serve(dir, { host: lan ? '0.0.0.0' : '127.0.0.1', port });
  } catch (err) {
    console.error(`serve: cannot listen on port ${port}: ${err.code || err.message}`);
    process.exit(1);
  }
  const p = server.address().port;
  console.log(`Tapflight at http://127.0.0.1:${p}/`);
  if (lan) for (const a of lanAddresses()) console.log(`  on the local network: http://${a}:${p}/`);
  else console.log('  (this machine only; make web-serve LAN=1 opens it to the local network)');
  console.log('Ctrl-C stops the server.');
}
