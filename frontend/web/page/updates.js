// The service worker (service_worker.js, built as sw.js) and the versions of the site: once the
// main menu shows, the worker is registered, and on a link that allows it asked to keep the
// rest of the site for offline visits; a new version that has installed while the page is open
// is told above the picture, and takes over at the next load of the page (never under a game).
import { on } from './events.js';
import { offer, say } from './layout.js';

const { tr } = window.kysymoraMessages;
// Below this a link is slow: the rest of the site would take the game's bandwidth.
const k_slow_bits_a_second = 2e6;

const seen = { missing: null, newVersion: false, registration: null };

// A link found slow stays so for this long: a visit served from the caches measures nothing.
const k_slow_kept_ms = 24 * 3600 * 1000;
const k_slow_key = 'kysymora-slow-link';

// Whether the link allows fetching the rest of the site now: not where the player saves data
// or pays by the byte, not on a slow link (as the browser judges it, or as the main program's
// download took on this visit or, when it came from a cache, on a recent one).
function linkAllows() {
  const c = navigator.connection;
  if (c && (c.saveData || c.type === 'cellular' || /2g|3g/.test(c.effectiveType || ''))) return false;
  const [wasm] = performance.getEntriesByName(new URL('kysf30.wasm', window.location.href).href);
  try {
    if (wasm && wasm.transferSize > 0 && wasm.responseEnd > wasm.requestStart) {
      const seconds = (wasm.responseEnd - wasm.requestStart) / 1000;
      const slow = wasm.encodedBodySize * 8 / seconds < k_slow_bits_a_second;
      if (slow) window.localStorage.setItem(k_slow_key, String(Date.now()));
      else window.localStorage.removeItem(k_slow_key);
      return !slow;
    }
    return !(Date.now() - Number(window.localStorage.getItem(k_slow_key) || 0) < k_slow_kept_ms);
  } catch (e) {
    return true;  // no storage: judged by this visit alone
  }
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

// Each new start of the main program after the menu first showed (a game ended, a two-player
// game handed back) looks for a new version.
on('program', ({ line }) => {
  if (line === 'start kysf30' && seen.registration) seen.registration.update().catch(() => {});
});

export const updatesSeen = {
  // How many of the site's files the worker could not keep when asked for the rest, or null.
  get missing() { return seen.missing; },
  get newVersion() { return seen.newVersion; },
};
