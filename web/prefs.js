// The player's saved preferences in IndexedDB: read once before the game starts (a run
// dependency holds main() back until then), written whole, one readwrite transaction per
// record, in order; a write asked for while one is in flight waits and only the latest text is
// written. A transaction either commits or leaves the old record, so closing the tab
// mid-write never leaves a broken one. Without IndexedDB (some private modes) the game plays
// with preferences that last until the tab closes.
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
  busy: false,
  warned: false,
  readOnly: false,  // another tab holds the writer's lock

  warn: function(what) {
    if (!TfPrefs.warned) console.warn('tapflight: warning: preferences: ' + what);
    TfPrefs.warned = true;
  },

  open: function(done) {
    var req;
    try {
      req = indexedDB.open(TfPrefs.DB, 1);
    } catch (e) {
      TfPrefs.warn('IndexedDB is not available (' + e + '); nothing will be saved');
      return done();
    }
    req.onupgradeneeded = function() { req.result.createObjectStore(TfPrefs.STORE); };
    req.onerror = function() {
      TfPrefs.warn('cannot open IndexedDB (' + req.error + '); nothing will be saved');
      done();
    };
    req.onblocked = function() { TfPrefs.warn('IndexedDB is blocked by another tab'); };
    req.onsuccess = function() {
      TfPrefs.db = req.result;
      // Another tab upgrading the database asks this one to let go.
      TfPrefs.db.onversionchange = function() { TfPrefs.db.close(); TfPrefs.db = null; };
      var get;
      try {
        get = TfPrefs.db.transaction(TfPrefs.STORE, 'readonly').objectStore(TfPrefs.STORE).get(TfPrefs.KEY);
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
    if (!TfPrefs.busy) TfPrefs.flush();
    return true;
  },

  flush: function() {
    if (TfPrefs.pending === null || !TfPrefs.db) return;
    var text = TfPrefs.pending;
    TfPrefs.pending = null;
    TfPrefs.busy = true;
    try {
      TfPrefs.put(TfPrefs.KEY, text, function(ok) {
        TfPrefs.busy = false;
        if (!ok && TfPrefs.pending === null) TfPrefs.pending = text;
        if (ok) TfPrefs.flush(); else setTimeout(TfPrefs.flush, 1000);
      });
    } catch (e) {
      TfPrefs.busy = false;
      if (TfPrefs.pending === null) TfPrefs.pending = text;
      TfPrefs.warn('cannot write (' + e + '); retrying');
      setTimeout(TfPrefs.flush, 1000);
    }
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
  });
});
Module['TfPrefs'] = TfPrefs;
