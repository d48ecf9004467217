// Keys: a byte of the console's own, extendedKey + the scan code of a two-byte key, or
// typedKey + a typed character, which the program turns into its code page. The keys that
// bring no text come by their names from the C++ key table (page_constants.js). Keys typed
// ahead of the game wait here, also for the next program.
import { on } from './events.js';
import { arrange, say } from './layout.js';
import { saveScreenshot } from './screen.js';

const { tr, filled } = window.kysymoraMessages;
const k_constants = window.kysymoraConstants;
const k_special = k_constants.keys;
// Keys the game has no use for, left to the browser: its find, reload, address bar and full
// screen.
const k_browser_keys = new Set(['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11']);
// Keys typed ahead of the game wait up to this many, as on the desktop.
const k_queue_limit = 4096;

const main = document.querySelector('main');
const textKeys = document.getElementById('keys');

const queue = { keys: [], waiter: null, waits: 0, dropped: 0, readingLine: false, taken: () => false };

// Called first with every key: true when it took the key itself.
export function beforeEachKey(taken) {
  queue.taken = taken;
}

// A word that an input method (most phone keyboards) composes: typed on the game's line as it
// grows, so that the player sees it, and put right with Backspace as it changes. Enter
// while it is composed takes it as it stands; any key but the word's own ends it there, and
// what the method commits after that is dropped, so that it never reaches the next screen.
const composing = { typed: '', over: true };

// The field shows what has been typed into the line the game reads, so that a screen reader
// reads the answer back before Enter; what the browser puts into it comes after that.
const field = { shown: '' };
const added = () => (textKeys.value.startsWith(field.shown) ? textKeys.value.slice(field.shown.length) : textKeys.value);
on('typed', ({ text }) => {
  if (!composing.over || text === field.shown) return;
  field.shown = text;
  textKeys.value = text;
});

function typeComposed(text) {
  if (composing.over) return;
  const typed = [...composing.typed];
  const next = [...text];
  let same = 0;
  while (same < typed.length && same < next.length && typed[same] === next[same]) same++;
  for (let i = same; i < typed.length; i++) take(k_special.Backspace);
  for (const ch of next.slice(same)) take(k_constants.typedKey + ch.codePointAt(0));
  composing.typed = text;
}

export function pushKey(code) {
  composing.over = true;
  take(code);
}

function take(code) {
  if (queue.taken()) return;
  if (queue.waiter) {
    const wake = queue.waiter;
    queue.waiter = null;
    wake(code);
  } else if (queue.keys.length < k_queue_limit) {
    queue.keys.push(code);
  } else if (queue.dropped++ === 0) {
    say(filled(tr('More than %d keys waited for the game: the ones after them were dropped.'), k_queue_limit));
  }
}

function pushText(text) {
  for (const ch of text) {
    if (ch === '\n') pushKey(k_special.Enter);
    else if (ch !== '\r') pushKey(k_constants.typedKey + ch.codePointAt(0));
  }
}

// The next key, or -1.
export const pollKey = () => (queue.keys.length > 0 ? queue.keys.shift() : -1);

// The next key, once there is one; readingLine while the program reads a line. willWait is
// called when none is there yet.
export function waitKey(readingLine, willWait) {
  queue.readingLine = readingLine;
  if (queue.keys.length > 0) return Promise.resolve(queue.keys.shift());
  willWait();
  queue.waits++;
  return new Promise((resolve) => { queue.waiter = resolve; });
}

// A program that has gone waits for no key any more.
export function forgetWaiter() {
  queue.waiter = null;
}

export const keysSeen = {
  get waiting() { return queue.waiter !== null; },
  get waits() { return queue.waits; },
  get queued() { return queue.keys.length; },
};

// The hidden field keeps the focus through taps and clicks, so that a soft keyboard can come
// and stay, and composed or pasted text reaches it.
export const focusKeys = () => textKeys.focus({ preventScroll: true });

// On a touch screen, a row of the keys that a soft keyboard lacks or hides.
// The yes and no of a question that asks (k/e) show while the screen asks it.
const k_asks_yes_or_no = /\(k\/e\)/i;
const k_soft_keys = [
  { label: 'Enter', code: k_special.Enter },
  { label: '⌫', name: tr('Backspace'), code: k_special.Backspace },
  { label: 'Esc', code: k_special.Escape },
  ...'1234567890abc'.split('').map((ch) => ({ label: ch, text: ch })),
  ...'ke'.split('').map((ch) => ({ label: ch, text: ch, when: k_asks_yes_or_no })),
];

