// The service worker: keeps the whole site after the first visit, so that the page installs
// and plays offline, two-player programs included. The build writes the folder's files and a
// version made of their contents in here (frontend/web/site_index.cmake); a new version is a
// new worker, which fetches everything anew and takes over at the next visit, once no tab
// uses the old one.
'use strict';

const k_version = '@KY_SITE_VERSION@';
const k_files = [@KY_SITE_FILES@];
const k_cache = `kysymora-${k_version}`;
// The teacher's packs that the page fetched, which it keeps for offline visits itself
// (packs.js): they outlive the site's versions.
const k_pack_cache = 'kysymora-packs';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(k_cache).then((cache) =>
    cache.addAll(k_files.map((name) => new Request(name, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('kysymora-') && n !== k_cache && n !== k_pack_cache).map((n) => caches.delete(n)))));
});

// The site's own files from the cache (the page's address whatever its query: ?pack=...);
// anything else, a teacher's pack among them, from the network, where the page falls back on
// its own copy of a pack.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(k_cache).then(async (cache) => {
    const page = request.mode === 'navigate';
    const kept = await cache.match(page ? new URL('./', self.location).href : request, { ignoreSearch: page });
    return kept || fetch(request);
  }));
});
