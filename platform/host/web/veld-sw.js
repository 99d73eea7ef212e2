// The offline copy: every file of the page in a cache named after the
// build (the build writes the version and the list), served from there
// first, so a second visit plays with no network. The page puts the module
// and its data in the cache itself, from its own load, before it registers
// this worker, so a first visit fetches them once. A new build is a new
// cache; the old one is deleted once the new one is in place.
'use strict';

var VERSION = '@VERSION@';
var FILES = ['@FILES@'];
var CACHE = 'veldrake-' + VERSION;

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(CACHE).then(function(cache) {
    return Promise.all(FILES.map(function(name) {
      return cache.match(name).then(function(kept) { return kept || cache.add(name); });
    }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(e) {
  e.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(n) {
      return n.indexOf('veldrake-') === 0 && n !== CACHE;
    }).map(function(n) { return caches.delete(n); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(e) {
  var request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, { ignoreSearch: true }).then(function(kept) {
      return kept || fetch(request);
    });
  }));
});
