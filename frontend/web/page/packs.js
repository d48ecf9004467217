// A teacher's packs: NAME.toml from packs/ beside the page or any address the browser may
// fetch, as the page's address names them (?pack=NAME, several may be given), and files the
// player opens or drops on the page, which stay for the visit. The main program reads and
// checks them at its start with the desktop's reader; a pack with faults is not played, and
// the page lists the faults as the desktop's checker does.
//
// The address's packs are one set, and each opening of files another, later one. Two packs
// of one set for one topic are refused with both named, as the desktop's launcher refuses
// them; a file the player opens takes its topic's place from the address's pack (or from a
// file opened before) for the visit: the player chose it now, and has no other way to play it
// than to change an address someone else made. The programs place the packs by the desktop's
// rule (pack/pack.hpp's place_packs): the page knows only the sets.

const packs = [];
let packSet = 0;
// The packs as the main program read, checked and placed them, in a plain form: what it hands
// on to the two-player programs, which carry no TOML reader.
let handed = [];

// The pack files a program starts with: the main program's, which it reads and checks. The
// programs after it take the packs it handed on instead.
export const packsFor = (program) => (program === 'kysf30' ? packs : []);

export const handedPacks = () => handed;

export function handOnPacks(list) {
  handed = list;
}

export function handOnPack(path, bytes) {
  handed.push({ path, bytes });
}

function addPack(file, bytes, set) {
  // The programs take the packs one a line, a tab between set and path.
  const path = `/packs/${file.replace(/[/\\\t\n\r]/g, '_')}`;
  const known = packs.find((p) => p.path === path);
  if (known) Object.assign(known, { bytes, set });
  else packs.push({ path, bytes, set });
}

// What the address's packs fetched is kept in the browser's cache, so that they play on a
// visit without a network. Each visit fetches them anew, past the browser's HTTP cache too,
// so that a teacher's edit shows at the next reload. Whole, never revalidated: a server that
// compares times to the second would answer "not modified" for an edit made within the second
// of the last fetch or a file copied with an older time (cp -p, unzip), and the old pack would
// play; a pack is small, and its bytes decide. The kept copy plays only when the
// server cannot be reached, and goes when the server says the pack is no longer there. A
// pack of another origin is kept as well: the page can only play one that the browser let
// it read, and such a response can be kept like the page's own. The service worker leaves
// this cache to the page (service_worker.js).
const k_pack_cache = 'kysymora-packs';

async function fetchPack(at) {
  const kept = window.caches ? await caches.open(k_pack_cache).catch(() => null) : null;
  try {
    const response = await fetch(at, { cache: 'no-store' });
    if (response.ok) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (kept) await kept.put(at, new Response(bytes)).catch(() => {});
      return bytes;
    }
    if (response.status < 500) {
      if (kept) await kept.delete(at).catch(() => {});
      return null;
    }
  } catch (e) { /* unreachable: the kept copy */ }
  const copy = kept ? await kept.match(at).catch(() => undefined) : undefined;
  return copy ? new Uint8Array(await copy.arrayBuffer()) : null;
}

export async function fetchPacks() {
  const missing = [];
  for (const asked of new URLSearchParams(window.location.search).getAll('pack')) {
    const address = /[/:]/.test(asked);
    const tries = address ? [asked] : [`packs/${encodeURIComponent(asked)}.toml`, `packs/${encodeURIComponent(asked)}`];
    let bytes = null;
    for (const at of tries) {
      bytes = await fetchPack(at);
      if (bytes) break;
    }
    const file = address ? decodeURIComponent(new URL(asked, window.location.href).pathname.split('/').pop()) : `${asked}.toml`;
    if (bytes) addPack(file || 'paketti.toml', bytes, 0);
    else missing.push(asked);
  }
  return missing;
}

// Files the player opens or drops on the page: a new set, and the game starts again with it.
export function takeOpenedPacks(restart) {
  const open = async (files) => {
    const set = ++packSet;
    for (const file of files) addPack(file.name, new Uint8Array(await file.arrayBuffer()), set);
    restart();
  };
  const packInput = document.getElementById('pack-file');
  document.getElementById('open-pack').addEventListener('click', () => packInput.click());
  packInput.addEventListener('change', () => {
    if (packInput.files.length > 0) open([...packInput.files]);
    packInput.value = '';
  });
  document.addEventListener('dragover', (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
  });
  document.addEventListener('drop', (e) => {
    if (!e.dataTransfer || e.dataTransfer.files.length === 0) return;
    e.preventDefault();
    open([...e.dataTransfer.files]);
  });
}
