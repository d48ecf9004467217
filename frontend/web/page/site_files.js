// The shipped files of the game directory, fetched from the site (shipped.js, written by the
// build from its table of them: the program files and the modules that are those programs,
// and the data files). The settings file comes before the first program; the sounds after the
// main menu shows.
import { silentWav } from './audio.js';
import { emit } from './events.js';
import { storedFile } from './storage.js';

export const k_programs = window.kysymoraShipped.programs;
const k_shipped = window.kysymoraShipped.files;
// What the build knows of the site (site.js): its version and the sounds' lengths.
const k_site = window.kysymoraSite || { version: '', sounds: {} };
const k_sounds = k_shipped.filter((f) => /\.wav$/i.test(f.name)).map((f) => f.name);

const shippedBytes = new Map();

export const shippedFile = (name) => shippedBytes.get(name);

// A file of the site, as bytes; onProgress(got, total) as they come when the size is known.
export async function fetchBytes(name, onProgress) {
  const response = await fetch(encodeURIComponent(name));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  const total = Number(response.headers.get('Content-Length')) || 0;
  if (!onProgress || !response.body || total === 0) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const parts = [];
  let got = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    got += value.length;
    onProgress(got, total);
  }
  const bytes = new Uint8Array(got);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// Every shipped data file but the sounds.
export function fetchShipped() {
  return Promise.all(k_shipped.filter((f) => !k_sounds.includes(f.name)).map(async (file) => {
    shippedBytes.set(file.name, await fetchBytes(file.name));
  }));
}

// A sound that cannot be fetched is a silence of its length.
export async function fetchSounds() {
  await Promise.all(k_sounds.map(async (name) => {
    let bytes;
    try {
      bytes = await fetchBytes(name);
    } catch (e) {
      bytes = silentWav(k_site.sounds[name] || 0);
    }
    shippedBytes.set(name, bytes);
    emit('file', { name, bytes });
  }));
}

// The files of the game directory a program starts with.
export function gameFiles() {
  const files = [];
  for (const file of k_shipped) {
    const bytes = (file.keep && storedFile(file.name)) || shippedBytes.get(file.name);
    if (bytes) files.push({ name: file.name, bytes });
  }
  // The program files themselves only need to be there; the page knows their modules.
  for (const [file, name] of Object.entries(k_programs)) {
    files.push({ name: file, bytes: new TextEncoder().encode(`${name}\n`) });
  }
  return files;
}
