// The offline copy: every file of the page in one cache, each entry keyed
// by the file's content (name?v=SHA-256), served from there first, so a
// second visit plays with no network. The build writes in its version and
// the manifest, each file's SHA-256. A new build fetches only the files
// whose content it lacks and keeps every other entry; each comes from the
// browser's HTTP cache when that holds this content (on a first visit the
// page has just fetched it), so no file crosses the network twice. A file
// whose content is not the manifest's fails the install: the old build
// stays. The page asks a worker for its build to tell a new one is ready.
'use strict';

const VERSION = '@VERSION@';
/** @type {Record<string, string>} */
const MANIFEST = /** @type {any} */ ('@MANIFEST@');
const CACHE = 'veldrake';
const OLD_CACHES = 'veldrake-';  // earlier builds kept one cache each
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));

/** @param {string} name */
const keyOf = (name) => name + '?v=' + MANIFEST[name];

// The page's address is its index.html, as the browser's HTTP cache knows it.
/** @param {string} name */
const addressOf = (name) => (name === 'index.html' ? './' : name);

// The file of the manifest a request names, or null.
/** @param {string} url */
function nameOf(url) {
  const { origin, pathname } = new URL(url);
  const scope = worker.registration.scope;
  const path = origin + pathname;
  if (!path.startsWith(scope)) return null;
  const name = path.slice(scope.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(MANIFEST, name) ? name : null;
}

/** @param {ArrayBuffer} bytes */
async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file with the manifest's content: the HTTP cache's copy, or, where
// that is stale, the server's (a 304 keeps the copy, else the new bytes).
/** @param {string} name */
async function fetchChecked(name) {
  for (const cache of /** @type {RequestCache[]} */ (['force-cache', 'no-cache'])) {
    const response = await fetch(addressOf(name), { cache });
    if (response.ok && await sha256(await response.clone().arrayBuffer()) === MANIFEST[name]) {
      return response;
    }
  }
  throw new Error(name + ' is not the file of build ' + VERSION);
}

async function install() {
  const cache = await caches.open(CACHE);
  await Promise.all(Object.keys(MANIFEST).map(async (name) => {
    if (!(await cache.match(keyOf(name)))) await cache.put(keyOf(name), await fetchChecked(name));
  }));
  await worker.skipWaiting();
}

// Only this build's entries stay, and no cache of an earlier build.
async function activate() {
  const kept = new Set(Object.keys(MANIFEST).map((name) => new URL(keyOf(name), worker.location.href).href));
  const cache = await caches.open(CACHE);
  const stale = (await cache.keys()).filter((request) => !kept.has(request.url));
  await Promise.all(stale.map((request) => cache.delete(request)));
  const old = (await caches.keys()).filter((name) => name.startsWith(OLD_CACHES));
  await Promise.all(old.map((name) => caches.delete(name)));
  await worker.clients.claim();
}

worker.addEventListener('install', (e) => e.waitUntil(install()));
worker.addEventListener('activate', (e) => e.waitUntil(activate()));

worker.addEventListener('fetch', (e) => {
  const request = e.request;
  const name = request.method === 'GET' ? nameOf(request.url) : null;
  if (!name) return;  // not a file of the page: the network's
  e.respondWith(caches.open(CACHE).then((cache) => cache.match(keyOf(name)))
    .then((kept) => kept || fetch(request)));
});

// The page asks which build this worker is; the answer goes to its port.
worker.addEventListener('message', (e) => {
  if (e.data === 'build' && e.ports[0]) e.ports[0].postMessage(VERSION);
});
