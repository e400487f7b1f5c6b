// The player's saved preferences in IndexedDB: read once before the game starts (a run
// dependency holds main() back until then), written whole, one readwrite transaction per
// record, in order; a write asked for while one is in flight waits and only the latest text is
// written. A transaction either commits or leaves the old record, so closing the tab
// mid-write never leaves a broken one. Without IndexedDB (some private modes) the game plays
// with preferences that last until the tab closes.
var TfPrefs = {
  DB: 'tapflight', STORE: 'prefs', KEY: 'prefs',
  db: null,
  saved: null,      // the record read at start-up, null when there was none
  pending: null,    // text waiting for the transaction in flight
  busy: false,
  warned: false,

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

  // Queues `text` as the new record; false when there is no database to write to.
  store: function(text) {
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
    if (TfPrefs.db) TfPrefs.put('corrupt-' + Date.now(), text, function() {});
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  addRunDependency('tf-prefs');
  TfPrefs.open(function() { removeRunDependency('tf-prefs'); });
});
Module['TfPrefs'] = TfPrefs;