function makeSoftKeys() {
  const row = document.getElementById('softkeys');
  for (const key of k_soft_keys) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = key.label;
    if (key.name) button.setAttribute('aria-label', key.name);
    // A tap must not take the focus from the field, or the soft keyboard goes.
    button.addEventListener('pointerdown', (e) => e.preventDefault());
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      if (key.text) pushText(key.text);
      else pushKey(key.code);
      focusKeys();
    });
    if (key.when) {
      button.hidden = true;
      on('screen', ({ text }) => {
        if (button.hidden === key.when.test(text)) {
          button.hidden = !button.hidden;
          arrange();
        }
      });
    }
    row.append(button);
  }
  const touch = window.matchMedia('(pointer: coarse)');
  const show = () => {
    row.hidden = !touch.matches;
    arrange();
  };
  touch.addEventListener('change', show);
  show();
}

// The page's keyboard, its field for text and its row of keys.
export function takeKeys() {
  document.addEventListener('keydown', (e) => {
    // Tab and Shift+Tab are the game's while it reads a line, where Tab types a blank; at
    // every other wait they move the focus through the page's buttons and links, as on any
    // page, so that the keyboard reaches them. Enter and Space work the button or link that
    // has the focus.
    if (e.key === 'Tab' && !queue.readingLine) return;
    if ((e.key === 'Enter' || e.key === ' ') && e.target !== textKeys && e.target.closest('a, button, input')) return;
    if (e.key === 'F12') {
      e.preventDefault();
      if (!e.repeat) saveScreenshot();
      return;
    }
    if (k_browser_keys.has(e.key)) return;
    // Enter while a word is composed: the word as it stands on the line, then Enter.
    if (e.isComposing && e.key === 'Enter' && !composing.over) {
      e.preventDefault();
      pushKey(k_special.Enter);
      return;
    }
    // Composed characters (dead keys, input methods) arrive as text input instead.
    if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if ((e.ctrlKey || e.metaKey) && !altGraph) return;  // the browser's own shortcuts
    if (e.altKey && !altGraph) return;  // the browser's too: Alt+Left goes back
    if (e.key === 'Tab' && e.shiftKey) {
      e.preventDefault();
      pushKey(k_constants.shiftTab);
      return;
    }
    if (Object.prototype.hasOwnProperty.call(k_special, e.key)) {
      e.preventDefault();
      pushKey(k_special[e.key]);
      return;
    }
    if ([...e.key].length === 1) {
      e.preventDefault();
      pushText(e.key);
    }
  });
  // Text that comes without a key of its own: a soft keyboard, an input method, a composed
  // letter, a paste.
  textKeys.addEventListener('input', (e) => {
    // What an input method composes comes by the composition's own events.
    if (e.isComposing || e.inputType === 'insertCompositionText') return;
    if (e.inputType === 'insertLineBreak') pushKey(k_special.Enter);
    else if (e.inputType === 'deleteContentBackward') pushKey(k_special.Backspace);
    else pushText(e.data || added());
    textKeys.value = field.shown;
  });
  textKeys.addEventListener('compositionstart', () => {
    Object.assign(composing, { typed: '', over: false });
  });
  textKeys.addEventListener('compositionupdate', (e) => typeComposed(e.data || ''));
  textKeys.addEventListener('compositionend', (e) => {
    typeComposed(e.data || '');
    composing.over = true;
    textKeys.value = field.shown;
  });

  document.addEventListener('mousedown', (e) => {
    if (!e.target.closest('button, input, a')) e.preventDefault();
  });
  main.addEventListener('pointerdown', (e) => {
    focusKeys();
    // A tap on the picture where the game waits for any key ("Näpäytä nappia..") goes on as a
    // key does; at a menu, a blank is a key the game passes over.
    if (e.pointerType === 'touch' && e.isPrimary && queue.waiter && !queue.readingLine) pushText(' ');
  });
  main.addEventListener('click', focusKeys);
  window.addEventListener('focus', focusKeys);
  document.getElementById('save').addEventListener('click', () => {
    saveScreenshot();
    focusKeys();
  });
  makeSoftKeys();
}
