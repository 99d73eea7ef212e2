// The offline copy (the service worker, veld-sw.js) and the news of a new
// build. Once the programs run the worker keeps the page's files; the
// browser asks the server for a new worker on every visit, and one of
// another build installs while this page plays, fetching only the files
// that changed. The page knows its build and each worker tells its own when
// asked: a worker of another build that has installed (every file of it is
// in the cache) means a reload plays that build, and the page says so, with
// a button that reloads. The page listens from its start, so a worker that
// installs before the programs run is heard of too.
import { VERSION } from './veld-build.js';
import { element, showNote } from './veld-elements.js';

const READY = 'A new version is ready — reload';
// The states of a worker whose files are all in the cache.
const INSTALLED = ['installed', 'activating', 'activated'];

let newer = '';  // the build a reload plays, when it is not this page's
/** @type {ServiceWorkerRegistration} */
let followed = null;

const workers = () => ('serviceWorker' in navigator && window.isSecureContext ? navigator.serviceWorker : null);

/** @param {ServiceWorker} worker */
function ask(worker) {
  if (!worker || !INSTALLED.includes(worker.state)) return;
  const channel = new MessageChannel();
  channel.port1.onmessage = (e) => told(String(e.data));
  worker.postMessage('build', [channel.port2]);
}

/** @param {string} build */
function told(build) {
  if (build === VERSION || newer) return;
  newer = build;
  element('update').hidden = false;
  showNote(READY);
}

// A worker installing now, or later, is asked once it has installed. One
// that waits is newer than the page's.
/** @param {ServiceWorkerRegistration} registration */
function follow(registration) {
  if (registration === followed) return;
  followed = registration;
  /** @param {ServiceWorker} worker */
  const whenInstalled = (worker) => worker && worker.addEventListener('statechange', () => ask(worker));
  whenInstalled(registration.installing);
  ask(registration.waiting);
  registration.addEventListener('updatefound', () => whenInstalled(registration.installing));
}

// From the page's start: the worker that serves it (a new one may have
// claimed it already) and any that comes.
export function watch() {
  const sw = workers();
  if (!sw) return;
  element('update').addEventListener('click', () => location.reload());
  sw.addEventListener('controllerchange', () => ask(sw.controller));
  ask(sw.controller);
  sw.getRegistration().then((registration) => registration && follow(registration)).catch(() => {});
}

// The programs run: the worker keeps the page's files, and the server is
// asked for a new one.
export function keep() {
  const sw = workers();
  if (!sw || !window.caches) return;
  sw.register('veld-sw.js').then((registration) => {
    follow(registration);
    return registration.update();
  }).catch(() => {});
}

export const probe = {
  get newer() { return newer; },
};
