// Runs inside the game's module before main(). The player's data directory /data lives in the browser's
// IndexedDB: it is read back before the game starts, and written out whenever the game flushes a file to disk
// (data_sync_library.js routes fsync here), and when the tab is hidden or the page goes away.
(function () {
  var data = {
    syncs: 0,          // finished write-outs
    lastError: null,
    _pending: false,
    _running: false,
    _leaving: false,   // the way-out write (writeOutNow) is not finished yet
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
    // The page is going away: no later turn of its event loop will come, and FS.syncfs first reads what
    // IndexedDB holds, in a turn of its own, before it writes anything. So every file of the data directory
    // is put in one transaction right here, which the browser completes after the page is gone. (A file
    // removed since the last write-out stays in IndexedDB until the next one.)
    writeOutNow: function () {
      var db = IDBFS.dbs['/data'];  // opened when the directory was read in
      if (!db) return data.flushNow();
      try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        data._leaving = true;
        transaction.oncomplete = function () {
          data._leaving = false;
          data.syncs++;
          data._settle();
        };
        transaction.onerror = transaction.onabort = function () {
          data._leaving = false;
          data.lastError = String(transaction.error);
          console.error('Saving the data directory to IndexedDB failed: ' + transaction.error);
          data._settle();
        };
        var folders = ['/data'];
        while (folders.length) {
          var folder = folders.pop();
          FS.readdir(folder).forEach(function (name) {
            if (name === '.' || name === '..') return;
            var path = folder + '/' + name;
            IDBFS.loadLocalEntry(path, function (error, entry) {  // answers at once
              if (error) return;
              store.put(entry, path);
              if (FS.isDir(entry['mode'])) folders.push(path);
            });
          });
        }
        if (transaction['commit']) transaction['commit']();
      } catch (error) {
        data._leaving = false;
        data.lastError = String(error);
        console.error('Saving the data directory to IndexedDB failed: ' + error);
      }
    },
    _run: function () {
      if (data._running) return;  // _finish starts the next one
      data._pending = false;
      data._running = true;
      FS.syncfs(false, data._finish);
    },
    _finish: function (error) {
      data._running = false;
      data.syncs++;
      if (error) {
        data.lastError = String(error);
        console.error('Saving the data directory to IndexedDB failed: ' + error);
      }
      if (data._pending) return data._run();
      data._settle();
    },
    _busy: function () { return data._pending || data._running || data._leaving; },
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

  // Files a browser test asks for (window.plumbelleDataSeed = {name: text}), put in place before the game
  // starts when the player has none of that name yet.
  function seedFiles() {
    var seed = typeof window !== 'undefined' && window['plumbelleDataSeed'];
    if (!seed) return;
    Object.keys(seed).forEach(function (name) {
      var path = '/data/' + name;
      if (!FS.analyzePath(path).exists) FS.writeFile(path, seed[name]);
    });
  }

  var preRun = Module['preRun'] ? [].concat(Module['preRun']) : [];
  preRun.push(function () {
    // Keys go to the canvas only, so the rest of the page (and the browser's own shortcuts) keeps them.
    ENV['SDL_EMSCRIPTEN_KEYBOARD_ELEMENT'] = '#canvas';
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('plumbelle-data');
    FS.syncfs(true, function (error) {
      if (error) {
        data.lastError = String(error);
        console.error('Reading the data directory from IndexedDB failed: ' + error);
      }
      seedFiles();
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
