// The page around the game: one loading bar for the whole start (the downloads, then the game's own loading
// screen, which it covers), the arguments the game starts with, the offline copy of the game (sw.js), the
// page's notes to the player, and window.plumbelle, the debug hook the browser tests use.
'use strict';
(function () {
  var loading = document.getElementById('loading');
  var fill = document.querySelector('#bar > div');
  var statusLine = document.getElementById('status');
  var progress = { wasm: [0, 0], data: [0, 0] };  // [loaded, total] bytes
  // The share of the bar the downloads take; the game's loading screen fills the rest.
  var DOWNLOAD_SHARE = 0.8;

  // The page's own texts in the player's language ({0}, {1}, … filled in); English when no translation is at hand.
  function t(text) {
    var shown = (window.plumbellePageTexts || {})[text] || text;
    var args = arguments;
    return shown.replace(/\{(\d)\}/g, function (whole, i) { return args.length > +i + 1 ? String(args[+i + 1]) : whole; });
  }

  Array.prototype.forEach.call(document.querySelectorAll('[data-i18n]'), function (element) {
    element.textContent = t(element.textContent.trim());
  });

  var failed = false;
  function showBar(fraction) {
    fill.style.width = (100 * Math.min(1, Math.max(0, fraction))).toFixed(1) + '%';
  }
  function showProgress() {
    if (failed) return;
    var loaded = progress.wasm[0] + progress.data[0];
    var total = progress.wasm[1] + progress.data[1];
    if (total <= 0) return;
    showBar(DOWNLOAD_SHARE * Math.min(1, loaded / total));
    // TRANSLATORS: download progress in megabytes, such as "3.1 of 12.4 MB".
    statusLine.textContent = t('{0} of {1} MB', (loaded / 1048576).toFixed(1), (total / 1048576).toFixed(1));
  }
  function fail(message) {
    failed = true;
    loading.classList.remove('done');
    loading.classList.add('failed');
    statusLine.textContent = message;
  }

  // A short note over the game; a tap puts it away.
  var notice = document.getElementById('notice');
  function tell(text) {
    notice.textContent = text;
    notice.classList.add('shown');
  }
  notice.addEventListener('pointerup', function () { notice.classList.remove('shown'); });

  // The backend the game plays against. By default its embedded local one (saves in this browser). A page
  // that serves players from a plumbelle_server names it in <meta name="plumbelle-backend" content="URL ...">
  // (the first is the default); "?backend=URL" picks one of those, or a server on this machine for
  // development. Any other URL is refused: the game sends the player's login to it.
  function chooseBackend() {
    var meta = document.querySelector('meta[name="plumbelle-backend"]');
    var allowed = (meta && meta.content || '').split(/\s+/).filter(Boolean);
    var asked = new URLSearchParams(window.location.search).get('backend');
    if (asked === null) return { url: allowed[0] || '' };
    if (asked === '' || asked === 'local') return { url: '' };
    var parsed;
    try { parsed = new URL(asked); } catch (e) { return { error: 'The backend "' + asked + '" is not a URL' }; }
    var loopback = ['127.0.0.1', 'localhost', '[::1]'].indexOf(parsed.hostname) >= 0;
    var secure = parsed.protocol === 'https:' || (parsed.protocol === 'http:' && loopback);
    var plain = parsed.username === '' && parsed.password === '' && parsed.search === '' && parsed.hash === '';
    var url = asked.replace(/\/+$/, '');
    if (!secure || !plain) return { error: 'The backend must be https:// (http:// only on this machine): ' + asked };
    if (!loopback && allowed.map(function (u) { return u.replace(/\/+$/, ''); }).indexOf(url) < 0) {
      return { error: 'This page does not play against ' + asked };
    }
    return { url: url };
  }
  var backend = chooseBackend();

  // Filling every pixel of a 3x phone screen costs the frame rate far more than it adds sharpness: the game
  // draws its canvas at most at 2x the page's pixels ("?pixelRatio=N" asks for another limit).
  (function capDrawingResolution() {
    var asked = Number(new URLSearchParams(window.location.search).get('pixelRatio'));
    var limit = asked > 0 ? asked : 2;
    var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
              Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio');
    if (!own || !own.get) return;
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true, get: function () { return Math.min(limit, own.get.call(window)); }
    });
  })();

  var ready = {};
  ready.promise = new Promise(function (resolve) { ready.resolve = resolve; });
  var startedAt = null;

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: ['--content', '/content', '--assets', '/assets', '--data-dir', '/data'],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // "Downloading data... (12/345)" while plumbelle.data comes in.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) { progress.data = [Number(m[1]), Number(m[2])]; showProgress(); }
    },
    // The wasm streams into the compiler as it downloads; counting its bytes on the way drives the bar.
    instantiateWasm: function (imports, receive) {
      fetch('plumbelle.wasm', { credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw new Error('plumbelle.wasm: HTTP ' + response.status);
        // A compressed response counts its unpacked bytes on the way; the server tells that size.
        progress.wasm[1] = Number(response.headers.get('X-Decoded-Length') || response.headers.get('Content-Length')) || 0;
        var counted = response.body ? new Response(response.body.pipeThrough(new TransformStream({
          transform: function (chunk, controller) {
            progress.wasm[0] += chunk.byteLength; showProgress(); controller.enqueue(chunk);
          }
        })), { headers: { 'Content-Type': 'application/wasm' } }) : response;
        return WebAssembly.instantiateStreaming(counted, imports);
      }).then(function (result) {
        receive(result.instance, result.module);
      }).catch(function (error) {
        console.error(error);
        fail(t('The game could not load: {0}', error.message));
      });
      return {};
    },
    onGameRunning: function () {
      startedAt = performance.now();
      ready.resolve();
      followTheLoadingScreen();
      // The offline copy is made once the pictures are here: it then takes them from the browser's cache.
      streamPictures().then(keepForOffline);
    },
    onStorageUnavailable: function () {
      tell(t('This browser cannot store anything for this page, so your progress will not be kept here. ' +
             'Play in a normal (not private) window to keep it.'));
    },
    onAbort: function (what) { fail(t('The game stopped: {0}', what)); }
  };

  // The bar goes on with the game's loading screen under it, and makes way when that screen has something
  // to say (the terms to accept, a problem with the save) or the game scene comes.
  function followTheLoadingScreen() {
    statusLine.textContent = t('Getting the bakery ready…');
    (function step() {
      var start = callJson('plumbelle_web_start_progress');
      if (start.loading) {
        showBar(DOWNLOAD_SHARE + (1 - DOWNLOAD_SHARE) * start.value);
        return requestAnimationFrame(step);
      }
      showBar(1);
      loading.classList.add('done');
    })();
  }

  // ---- Pictures streamed in after the start ----
  // The first screens' pictures come with the game; all others arrive in pictures.pack (see
  // scripts/web/pack_assets.py), each written into the game's asset folder as soon as it is whole. Until a
  // picture is there the game draws a soft tile in its place, and looks again whenever `landed` grows.
  var latePictures = Module.plumbelleLatePictures = { awaited: true, landed: 0, files: 0 };
  function streamPictures() {
    return fetch('pictures.pack', { credentials: 'same-origin' }).then(function (response) {
      if (response.status === 404) return;  // a build that preloads every picture
      if (!response.ok || !response.body) throw new Error('HTTP ' + response.status);
      var reader = response.body.getReader();
      var pending = new Uint8Array(0);
      var files = null;
      var next = 0;
      function take(count) {
        var bytes = pending.subarray(0, count);
        pending = pending.subarray(count);
        return bytes;
      }
      function land() {
        if (!files && pending.length >= 4) {
          var length = new DataView(pending.buffer, pending.byteOffset, 4).getUint32(0, true);
          if (pending.length < 4 + length) return;
          take(4);
          files = JSON.parse(new TextDecoder().decode(take(length))).files;
        }
        var landed = 0;
        while (files && next < files.length && pending.length >= files[next].size) {
          var path = '/assets/' + files[next].path;
          var folder = path.slice(0, path.lastIndexOf('/'));
          if (!Module.FS.analyzePath(folder).exists) Module.FS.mkdirTree(folder);
          Module.FS.writeFile(path, take(files[next].size));
          ++next;
          ++landed;
        }
        if (landed) {
          latePictures.landed += 1;
          latePictures.files = next;
        }
      }
      function read() {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            if (!files || next < files.length) throw new Error('pictures.pack ended early');
            return;
          }
          var joined = new Uint8Array(pending.length + chunk.value.length);
          joined.set(pending);
          joined.set(chunk.value, pending.length);
          pending = joined;
          land();
          return read();
        });
      }
      return read();
    }).catch(function (error) {
      console.warn('Some pictures could not be loaded: ' + error.message);
    }).then(function () {
      latePictures.awaited = false;
    });
  }

  // ---- The offline copy (sw.js) ----
  // A new build found by an earlier visit takes over before the game starts, so the page never runs one
  // build's wasm with another's data; the check for a newer one waits until the game runs.
  var offline = 'serviceWorker' in navigator && window.isSecureContext;
  function keepForOffline() {
    if (!offline) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('The game cannot be kept for offline play: ' + error.message);
    });
  }
  function startTheGame() {
    var script = document.createElement('script');
    script.src = 'plumbelle.js';
    script.async = true;
    document.body.appendChild(script);
  }
  // Before the game starts: a newer build on the server (or one found on an earlier visit) is fetched whole
  // and takes over, then the page starts again on it. Offline, or when the server takes long to answer, the
  // kept build starts.
  function takeOverOrStart() {
    if (!offline || !navigator.serviceWorker.controller) return startTheGame();
    var settled = false;
    function start() {
      if (settled) return;
      settled = true;
      startTheGame();
    }
    function takeOver(worker) {
      if (settled) return;
      settled = true;
      var last = Number(sessionStorage.getItem('plumbelle-took-over') || 0);
      if (Date.now() - last < 10000) return startTheGame();  // it did not take: play the kept build
      sessionStorage.setItem('plumbelle-took-over', String(Date.now()));
      navigator.serviceWorker.addEventListener('controllerchange', function () { window.location.reload(); });
      worker.postMessage('take-over');
    }
    navigator.serviceWorker.getRegistration().then(function (registration) {
      if (!registration) return start();
      if (registration.waiting) return takeOver(registration.waiting);
      var patience = setTimeout(start, 3000);
      registration.update().then(function () {
        clearTimeout(patience);
        var next = registration.installing || registration.waiting;
        if (!next || settled) return start();
        statusLine.textContent = t('Updating Plumbelle…');
        if (next.state === 'installed') return takeOver(next);
        next.addEventListener('statechange', function () {
          if (next.state === 'installed') takeOver(next);
          else if (next.state === 'redundant') start();
        });
      }, function () {
        clearTimeout(patience);
        start();
      });
    }, start);
  }
  window.addEventListener('error', function (event) {
    if (!startedAt) fail(t('The game could not start: {0}', event.message));
  });
  if (backend.error) {
    fail(backend.error);  // refused: the game is not even loaded
  } else {
    if (backend.url) Module.arguments.push('--backend', backend.url);
    takeOverOrStart();
  }

  function callJson(name, types, args) {
    return JSON.parse(Module.ccall(name, 'string', types || [], args || []));
  }

  function toPage(point) {
    if (!point) return null;
    var box = Module.canvas.getBoundingClientRect();
    return { x: box.left + point.x, y: box.top + point.y };
  }

  // Debug hook: the same state dump as a headless run, frame timings, board cell positions, saves.
  window.plumbelle = {
    ready: ready.promise,
    runningSince: function () { return startedAt; },
    backend: backend.url || 'local',
    state: function () { return callJson('plumbelle_web_dump_state'); },
    frameStats: function () { return callJson('plumbelle_web_frame_stats'); },
    // Centre of board cell (x, y) in page coordinates, or null.
    cellCenter: function (x, y) {
      return toPage(callJson('plumbelle_web_cell_center', ['number', 'number'], [x, y]));
    },
    // A point of the 1080 x 1920 canvas (as a headless script's "tap X Y" gives it) in page coordinates.
    canvasPoint: function (x, y) {
      return toPage(callJson('plumbelle_web_canvas_point', ['number', 'number'], [x, y]));
    },
    // Centre of the active UI node at a path such as "ConsentDialog/Accept", in page coordinates, or null.
    nodeCenter: function (path) { return toPage(callJson('plumbelle_web_node_center', ['string'], [path])); },
    // The words of the active text node at a path, or null.
    nodeText: function (path) { return callJson('plumbelle_web_node_text', ['string'], [path]); },
    // The box the active UI node at a path covers, in page coordinates ({x, y, width, height}), or null.
    nodeRect: function (path) {
      var rect = callJson('plumbelle_web_node_rect', ['string'], [path]);
      var origin = rect && toPage(rect);
      return rect && { x: origin.x, y: origin.y, width: rect.width, height: rect.height };
    },
    // Every node under a page point, topmost first: [{path, interactable}].
    hitTest: function (x, y) {
      var box = Module.canvas.getBoundingClientRect();
      return callJson('plumbelle_web_hit_test', ['number', 'number'], [x - box.left, y - box.top]);
    },
    // Resolves when everything the game flushed is in IndexedDB.
    whenSaved: function () { return Module.plumbelleData.whenSaved(); },
    // The streamed pictures: {awaited, landed (batches), files}.
    latePictures: function () { return { awaited: latePictures.awaited, landed: latePictures.landed, files: latePictures.files }; },
    // Every picture file the game asked for: [{key, size: [w, h], drawn: [w, h] (largest, canvas pixels), awaited}].
    pictures: function () { return callJson('plumbelle_web_pictures'); }
  };
})();
