// The player's progress in the browser: a change made just before the tab closes is kept, a
// database without its store is rebuilt (its other records kept), and the browser is asked to
// keep the game's storage. Each test runs in a browser profile of its own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../serve.mjs';
import { BUILD, launchProfile, openGame, dump, setPref, started } from './browser.mjs';

let server, base;
const profiles = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(BUILD, 'index.html')), `${BUILD}/index.html is missing: run make web`);
  server = await serve(BUILD);
  base = `http://127.0.0.1:${server.address().port}/`;
});

after(() => {
  if (server) server.close();
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
});

async function freshBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tapflight-prefs-'));
  profiles.push(profile);
  return launchProfile(profile);
}

// Runs `body` on the database "tapflight" as it stands (any version), in a page of the game's
// origin that does not run the game; resolves to what it returns through `done`.
async function withDatabase(ctx, body, arg) {
  const page = await ctx.newPage();
  await page.route('**/blank', (r) => r.fulfill({ contentType: 'text/html', body: '<!doctype html>' }));
  await page.goto(base + 'blank');
  const result = await page.evaluate(([b, a]) => new Promise((resolve, reject) => {
    new Function('resolve', 'reject', 'arg', b)(resolve, reject, a);
  }), [body, arg]);
  await page.close();
  return result;
}

const READ_ALL = `
  const req = indexedDB.open('tapflight');
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const db = req.result, out = {};
    const names = [...db.objectStoreNames];
    if (!names.length) { db.close(); return resolve(out); }
    const tx = db.transaction(names, 'readonly');
    for (const n of names) {
      out[n] = {};
      tx.objectStore(n).openCursor().onsuccess = (e) => {
        const c = e.target.result;
        if (c) { out[n][c.key] = c.value; c.continue(); }
      };
    }
    tx.oncomplete = () => { db.close(); resolve(out); };
  };`;

test('a change made 0, 20 or 100 ms before the tab closes is kept, 20 closes out of 20', async () => {
  const ctx = await freshBrowser();
  try {
    const lost = {};
    for (const delay of [0, 20, 100]) {
      const key = `Close${delay}`;
      lost[delay] = 0;
      for (let round = 1; round <= 20; ++round) {
        const { page, errors } = await openGame(ctx, base + '?scene=Menu');
        const seen = (await dump(page)).prefs[key];
        if (round > 1 && seen !== round - 1) lost[delay]++;
        await setPref(page, key, round);
        if (delay) await page.waitForTimeout(delay);
        await page.close();
        // What the closed page committed lands in the browser's store after the page is gone;
        // a player's next start is never within a few milliseconds of the close.
        await new Promise((r) => setTimeout(r, 250));
        assert.deepEqual(errors, []);
      }
      const { page } = await openGame(ctx, base + '?scene=Menu');
      if ((await dump(page)).prefs[key] !== 20) lost[delay]++;
      await page.close();
    }
    assert.deepEqual(lost, { 0: 0, 20: 0, 100: 0 }, 'changes lost per delay before the close');
  } finally {
    await ctx.close();
  }
});

test('a database without the preference store is rebuilt, its other records kept, and saves again', async () => {
  const ctx = await freshBrowser();
  try {
    // A database at version 3 that holds another store and no preference store.
    await withDatabase(ctx, `
      const req = indexedDB.open('tapflight', 3);
      req.onupgradeneeded = () => req.result.createObjectStore('notes').put('kept', 'a');
      req.onerror = () => reject(req.error);
      req.onsuccess = () => { req.result.close(); resolve(); };`);
    const warnings = [];
    let { page, errors } = await openGame(ctx, base + '?scene=Menu');
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    await setPref(page, 'AfterRebuild', 7);
    await page.close();
    ({ page, errors: errors } = await openGame(ctx, base + '?scene=Menu'));
    assert.equal((await dump(page)).prefs.AfterRebuild, 7);
    await page.close();
    const records = await withDatabase(ctx, READ_ALL);
    assert.deepEqual(records.notes, { a: 'kept' });
    assert.equal(JSON.parse(records.prefs.prefs).AfterRebuild, 7);
    assert.deepEqual(errors, []);
  } finally {
    await ctx.close();
  }
});

test('the browser is asked to keep the game\'s storage on the first run', async () => {
  const ctx = await freshBrowser();
  try {
    await ctx.addInitScript(() => {
      window.persistAsked = 0;
      const s = navigator.storage;
      s.persisted = () => Promise.resolve(false);
      s.persist = () => { window.persistAsked++; return Promise.resolve(true); };
    });
    const page = await ctx.newPage();
    await page.goto(base + '?scene=Menu');
    assert.ok(await started(page));
    await page.waitForFunction(() => window.persistAsked === 1, null, { timeout: 5000 });
    await page.close();
  } finally {
    await ctx.close();
  }
});
