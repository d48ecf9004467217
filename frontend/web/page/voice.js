// The voice, for pupils who cannot read yet or cannot see (the switch "Puhe", which the page
// keeps): each new screen is spoken once, through the browser's speech synthesis, from the text
// the live region says (the plain front end's); a spaced title ("M A A N T I E T O") as its word;
// each letter typed is said; a key the game never uses (a cursor key) says the screen again; and
// any key cuts short what is being said. In Finnish, with a Finnish voice where the browser has
// one, and a note where it has none.
import { on } from './events.js';
import { say } from './layout.js';

const { tr } = window.kysymoraMessages;
const k_kept = 'kysymora-speech';
const k_repeat_keys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);

const toggle = document.getElementById('speech');
const synth = window.speechSynthesis;

function kept() {
  try {
    return window.localStorage.getItem(k_kept);
  } catch (e) {
    return null;
  }
}

let speaking = kept() === '1';
let screen = '';

// "M A A N T I E T O" as "Maantieto": letters each followed by one blank.
export function spokenText(text) {
  return text.split('\n').filter((line) => line.trim() !== '').map((line) => {
    const spaced = line.length >= 5 && [...line].every((ch, i) => (i % 2 === 1) === (ch === ' '));
    if (!spaced) return line;
    const word = [...line].filter((_, i) => i % 2 === 0).join('');
    return word[0] + word.slice(1).toLowerCase();
  }).join('\n');
}

const finnishVoice = () => (synth ? synth.getVoices().find((v) => v.lang.toLowerCase().startsWith('fi')) : undefined);

function speak(text) {
  if (!synth || text === '') return;
  const utterance = new SpeechSynthesisUtterance(text);
  utterance.lang = 'fi-FI';
  const voice = finnishVoice();
  if (voice) utterance.voice = voice;
  synth.speak(utterance);
}

function tellVoice() {
  if (!speaking) return;
  if (!synth) say(tr('This browser cannot speak: the game is not spoken.'));
  else if (synth.getVoices().length > 0 && !finnishVoice()) say(tr('This browser has no Finnish voice: the game is spoken in the voice it has.'));
}

on('screen', ({ text }) => {
  screen = spokenText(text);
  if (speaking) speak(screen);
});

document.addEventListener('keydown', (e) => {
  if (!speaking || !synth || e.target === toggle) return;
  synth.cancel();
  if (k_repeat_keys.has(e.key)) speak(screen);
  else if ([...e.key].length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) speak(e.key === ' ' ? tr('space') : e.key);
}, true);

if (toggle) {
  toggle.checked = speaking;
  toggle.addEventListener('change', () => {
    speaking = toggle.checked;
    try {
      window.localStorage.setItem(k_kept, speaking ? '1' : '0');
    } catch (e) { /* kept for this visit only */ }
    if (synth && !speaking) synth.cancel();
    if (speaking) speak(screen);
    tellVoice();
  });
}
if (synth && typeof synth.addEventListener === 'function') synth.addEventListener('voiceschanged', tellVoice);

export const voiceSeen = {
  get speaking() { return speaking; },
};
