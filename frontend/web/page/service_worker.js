// The service worker: keeps the site after the first visit, so that the page installs and
// plays offline, two-player programs included. The build writes the folder's files in here,
// each with the SHA-256 of its bytes, and a version made of them (frontend/web/site_index.cmake).
//
// A file is kept only when its bytes are the build's: a captive portal's page or a broken
// transfer in place of a program is dropped and fetched anew, never served again. The files
// the page fetched on its first visit come from the browser's HTTP cache, not the network a
// second time; the rest only when the page asks (updates.js: after the main menu shows, not on
// a slow or metered link, where each file is kept when the game first fetches it).
//
// A new version installs beside the one in use, and takes over only when the page is loaded
// again in its only tab: never under a game that is being played.
'use strict';

const k_version = '@KY_SITE_VERSION@';
const k_files = {
  @KY_SITE_FILES@
};
const k_cache = `kysymora-${k_version}`;
// The teacher's packs that the page fetched, which it keeps for offline visits itself
// (packs.js): they outlive the site's versions.
const k_pack_cache = 'kysymora-packs';
// How long a reload waits for the new version to take over before it shows the old one.
const k_take_over_ms = 5000;

const scope = new URL('./', self.location).href;
// The site's file that an address names, by its name in k_files ('./' for the page's own
// address, whatever its query), or null.
function siteFile(url) {
  const u = new URL(url);
  if (u.origin !== self.location.origin || !u.href.startsWith(scope)) return null;
  const name = decodeURIComponent(u.pathname.slice(new URL(scope).pathname.length)) || './';
  return Object.prototype.hasOwnProperty.call(k_files, name) ? name : null;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// Keeps a response for the file when its bytes are the build's; true when kept.
async function keep(cache, name, response) {
  if (!response || !response.ok) return false;
  const bytes = await response.arrayBuffer();
  if ((await sha256(bytes)) !== k_files[name]) return false;
  await cache.put(new URL(name, scope).href, new Response(bytes, { headers: response.headers }));
  return true;
}

// The file from the browser's HTTP cache, else, when asked, from the network past that cache
// (which may hold what a portal answered); true when kept.
async function fetchAndKeep(cache, name, { network }) {
  const address = new URL(name, scope).href;
  try {
    if (await keep(cache, name, await fetch(address, { cache: 'only-if-cached', mode: 'same-origin' }))) return true;
  } catch (e) { /* not in the HTTP cache */ }
  if (!network) return false;
  try {
    return await keep(cache, name, await fetch(address, { cache: 'reload' }));
  } catch (e) {
    return false;
  }
}

// What the page fetched on this visit, from the HTTP cache; a file the new version shares
// with the one in use, from that one's cache.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(k_cache);
    const before = (await caches.keys()).filter((n) => n.startsWith('kysymora-') && n !== k_cache && n !== k_pack_cache);
    for (const name of Object.keys(k_files)) {
      if (await cache.match(new URL(name, scope).href)) continue;
      let kept = false;
      for (const old of before) {
        const copy = await (await caches.open(old)).match(new URL(name, scope).href);
        if (copy && (kept = await keep(cache, name, copy))) break;
      }
      if (!kept) await fetchAndKeep(cache, name, { network: false });
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('kysymora-') && n !== k_cache && n !== k_pack_cache).map((n) => caches.delete(n)))));
});

// The page's words: 'keep the rest' once its menu shows on a link that allows it, answered
// with 'kept' and how many files are still missing; 'take over' to the new version.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') {
    self.skipWaiting();
  } else if (event.data === 'keep the rest') {
    event.waitUntil((async () => {
      const cache = await caches.open(k_cache);
      let missing = 0;
      for (const name of Object.keys(k_files)) {
        if (await cache.match(new URL(name, scope).href)) continue;
        if (!(await fetchAndKeep(cache, name, { network: true }))) missing++;
      }
      if (event.source) event.source.postMessage({ kept: k_version, missing });
    })());
  }
});

// A navigation while a new version waits, from the only tab: the new version takes over, and
// the page loads again from it.
async function takeOver() {
  const next = self.registration.waiting;
  if (!next || (await self.clients.matchAll({ type: 'window' })).length > 1) return false;
  const activated = new Promise((resolve) => {
    if (next.state === 'activated') resolve(true);
    next.addEventListener('statechange', () => { if (next.state === 'activated') resolve(true); });
    setTimeout(() => resolve(false), k_take_over_ms);
  });
  next.postMessage('take over');
  return activated;
}

// The site's own files from the cache; one not kept yet from the network, kept when its bytes
// are the build's; anything else, a teacher's pack among them, from the network, where the
// page falls back on its own copy of a pack.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const name = request.method === 'GET' ? siteFile(request.url) : null;
  if (name === null) return;
  event.respondWith((async () => {
    if (request.mode === 'navigate' && await takeOver()) {
      return new Response('', { headers: { Refresh: '0', 'Content-Type': 'text/html' } });
    }
    const cache = await caches.open(k_cache);
    const address = new URL(name, scope).href;
    const kept = await cache.match(address);
    if (kept) return kept;
    // Past a stale copy in the HTTP cache, which a new version's files would not match; the
    // page reads it as it comes, and the worker's copy is checked once it is whole.
    const response = await fetch(address, { cache: 'no-cache' });
    if (!response.ok || !response.body) return response;
    const [page, own] = response.body.tee();
    event.waitUntil(keep(cache, name, new Response(own, { headers: response.headers }))
      .then((done) => done || fetchAndKeep(cache, name, { network: true })));
    return new Response(page, { status: response.status, statusText: response.statusText, headers: response.headers });
  })());
});
