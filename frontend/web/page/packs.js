// A teacher's packs: NAME.toml from packs/ beside the page or any address the browser may
// fetch, as the page's address names them (?pack=NAME, several may be given), and files the
// player opens or drops on the page, which stay for the visit. The main program's twin with
// the desktop's reader (kysf30_toml, fetched only when there are packs to read) reads and
// checks them at its start; a pack with faults is not played, and the page lists the faults
// as the desktop's checker does, each file named as the player gave it.
//
// The address's packs are one set, and the files opened last another, later one: opening
// files replaces those opened before (a corrected file of another name takes the place of one
// with faults). Two packs of one set for one topic are refused with both named, as the
// desktop's launcher refuses them; a file the player opens takes its topic's place from the
// address's pack for the visit: the player chose it now, and has no other way to play it than
// to change an address someone else made. The programs place the packs by the desktop's rule
// (pack/pack.hpp's place_packs): the page knows only the sets.

const { tr, filled } = window.kysymoraMessages;

const packs = [];
let packSet = 0;
// The packs as the reader read, checked and placed them, in a plain form: what it hands on to
// the main program and the two-player programs, which carry no TOML reader; stale while packs
// came that the reader has not read.
let handed = [];
let unread = false;

// The module that plays the main program: its twin with the reader while there are packs it
// has not read.
export const mainModule = () => (unread ? 'kysf30_toml' : 'kysf30');

// The pack files a module starts with: the reader's, which it reads and checks. The others take
// the packs it handed on instead.
export const packsFor = (module) => (module === 'kysf30_toml' ? packs : []);

export const handedPacks = () => handed;

// The reader hands on the packs it read: first none, then each.
export function handOnPacks(list) {
  handed = list;
  unread = false;
}

export function handOnPack(path, bytes) {
  handed.push({ path, bytes });
}

function addPack(file, shown, bytes, set) {
  // The programs take the packs one a line, a tab between set and path; each set in a folder
  // of its own, so that an opened file never takes an address's pack's place by its name.
  const path = `/packs/${set}/${file.replace(/[/\\\t\n\r]/g, '_')}`;
  const known = packs.find((p) => p.path === path);
  if (known) Object.assign(known, { shown, bytes, set });
  else packs.push({ path, shown, bytes, set });
  unread = true;
}

// A program's words on the packs with each file named as the player gave it: the address's
// by where it was fetched, an opened one by its own name.
export function packsNamed(text) {
  let named = text;
  for (const p of [...packs].sort((a, b) => b.path.length - a.path.length)) named = named.replaceAll(p.path, p.shown);
  return named;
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

const k_asked = new URLSearchParams(window.location.search).getAll('pack');
// A pack carried in the address's fragment, #pack=DATA&name=FILE (share.js and the desktop's
// `kysymora --share-pack` make such links): the pack's text, raw deflate, base64url. The
// fragment never reaches a server; the pack is read and checked as an opened file is.
const k_fragment = new URLSearchParams(window.location.hash.slice(1));
const k_linked = k_fragment.get('pack');
export const packsAsked = () => k_asked.length > 0 || k_linked !== null;

async function linkedPack() {
  const data = k_linked.replace(/-/g, '+').replace(/_/g, '/');
  const binary = atob(data + '='.repeat((4 - (data.length % 4)) % 4));
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The packs the page plays now, as read: the address's, the link's and the files opened last.
export const packsPlayed = () => packs.map((p) => ({ file: p.path.split('/').pop(), shown: p.shown, bytes: p.bytes }));

export async function fetchPacks() {
  const missing = [];
  if (k_linked !== null) {
    // A link without a file's name: the reader tells the format by what the pack holds.
    const file = (k_fragment.get('name') || 'linkki').replace(/[/\\]/g, '_');
    const bytes = await linkedPack().catch(() => null);
    if (bytes) addPack(file, filled(tr('the link\'s pack %s'), file), bytes, 0);
    else missing.push('#pack=');
  }
  for (const asked of k_asked) {
    const address = /[/:]/.test(asked);
    // A name finds NAME.toml in packs/, else NAME in another format's ending, else NAME itself.
    const named = `packs/${encodeURIComponent(asked)}`;
    const tries = address ? [asked] : [...['.toml', '.gift', '.csv', '.aiken', '.txt'].map((e) => named + e), named];
    let bytes = null;
    let found = null;
    for (const at of tries) {
      bytes = await fetchPack(at);
      found = at;
      if (bytes) break;
    }
    const file = address ? decodeURIComponent(new URL(asked, window.location.href).pathname.split('/').pop())
      : decodeURIComponent(found.slice('packs/'.length));
    if (bytes) addPack(file || 'paketti.toml', address ? asked : decodeURIComponent(found), bytes, 0);
    else missing.push(asked);
  }
  return missing;
}

// Files the player opens or drops on the page: a new set in place of the files opened before,
// and the game starts again with it.
export function takeOpenedPacks(restart) {
  const open = async (files) => {
    const read = await Promise.all(files.map(async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
    const set = ++packSet;
    for (let i = packs.length - 1; i >= 0; i--) if (packs[i].set > 0) packs.splice(i, 1);
    for (const file of read) addPack(file.name, file.name, file.bytes, set);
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
