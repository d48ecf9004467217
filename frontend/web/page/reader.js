// What a screen reader's user needs of the page around the live region: the screen's text
// ends with the note the page leaves when the game ends; after a button or switch of the page
// has done its work the focus goes back to the field, so that Enter on a button never takes the
// place of an answer being typed; and Alt+T reaches the page's tools from the field, where Tab
// is the game's while it reads an answer.
import { on } from './events.js';
import { focusKeys } from './keys.js';

const said = document.getElementById('said');
const note = document.getElementById('note');
const tools = document.getElementById('tools');

// The end note, after the last screen's text, in the page's own language.
on('ended', () => {
  const p = document.createElement('p');
  p.lang = document.documentElement.lang;
  p.textContent = note.textContent;
  said.append(p);
});

for (const control of document.querySelectorAll('#tools button, #tools input, #fixes button')) {
  control.addEventListener(control.tagName === 'INPUT' && control.type === 'checkbox' ? 'change' : 'click', () => {
    // After the action's own handlers: a button that opens something keeps it open.
    setTimeout(focusKeys, 0);
  });
}

document.addEventListener('keydown', (e) => {
  if (!e.altKey || e.ctrlKey || e.metaKey || e.key.toLowerCase() !== 't') return;
  const first = tools.querySelector('button:not([hidden]), input:not([hidden])');
  if (!first) return;
  e.preventDefault();
  first.focus();
}, true);
