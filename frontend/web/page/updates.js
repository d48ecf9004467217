// The service worker (service_worker.js, built as sw.js) and the versions of the site: once the
// main menu shows, the worker is registered, and on a link that allows it asked to keep the
// rest of the site for offline visits; a new version that has installed while the page is open
// is told above the picture, and takes over at the next load of the page (never under a game).
import { on } from './events.js';
import { offer, say } from './notes.js';

const { tr } = window.kysymoraMessages;
// Below this a link is slow: the rest of the site would take the game's bandwidth.
const k_slow_bits_a_second = 2e6;

const seen = { missing: null, newVersion: false, registration: null };

// Whether the link allows fetching the rest of the site now: not where the player saves data
// or pays by the byte, not on a slow link (as the browser judges it, or as the main program's
// download took).
function linkAllows() {
  const c = navigator.connection;
  if (c && (c.saveData || c.type === 'cellular' || /2g|3g/.test(c.effectiveType || ''))) return false;
  const [wasm] = performance.getEntriesByName(new URL('kysf30.wasm', window.location.href).href);
  if (wasm && wasm.transferSize > 0 && wasm.responseEnd > wasm.requestStart) {
    const seconds = (wasm.responseEnd - wasm.requestStart) / 1000;
    if (wasm.encodedBodySize * 8 / seconds < k_slow_bits_a_second) return false;
  }
  return true;
}

function tellNewVersion() {
  if (seen.newVersion) return;
  seen.newVersion = true;
  say(tr('New version: load the page again'));
  offer('reload', true);
}

// A worker that has installed while another is active is a new version (the page of a first
// visit is not the worker's, but its next load is).
function watch(registration) {
  const installed = (worker) => worker.state === 'installed' && registration.active;
  if (registration.waiting && registration.active) tellNewVersion();
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    if (!worker) return;
    worker.addEventListener('statechange', () => { if (installed(worker)) tellNewVersion(); });
  });
}

export async function registerWorker() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  let registration;
  try {
    registration = await navigator.serviceWorker.register('sw.js');
  } catch (e) {
    console.warn(`service worker: ${e}`);
    return;
  }
  seen.registration = registration;
  watch(registration);
  navigator.serviceWorker.addEventListener('message', (e) => {
    if (e.data && e.data.kept) seen.missing = e.data.missing;
  });
  if (!linkAllows()) return;
  const ready = await navigator.serviceWorker.ready;
  ready.active.postMessage('keep the rest');
}

// Each new start of the main program (a game ended, a two-player game handed back) looks for a
// new version.
let starts = 0;
on('program', ({ line }) => {
  if (line === 'start kysf30' && starts++ > 0 && seen.registration) seen.registration.update().catch(() => {});
});

export const updatesSeen = {
  // How many of the site's files the worker could not keep when asked for the rest, or null.
  get missing() { return seen.missing; },
  get newVersion() { return seen.newVersion; },
};
