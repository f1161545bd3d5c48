// Keeps the page's files in the browser so that the game starts without the
// network. The cache is named after the files' contents (written in at
// build time): a new build brings a new name, is fetched whole at the next
// visit online, and the old cache goes once the new one is complete.
'use strict';
const CACHE = '@CACHE@';
const FILES = [
  @FILES@
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Asked of the server again, not taken unseen from the HTTP cache,
    // where an older file would end up under the new name. An unchanged
    // file costs a "not modified" answer only.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })));
    // The new files serve from the next load on; a page that is open keeps
    // running on what it has loaded and is told (see page/offline.js).
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE && name.startsWith('woofingtale-')) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page itself, asked for by its folder's address or by name.
  const home = new URL(self.registration.scope).pathname;
  const page = url.pathname === home || url.pathname === home + 'index.html';
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(page ? './' : request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
