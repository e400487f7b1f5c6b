// The player's saved preferences in IndexedDB: read once before the game starts (a run
// dependency holds main() back until then), written whole, one readwrite transaction per
// record, in order; a write asked for while one is in flight waits and only the latest text is
// written. A transaction either commits or leaves the old record, so closing the tab
// mid-write never leaves a broken one. Without IndexedDB (some private modes) the game plays
// with preferences that last until the tab closes.
//
// When the page is hidden or goes (visibilitychange to hidden, pagehide), the game's store is
// committed at once and the latest text written without waiting for a write in flight:
// a change made just before the tab closes is not lost.
//
// A database that lacks the store (an older or damaged one, at any version) is opened again at
// the next version with the store created; whatever else it holds is kept.
//
// One writer: the first tab of the game holds a Web Lock for its whole life; a second tab reads
// the record, says so in one warning and keeps its own changes in memory only, so it never
// writes an old copy over what the first tab saved.
var TfPrefs = {
  DB: 'tapflight', STORE: 'prefs', KEY: 'prefs',
  LOCK_WAIT_MS: 2000,  // how long a new page waits for the writer's lock
  db: null,
  saved: null,      // the record read at start-up, null when there was none
  pending: null,    // text waiting for the transaction in flight
  seq: 0,           // count of texts queued; a failed write is retried only if it was the latest
  inFlight: 0,     // transactions started and not yet settled
  warned: false,
  readOnly: false,  // another tab holds the writer's lock

  warn: function(what) {
    if (!TfPrefs.warned) console.warn('tapflight: warning: preferences: ' + what);
    TfPrefs.warned = true;
  },

  // Opens the database at its current version (a new one at 1), creating the store where it
  // is missing, then reads the record; `version` is given only for that rebuild.
  open: function(done, version) {
    var req;
    try {
      req = version ? indexedDB.open(TfPrefs.DB, version) : indexedDB.open(TfPrefs.DB);
    } catch (e) {
      TfPrefs.warn('IndexedDB is not available (' + e + '); nothing will be saved');
      return done();
    }
    req.onupgradeneeded = function() {
      var db = req.result;
      if (!db.objectStoreNames.contains(TfPrefs.STORE)) db.createObjectStore(TfPrefs.STORE);
    };
    req.onerror = function() {
      TfPrefs.warn('cannot open IndexedDB (' + req.error + '); nothing will be saved');
      done();
    };
    req.onblocked = function() { TfPrefs.warn('IndexedDB is blocked by another tab'); };
    req.onsuccess = function() {
      var db = req.result;
      if (!db.objectStoreNames.contains(TfPrefs.STORE)) {
        db.close();
        if (version) {  // the upgrade ran and still no store: give up rather than loop
          TfPrefs.warn('cannot create the preference store; nothing will be saved');
          return done();
        }
        console.warn('tapflight: warning: preferences: the database had no preference store; ' +
                     'it is rebuilt, its other records kept');
        return TfPrefs.open(done, db.version + 1);
      }
      TfPrefs.db = db;
      // Another tab upgrading the database asks this one to let go.
      db.onversionchange = function() { db.close(); if (TfPrefs.db === db) TfPrefs.db = null; };
      var get;
      try {
        get = db.transaction(TfPrefs.STORE, 'readonly').objectStore(TfPrefs.STORE).get(TfPrefs.KEY);
      } catch (e) {
        TfPrefs.warn('cannot read (' + e + ')');
        return done();
      }
      get.onsuccess = function() {
        var v = get.result;
        TfPrefs.saved = (typeof v === 'string') ? v : (v === undefined ? null : String(v));
        done();
      };
      get.onerror = function() {
        TfPrefs.warn('cannot read (' + get.error + ')');
        done();
      };
    };
  },

  put: function(key, text, after) {
    var tx = TfPrefs.db.transaction(TfPrefs.STORE, 'readwrite', {durability: 'strict'});
    tx.objectStore(TfPrefs.STORE).put(text, key);
    if (tx.commit) tx.commit();  // no further requests: commit now, not when this task ends
    tx.oncomplete = function() { after(true); };
    tx.onabort = tx.onerror = function() {
      TfPrefs.warn('cannot write (' + tx.error + '); retrying');
      after(false);
    };
  },

  // Takes the writer's lock (held until the tab goes), then calls done(). A page that reloads
  // may start before the old one has let go, so the lock is waited for a moment first.
  lock: function(done) {
    if (!navigator.locks) return done();  // no Web Locks: this tab writes
    var second = function() {
      TfPrefs.readOnly = true;
      console.warn('tapflight: warning: the game is open in another tab, which saves the ' +
                   'preferences; changes made here are kept until this tab closes');
      done();
    };
    var options = (typeof AbortSignal !== 'undefined' && AbortSignal.timeout)
                      ? {signal: AbortSignal.timeout(TfPrefs.LOCK_WAIT_MS)} : {ifAvailable: true};
    navigator.locks.request('tapflight-prefs', options, function(lock) {
      if (!lock) return second();
      done();
      return new Promise(function() {});  // never settles: the lock goes with the tab
    }).catch(function(e) {
      if (e && e.name === 'TimeoutError') return second();
      TfPrefs.warn('cannot take the preference lock (' + e + ')');
      done();
    });
  },

  // Queues `text` as the new record; false when there is no database to write to.
  store: function(text) {
    if (TfPrefs.readOnly) return true;  // kept in memory: another tab is the writer
    if (!TfPrefs.db) return false;
    TfPrefs.pending = text;
    TfPrefs.seq++;
    TfPrefs.flush();
    return true;
  },

  // Writes the pending text; `now` starts its transaction even while one is in flight
  // (transactions on the store commit in the order they were created, so the newer text lands
  // last either way). A failed write is queued again unless a newer text was queued since.
  flush: function(now) {
    if (TfPrefs.pending === null || !TfPrefs.db) return;
    if (TfPrefs.inFlight > 0 && !now) return;
    var text = TfPrefs.pending, seq = TfPrefs.seq;
    TfPrefs.pending = null;
    var failed = function() {
      if (TfPrefs.pending === null && seq === TfPrefs.seq) TfPrefs.pending = text;
    };
    try {
      TfPrefs.put(TfPrefs.KEY, text, function(ok) {
        TfPrefs.inFlight--;
        if (!ok) failed();
        if (TfPrefs.inFlight === 0) {
          if (ok) TfPrefs.flush(); else setTimeout(TfPrefs.flush, 1000);
        }
      });
      TfPrefs.inFlight++;
    } catch (e) {
      failed();
      TfPrefs.warn('cannot write (' + e + '); retrying');
      if (TfPrefs.inFlight === 0) setTimeout(TfPrefs.flush, 1000);
    }
  },

  // The page is hidden or going: the game's store is committed now (its change of this very
  // moment, not the next frame's) and written at once.
  saveNow: function() {
    var commit = Module['_tf_web_commit_prefs'];
    if (commit && typeof runtimeInitialized !== 'undefined' && runtimeInitialized) {
      try { commit(); } catch (e) { TfPrefs.warn('cannot commit (' + e + ')'); }
    }
    TfPrefs.flush(true);
  },

  // Asks the browser to keep the game's storage (not wiped under storage pressure or after
  // weeks unused): from the first run on, at every start until it is granted. Browsers that
  // ask the player remember a refusal, so a refused player is not asked again.
  persist: function() {
    var s = navigator.storage;
    if (!s || !s.persist || !s.persisted) return;
    s.persisted().then(function(kept) { return kept || s.persist(); }).catch(function() {});
  },

  // Keeps a corrupt record under its own key for inspection.
  setAside: function(text) {
    if (TfPrefs.db && !TfPrefs.readOnly) TfPrefs.put('corrupt-' + Date.now(), text, function() {});
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  addRunDependency('tf-prefs');
  TfPrefs.lock(function() {
    TfPrefs.open(function() { removeRunDependency('tf-prefs'); });
    TfPrefs.persist();
  });
});
document.addEventListener('visibilitychange', function() {
  if (document.visibilityState === 'hidden') TfPrefs.saveNow();
});
window.addEventListener('pagehide', TfPrefs.saveNow);
Module['TfPrefs'] = TfPrefs;
