// The game's service worker: keeps one whole build in a cache of its own and serves the game
// from it, so the game starts and plays offline after one online visit.
//
// web/dist.mjs writes the build's file list (path and SHA-256 of every file of build/web) and
// its version (a hash of that list) into this file. Installing a version fetches every file,
// checks each against its hash (a file that does not match is fetched once more past the HTTP
// cache; a second mismatch fails the install and the old version stays), and stores them in
// "tapflight-VERSION". Files whose names carry their content hash are first taken from the
// browser's HTTP cache, so the first visit does not download them twice.
//
// A new version waits (no skipWaiting) until no tab of the old one is open: an update takes
// effect on the next launch, never under a running game. Activating deletes older versions.
'use strict';
const VERSION = '@VERSION@';
const FILES = /*@FILES@*/[];  // [path relative to the worker, sha256 hex, named by content hash]
const CACHE = 'tapflight-' + VERSION;
const PREFIX = 'tapflight-';

async function sha256(buffer) {
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file's response, checked against its hash.
async function fetchChecked(path, hash, hashed) {
  for (const mode of hashed ? ['force-cache', 'reload'] : ['no-cache', 'reload']) {
    const res = await fetch(path, { cache: mode });
    if (!res.ok) continue;
    const body = await res.clone().arrayBuffer();
    if ((await sha256(body)) === hash) return res;
  }
  throw new Error('tapflight: ' + path + ' does not match this version');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(FILES.map(async ([path, hash, hashed]) => cache.put(path, await fetchChecked(path, hash, hashed))));
    } catch (e) {
      await caches.delete(CACHE);  // never half a version
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();  // the first visit's page: served from here from now on
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let path = url.pathname.slice(scope.pathname.length);
  if (path === '' || path.endsWith('/')) path += 'index.html';
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(path);  // the query (?scene=...) does not name another file
    return hit || fetch(req);
  })());
});
