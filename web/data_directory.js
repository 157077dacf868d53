// Runs inside the game's module before main(). The player's data directory /data is kept in memory while the
// game runs and lives in the browser's IndexedDB between visits: it is read back before the game starts, and
// written out whenever the game flushes a file (data_sync_library.js routes fsync here) and when the page goes
// away.
//
// Files are stored in 16 KB chunks and a write-out carries only the chunks that changed since the last one
// that completed, with every file's size and mode: one transaction holds the whole directory as it was at one
// moment, so what IndexedDB holds is always a state the game had. Write-outs run one after another.
//
// Leaving the page cannot wait for a running write-out, and a transaction begun as the page goes away may be
// cut off with it (a reload replaces the page within milliseconds). So the way out writes its snapshot
// (everything not yet known to be stored) twice: at once into the page's local storage, which keeps it
// whatever comes next, and into a store of its own in IndexedDB, which no running write-out holds (for a
// snapshot too big for local storage). The next start reads the newest of the three.
//
// Without IndexedDB (or when it cannot be opened, as in some private windows) the game plays on from memory
// and the page tells the player that progress is not kept (Module.onStorageUnavailable).
(function () {
  var ROOT = '/data';
  var DB_NAME = 'plumbelle-data';
  var ENTRIES = 'entries', CHUNKS = 'chunks', STATE = 'state', LEAVING = 'leaving';
  var CHUNK = 16384;
  var WAY_OUT_KEY = 'plumbelle-way-out';
  // The folder's earlier home: the whole files, kept by Emscripten's IDBFS. Read once when ours is empty.
  var OLD_DB_NAME = ROOT, OLD_STORE = 'FILE_DATA';

  var db = null;
  // What the last completed write-out left in IndexedDB: path -> {dir, mode, size, chunks: [Uint8Array]}.
  var stored = new Map();
  var sequence = 0;  // every snapshot (a write-out or a way out) gets the next number

  var data = {
    syncs: 0,          // finished write-outs
    lastError: null,
    unavailable: null, // why nothing can be kept in this browser, or null
    running: false,    // a write-out's transaction is open
    restoredFrom: null, // where the folder came from at the start: "store", "way out", "old store" or "nothing"
    timings: [],       // milliseconds of the last write-outs, from the snapshot to the completed transaction
    work: [],          // milliseconds of the same write-outs' own work: the snapshot and handing its chunks over
    _pending: false,
    _leaving: 0,       // way-out transactions not finished yet
    _waiters: [],
    // A burst of flushes (a file, then its directory) becomes one write-out on the next turn of the event loop.
    request: function () {
      if (data._pending) return;
      data._pending = true;
      setTimeout(data._run, 0);
    },
    // The tab is hidden and may be closed from there: start writing now rather than on the next turn.
    flushNow: function () {
      data._pending = true;
      data._run();
    },
    // The page is going away: the newest state goes out in a transaction of its own, right here.
    writeOutNow: function () {
      if (!db) return;
      var snapshot = takeSnapshot(true);
      var record = { sequence: ++sequence, entries: snapshot.entries, chunks: snapshot.chunks };
      try {
        localStorage.setItem(WAY_OUT_KEY, JSON.stringify({
          sequence: record.sequence, entries: record.entries,
          chunks: record.chunks.map(function (c) { return [c[0], c[1], toBase64(c[2])]; })
        }));
      } catch (error) {
        // Too big for local storage (or none): the IndexedDB copy below is all there is.
        try { localStorage.removeItem(WAY_OUT_KEY); } catch (ignored) { /* no local storage */ }
      }
      try {
        var transaction = db.transaction([LEAVING], 'readwrite');
        data._leaving++;
        transaction.oncomplete = function () { data._leaving--; data._settle(); };
        transaction.onerror = transaction.onabort = function () {
          data._leaving--;
          fault('Saving on the way out to IndexedDB failed: ' + transaction.error);
          data._settle();
        };
        transaction.objectStore(LEAVING).put(record, 'last');
        if (transaction['commit']) transaction['commit']();
      } catch (error) {
        fault('Saving on the way out to IndexedDB failed: ' + error);
      }
    },
    _run: function () {
      if (data.running) return;  // the running one starts the next when it is done
      data._pending = false;
      if (!db) return data._settle();
      var started = performance.now();
      var snapshot = takeSnapshot(false);
      if (!snapshot.changed) return data._settle();
      var record = ++sequence;
      var transaction;
      try {
        transaction = db.transaction([ENTRIES, CHUNKS, STATE], 'readwrite');
      } catch (error) {
        fault('Saving the data directory to IndexedDB failed: ' + error);
        return data._settle();
      }
      data.running = true;
      data._writing = snapshot.written;
      var entries = transaction.objectStore(ENTRIES), chunks = transaction.objectStore(CHUNKS);
      snapshot.removed.forEach(function (path) {
        entries.delete(path);
        chunks.delete(IDBKeyRange.bound([path, 0], [path, Infinity]));
      });
      Object.keys(snapshot.entries).forEach(function (path) {
        var entry = snapshot.entries[path];
        var before = stored.get(path);
        if (!before || before.dir !== entry.dir || before.mode !== entry.mode || before.size !== entry.size) {
          entries.put(entry, path);
        }
        var count = Math.ceil(entry.size / CHUNK);
        if (before && before.chunks.length > count) {
          chunks.delete(IDBKeyRange.bound([path, count], [path, Infinity]));
        }
      });
      snapshot.chunks.forEach(function (c) { chunks.put(c[2], [c[0], c[1]]); });
      transaction.objectStore(STATE).put(record, 'sequence');
      data.work.push(performance.now() - started);
      if (data.work.length > 50) data.work.shift();
      transaction.oncomplete = function () {
        stored = snapshot.after;
        data.running = false;
        data._writing = null;
        data.syncs++;
        data.timings.push(performance.now() - started);
        if (data.timings.length > 50) data.timings.shift();
        forgetLeaving(record);
        data._continue();
      };
      transaction.onerror = transaction.onabort = function () {
        data.running = false;
        data._writing = null;
        fault('Saving the data directory to IndexedDB failed: ' + transaction.error);
        data._continue();
      };
      if (transaction['commit']) transaction['commit']();
    },
    _continue: function () {
      if (data._pending) return data._run();
      data._settle();
    },
    _writing: null,  // chunk keys ("path#index") the running write-out puts
    _busy: function () { return data._pending || data.running || data._leaving > 0; },
    _settle: function () {
      if (data._busy()) return;
      var waiters = data._waiters;
      data._waiters = [];
      waiters.forEach(function (resolve) { resolve(data.syncs); });
    },
    // Resolves once everything flushed so far is in IndexedDB.
    whenSaved: function () {
      if (!data._busy()) return Promise.resolve(data.syncs);
      return new Promise(function (resolve) { data._waiters.push(resolve); });
    }
  };
  Module['plumbelleData'] = data;

  function fault(message) {
    data.lastError = message;
    console.error(message);
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  }
  function fromBase64(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }
  // The way-out snapshot kept in local storage, with its chunks as bytes again; null when there is none.
  function localWayOut() {
    try {
      var kept = JSON.parse(localStorage.getItem(WAY_OUT_KEY) || 'null');
      if (!kept) return null;
      kept.chunks = kept.chunks.map(function (c) { return [c[0], c[1], fromBase64(c[2])]; });
      return kept;
    } catch (error) {
      return null;
    }
  }

  // ---- Comparing the folder in memory with what is stored ----

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    var n = a.length;
    if (a.byteOffset % 4 === 0 && b.byteOffset % 4 === 0) {
      var words = n >> 2;
      var wa = new Int32Array(a.buffer, a.byteOffset, words), wb = new Int32Array(b.buffer, b.byteOffset, words);
      for (var i = 0; i < words; ++i) if (wa[i] !== wb[i]) return false;
      for (var j = words << 2; j < n; ++j) if (a[j] !== b[j]) return false;
      return true;
    }
    for (var k = 0; k < n; ++k) if (a[k] !== b[k]) return false;
    return true;
  }

  function fileBytes(path) {
    var node = FS.lookupPath(path).node;
    if (node.contents && node.contents.subarray) return node.contents.subarray(0, node.usedBytes);
    return FS.readFile(path);
  }

  // The folder as it is now against `stored`: the entries of every file and folder, the chunks that differ
  // (as [path, index, bytes]), the paths that went, and what is stored once this is written (`after`).
  // `withRunning`: also every chunk the running write-out puts, since that one may never complete.
  function takeSnapshot(withRunning) {
    var snapshot = { entries: {}, chunks: [], removed: [], after: new Map(), written: new Set(), changed: false };
    var folders = [ROOT];
    while (folders.length) {
      var folder = folders.pop();
      FS.readdir(folder).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name;
        var stat = FS.stat(path);
        var before = stored.get(path);
        if (FS.isDir(stat.mode)) {
          folders.push(path);
          snapshot.entries[path] = { dir: true, mode: stat.mode, size: 0 };
          snapshot.after.set(path, { dir: true, mode: stat.mode, size: 0, chunks: [] });
          if (!before || !before.dir || before.mode !== stat.mode) snapshot.changed = true;
          return;
        }
        if (!FS.isFile(stat.mode)) return;
        var bytes = fileBytes(path);
        var entry = { dir: false, mode: stat.mode, size: bytes.length };
        var kept = { dir: false, mode: stat.mode, size: bytes.length, chunks: [] };
        snapshot.entries[path] = entry;
        if (!before || before.dir || before.mode !== stat.mode || before.size !== bytes.length) snapshot.changed = true;
        for (var index = 0; index * CHUNK < bytes.length; ++index) {
          var piece = bytes.subarray(index * CHUNK, Math.min(bytes.length, (index + 1) * CHUNK));
          var old = before && !before.dir ? before.chunks[index] : undefined;
          var key = path + '#' + index;
          if (old && sameBytes(old, piece)) {
            kept.chunks.push(old);
            if (withRunning && data._writing && data._writing.has(key)) snapshot.chunks.push([path, index, old]);
            continue;
          }
          var copy = piece.slice();
          kept.chunks.push(copy);
          snapshot.chunks.push([path, index, copy]);
          snapshot.written.add(key);
          snapshot.changed = true;
        }
        snapshot.after.set(path, kept);
      });
    }
    stored.forEach(function (_, path) {
      if (!(path in snapshot.entries)) {
        snapshot.removed.push(path);
        snapshot.changed = true;
      }
    });
    return snapshot;
  }

  // A way-out snapshot older than a completed write-out has nothing more to give.
  function forgetLeaving(written) {
    try {
      var kept = JSON.parse(localStorage.getItem(WAY_OUT_KEY) || 'null');
      if (kept && kept.sequence < written) localStorage.removeItem(WAY_OUT_KEY);
    } catch (error) { /* no local storage */ }
    try {
      var transaction = db.transaction([LEAVING], 'readwrite');
      var store = transaction.objectStore(LEAVING);
      var request = store.get('last');
      request.onsuccess = function () {
        if (request.result && request.result.sequence < written) store.delete('last');
      };
    } catch (error) { /* kept for the next start, which reads it and finds it older */ }
  }

  // ---- Reading the folder back ----

  function requestResult(request) {
    return new Promise(function (resolve, reject) {
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      if (typeof indexedDB === 'undefined' || !indexedDB) return reject(new Error('this browser has no IndexedDB'));
      var request;
      try {
        request = indexedDB.open(DB_NAME, 1);
      } catch (error) {
        return reject(error);
      }
      request.onupgradeneeded = function () {
        var created = request.result;
        created.createObjectStore(ENTRIES);
        created.createObjectStore(CHUNKS);
        created.createObjectStore(STATE);
        created.createObjectStore(LEAVING);
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error || new Error('IndexedDB did not open')); };
      request.onblocked = function () { reject(new Error('IndexedDB is held by another page')); };
    });
  }

  // path -> {dir, mode, size, chunks}, the newer of the main store and the way-out snapshot.
  function readStored(database) {
    var transaction = database.transaction([ENTRIES, CHUNKS, STATE, LEAVING], 'readonly');
    var all = function (name) {
      var store = transaction.objectStore(name);
      return Promise.all([requestResult(store.getAllKeys()), requestResult(store.getAll())]);
    };
    return Promise.all([all(ENTRIES), all(CHUNKS), requestResult(transaction.objectStore(STATE).get('sequence')),
                        requestResult(transaction.objectStore(LEAVING).get('last'))])
      .then(function (found) {
        var files = new Map();
        var mainSequence = found[2] || 0;
        found[0][0].forEach(function (path, i) { files.set(path, toFile(found[0][1][i])); });
        found[1][0].forEach(function (key, i) {
          var file = files.get(key[0]);
          if (file && !file.dir) file.chunks[key[1]] = found[1][1][i];
        });
        var leaving = found[3];
        var local = localWayOut();
        if (local && (!leaving || local.sequence > leaving.sequence)) leaving = local;
        var fromLeaving = leaving && leaving.sequence > mainSequence;
        if (fromLeaving) {
          var newer = new Map();
          Object.keys(leaving.entries).forEach(function (path) {
            var file = toFile(leaving.entries[path]);
            var old = files.get(path);
            if (old && !old.dir && !file.dir) file.chunks = old.chunks.slice();
            newer.set(path, file);
          });
          leaving.chunks.forEach(function (c) {
            var file = newer.get(c[0]);
            if (file && !file.dir) file.chunks[c[1]] = c[2];
          });
          files = newer;
        }
        sequence = Math.max(mainSequence, leaving ? leaving.sequence : 0);
        return { files: files, fromLeaving: fromLeaving };
      });
  }
  function toFile(entry) { return { dir: !!entry.dir, mode: entry.mode, size: entry.size || 0, chunks: [] }; }

  // The folder as Emscripten's IDBFS kept it, for a player who played before the chunked store.
  function readOldStore() {
    return new Promise(function (resolve) {
      var request;
      try { request = indexedDB.open(OLD_DB_NAME); } catch (error) { return resolve(null); }
      request.onupgradeneeded = function () { request.transaction.abort(); };  // there was none: make none
      request.onerror = function () { resolve(null); };
      request.onsuccess = function () {
        var old = request.result;
        if (!old.objectStoreNames.contains(OLD_STORE)) { old.close(); return resolve(null); }
        var store = old.transaction([OLD_STORE], 'readonly').objectStore(OLD_STORE);
        Promise.all([requestResult(store.getAllKeys()), requestResult(store.getAll())]).then(function (found) {
          old.close();
          var files = new Map();
          found[0].forEach(function (path, i) {
            var entry = found[1][i];
            if (typeof path !== 'string' || path.indexOf(ROOT + '/') !== 0) return;
            var dir = FS.isDir(entry.mode);
            var bytes = dir ? new Uint8Array(0) : new Uint8Array(entry.contents || []);
            var file = { dir: dir, mode: entry.mode, size: bytes.length, chunks: [] };
            for (var i2 = 0; i2 * CHUNK < bytes.length; ++i2) file.chunks.push(bytes.slice(i2 * CHUNK, (i2 + 1) * CHUNK));
            files.set(path, file);
          });
          resolve(files.size ? files : null);
        }, function () { old.close(); resolve(null); });
      };
    });
  }

  // Puts the stored folder in place; what is put becomes what is known to be stored (unless it came from
  // elsewhere and still has to be written to the main store).
  function restore(files, alreadyStored) {
    var paths = Array.from(files.keys()).sort(function (a, b) { return a.length - b.length; });
    paths.forEach(function (path) {
      var file = files.get(path);
      if (file.dir) {
        if (!FS.analyzePath(path).exists) FS.mkdir(path, file.mode & 0x1ff);
        return;
      }
      var bytes = new Uint8Array(file.size);
      for (var index = 0; index * CHUNK < file.size; ++index) {
        var piece = file.chunks[index];
        if (!piece) throw new Error('a piece of ' + path + ' is missing');
        bytes.set(piece.subarray(0, Math.min(CHUNK, file.size - index * CHUNK)), index * CHUNK);
      }
      FS.writeFile(path, bytes);
      FS.chmod(path, file.mode & 0xfff);
    });
    if (alreadyStored) {
      files.forEach(function (file, path) {
        stored.set(path, { dir: file.dir, mode: file.mode, size: file.size,
                           chunks: file.chunks.slice(0, Math.ceil(file.size / CHUNK)) });
      });
    }
  }

  function load() {
    return openDatabase().then(function (database) {
      db = database;
      return readStored(db).then(function (found) {
        data.restoredFrom = found.fromLeaving ? 'way out' : found.files.size ? 'store' : 'nothing';
        if (found.files.size) return restore(found.files, !found.fromLeaving);
        return readOldStore().then(function (old) {
          if (!old) return;
          data.restoredFrom = 'old store';
          restore(old, false);
        });
      }).then(function () {
        if (!stored.size) data.request();  // restored from elsewhere: into the main store at once
      });
    }, function (error) {
      data.unavailable = String(error && error.message || error);
      console.warn('Progress cannot be kept in this browser: ' + data.unavailable);
    });
  }

  // Files a browser test asks for (window.plumbelleDataSeed = {name: text}), put in place before the game
  // starts when the player has none of that name yet.
  function seedFiles() {
    var seed = typeof window !== 'undefined' && window['plumbelleDataSeed'];
    if (!seed) return;
    Object.keys(seed).forEach(function (name) {
      var path = ROOT + '/' + name;
      if (!FS.analyzePath(path).exists) FS.writeFile(path, seed[name]);
    });
  }

  var preRun = Module['preRun'] ? [].concat(Module['preRun']) : [];
  preRun.push(function () {
    // Keys go to the canvas only, so the rest of the page (and the browser's own shortcuts) keeps them.
    ENV['SDL_EMSCRIPTEN_KEYBOARD_ELEMENT'] = '#canvas';
    FS.mkdir(ROOT);
    addRunDependency('plumbelle-data');
    load().catch(function (error) {
      fault('Reading the data directory from IndexedDB failed: ' + error);
    }).then(function () {
      seedFiles();
      if (data.unavailable && Module['onStorageUnavailable']) Module['onStorageUnavailable'](data.unavailable);
      removeRunDependency('plumbelle-data');
    });
    if (typeof document !== 'undefined') {
      // A hidden tab first pauses the game (web_main_loop.cpp), which saves and then flushes through flushNow.
      // A page going away is the game's way out: it saves, and the data directory is written out at once.
      window.addEventListener('pagehide', function () {
        try {
          Module.ccall('plumbelle_web_page_hide', null, [], []);
        } catch (error) {
          console.error('Saving on the way out failed: ' + error);
        }
        data.writeOutNow();
      });
    }
  });
  Module['preRun'] = preRun;
})();
