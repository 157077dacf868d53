// Keeps one build of the game for playing offline: every file of the build in a cache named after the build,
// served from there only, so a page never mixes files of two builds. A new build installs beside the old one;
// the page asks it to take over before the game starts (plumbelle_page.js), and the old cache goes then.
// The build fills in the version and the file list (scripts/web/build).
'use strict';
const VERSION = '@PLUMBELLE_BUILD_VERSION@';
const FILES = [/* @PLUMBELLE_BUILD_FILES@ */];
const CACHE = 'plumbelle-' + VERSION;
const scope = new URL(self.registration.scope);

self.addEventListener('install', (event) => {
  // Revalidated against the browser's own cache: what the page just downloaded is not fetched again.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(new URL(file, scope), { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('plumbelle-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // Only the build's own files; the backend server and anything else go to the network as they are.
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.slice(scope.pathname.length);
  if (file === '' || request.mode === 'navigate') file = 'index.html';
  if (!FILES.includes(file)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(new URL(file, scope).href, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
