// Storage. The page keeps the player's files (the settings file) for the whole visit, and in
// IndexedDB, when the browser allows, for the next one; the program modules get them at their
// start and hand back what they saved. A save in another tab reaches this one at once.
import { emit } from './events.js';
import { say } from './layout.js';

const { tr } = window.kysymoraMessages;

// The shipped files that are the player's once they are there (shipped.js: keep).
export const k_kept = window.kysymoraShipped.files.filter((f) => f.keep).map((f) => f.name);
const store = { db: null, files: new Map(), channel: null, tookOld: false, notes: [] };

export function storageFailed(what, error) {
  store.notes.push(`${what}: ${error}`);
  say(what === 'load'
    ? tr('The browser does not let the page store anything: the settings stay only until the page is closed.')
    : tr('The setting could not be stored in the browser: it stays only until the page is closed.'));
}

// The player's own copy of a kept file, if any.
export const storedFile = (name) => store.files.get(name);
export const storageNotes = () => store.notes.slice();

function request(make) {
  return new Promise((resolve, reject) => {
    const r = make();
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function openStore() {
  if (store.db === null) {
    store.db = new Promise((resolve) => {
      try {
        const r = indexedDB.open('kysymora', 1);
        r.onupgradeneeded = () => r.result.createObjectStore('files');
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => {
          storageFailed('load', r.error);
          resolve(null);
        };
      } catch (e) {
        storageFailed('load', e);
        resolve(null);
      }
    });
  }
  return store.db;
}

// Earlier versions of the page kept the whole game directory in emscripten's IDBFS: a
// player's file from there comes over once, and the old database goes.
const k_old_store = 'EM_FS_/game';

async function takeOldFiles(db) {
  if (!indexedDB.databases || !(await indexedDB.databases()).some((d) => d.name === k_old_store)) return;
  const old = await request(() => indexedDB.open(k_old_store));
  try {
    if (old.objectStoreNames.contains('FILE_DATA')) {
      for (const name of k_kept) {
        const entry = await request(() => old.transaction('FILE_DATA').objectStore('FILE_DATA').get(`/game/${name}`));
        const had = await request(() => db.transaction('files').objectStore('files').get(name));
        if (entry && entry.contents && had === undefined) {
          await request(() => db.transaction('files', 'readwrite').objectStore('files').put(new Uint8Array(entry.contents), name));
        }
      }
    }
  } finally {
    old.close();
  }
  indexedDB.deleteDatabase(k_old_store);
}

// Reads the player's files again, so that a program starts with what any tab saved last.
export async function readStored() {
  const db = await openStore();
  if (db === null) return;
  try {
    if (!store.tookOld) {
      store.tookOld = true;
      await takeOldFiles(db);
    }
    for (const name of k_kept) {
      const bytes = await request(() => db.transaction('files').objectStore('files').get(name));
      if (bytes instanceof Uint8Array) store.files.set(name, bytes);
    }
  } catch (e) {
    storageFailed('load', e);
  }
}

// Keeps a file the program saved: 0, or -1 when the browser's storage refused it (it is
// kept for the visit all the same).
export async function saveFile(name, bytes) {
  store.files.set(name, bytes);
  if (store.channel) store.channel.postMessage({ name, bytes });
  const db = await openStore();
  if (db === null) return -1;
  try {
    await request(() => db.transaction('files', 'readwrite').objectStore('files').put(bytes, name));
    return 0;
  } catch (e) {
    storageFailed('save', e);
    return -1;
  }
}

if (typeof BroadcastChannel === 'function') {
  store.channel = new BroadcastChannel('kysymora-files');
  store.channel.onmessage = (e) => {
    const { name, bytes } = e.data;
    if (!k_kept.includes(name)) return;
    store.files.set(name, bytes);
    emit('file', { name, bytes });
  };
}
