// The offline copy: every file of the page in a cache named after the
// build (the build writes the version and the list), served from there
// first, so a second visit plays with no network. The page puts the module
// and its data in the cache itself, from its own load, before it registers
// this worker, so a first visit fetches them once. A new build is a new
// cache; the old one is deleted once the new one is in place.
'use strict';

const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = 'veldrake-' + VERSION;
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));

worker.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((name) =>
    cache.match(name).then((kept) => (kept ? null : cache.add(name)))))).then(() => worker.skipWaiting()));
});

worker.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((n) => n.startsWith('veldrake-') && n !== CACHE)
    .map((n) => caches.delete(n)))).then(() => worker.clients.claim()));
});

worker.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== worker.location.origin) return;
  e.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((kept) => kept || fetch(request))));
});
