// Notes on the page: storage that fails, a program that cannot be loaded, the game's end; the
// buttons that put things right after a failure; a pack's faults.
import { arrange } from './layout.js';

const note = document.getElementById('note');
const faults = document.getElementById('faults');

export function say(text) {
  note.textContent = text;
  note.hidden = text === '';
  arrange();
}

// Each button shown only when it can help.
export function offer(id, shown) {
  document.getElementById(id).hidden = !shown;
  arrange();
}

// What the program wrote on its standard error since it started: a pack's faults.
export function showFaults(text) {
  faults.textContent = text;
  faults.hidden = text === '';
  arrange();
}
