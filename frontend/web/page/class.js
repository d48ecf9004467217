// The pupil's side of a class (kysymora --class): loaded only when the page's address names a
// class (?class=CODE), so that without a class server the page is exactly as it is without
// this module. It asks once for a name, joins the class over the server's WebSocket
// (classroom/class_protocol.hpp says every message) and sends each answer the game judged.
// An answer stays in the browser's storage until the server says it is stored, and goes
// again after a lost connection or a reload; its id, made here, lets the server store it once.
import { on } from './events.js';
import { focusKeys } from './keys.js';

const { tr, filled } = window.kysymoraMessages;

const code = (new URLSearchParams(window.location.search).get('class') || '').toUpperCase().slice(0, 16);
const k_pupil_key = 'kysymora-class-pupil';
const k_pending_key = `kysymora-class-pending-${code}`;
// The server's bounds (classroom/class_protocol.hpp), kept here so that nothing is refused.
const k_max_question = 1200;
const k_max_given = 240;
const k_max_topic = 80;

// localStorage may be refused (some private modes): the visit keeps them in memory then.
const memory = new Map();
function load(key, fallback) {
  try {
    const text = window.localStorage.getItem(key);
    return text === null ? fallback : JSON.parse(text);
  } catch (e) {
    return memory.has(key) ? memory.get(key) : fallback;
  }
}
function keep(key, value) {
  memory.set(key, value);
  try {
    window.localStorage.setItem(key, JSON.stringify(value));
  } catch (e) {
    // kept in memory for the visit
  }
}

// Random enough to tell pupils and answers apart; crypto.randomUUID needs a secure context,
// which a page from a LAN address is not.
function randomId() {
  const bytes = new Uint8Array(12);
  window.crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Cut to at most `limit` bytes of UTF-8, at a character's end.
function cut(text, limit) {
  const encoder = new TextEncoder();
  let out = String(text);
  while (encoder.encode(out).length > limit) out = out.slice(0, -1);
  return out;
}

const pupil = load(k_pupil_key, { token: randomId(), name: '' });
keep(k_pupil_key, pupil);
let pending = load(k_pending_key, []);

const state = { socket: null, joined: false, everOpen: false, retryMs: 1000, timer: 0 };

// The class's line above the picture, and the form for the name.
const header = document.querySelector('header');
const line = document.createElement('p');
line.id = 'class-line';
line.setAttribute('role', 'status');
const form = document.createElement('form');
form.id = 'class-join';
const label = document.createElement('label');
label.textContent = `${tr('Name')} `;
const field = document.createElement('input');
field.id = 'class-name';
field.maxLength = 32;
field.autocomplete = 'nickname';
field.value = pupil.name;
label.append(field);
const join = document.createElement('button');
join.type = 'submit';
join.textContent = tr('Join');
form.append(label, join);
header.append(line, form);
// What is typed into the name is the name's, not the game's keys.
field.addEventListener('keydown', (e) => e.stopPropagation());

function show() {
  const status = state.socket && state.socket.readyState === WebSocket.OPEN ? tr('connection fine') : tr('connection lost');
  if (!state.everOpen && state.socket && state.socket.readyState !== WebSocket.OPEN && state.tries > 1) {
    line.textContent = filled(tr('The class server cannot be reached at %s. Tell the teacher: this device does not ' +
      'reach the teacher\'s machine (a guest Wi-Fi may keep devices apart).'), window.location.host);
  } else {
    line.textContent = filled(tr('Class %s · %s'), code, status) +
      (pupil.name !== '' ? ` · ${pupil.name}` : '') + (pending.length > 0 ? ` · ${filled(tr('%d unsent'), pending.length)}` : '');
  }
  // Asked once: a page that lost its connection joins again by itself with the same name.
  form.hidden = pupil.name !== '';
  window.kysymoraClass = { joined: state.joined, pending: pending.length, open: status === tr('connection fine') };
}

function send(message) {
  if (state.socket && state.socket.readyState === WebSocket.OPEN) state.socket.send(JSON.stringify(message));
}

function sendJoin() {
  if (pupil.name !== '') send({ t: 'join', code, name: pupil.name, pupil: pupil.token });
}

function sendPending() {
  if (state.joined) for (const answer of pending) send({ t: 'answer', ...answer });
}

function connect() {
  state.tries = (state.tries || 0) + 1;
  const socket = new WebSocket(`ws://${window.location.host}/class`);
  state.socket = socket;
  socket.addEventListener('open', () => {
    state.everOpen = true;
    state.retryMs = 1000;
    state.joined = false;
    sendJoin();
    show();
  });
  socket.addEventListener('message', (e) => {
    let m;
    try {
      m = JSON.parse(e.data);
    } catch (error) {
      return;
    }
    if (m.t === 'joined') {
      state.joined = true;
      pupil.name = m.name;
      keep(k_pupil_key, pupil);
      sendPending();
      focusKeys();
    } else if (m.t === 'stored') {
      pending = pending.filter((a) => a.id !== m.id);
      keep(k_pending_key, pending);
    } else if (m.t === 'not_stored') {
      // The teacher's disk is full: the answer waits here and goes again a little later.
      clearTimeout(state.timer);
      state.timer = setTimeout(sendPending, 5000);
    } else if (m.t === 'refused' && m.why === 'code') {
      line.textContent = filled(tr('The class code %s is not this class\'s: ask the teacher for the address.'), code);
      return;
    } else if (m.t === 'refused' && m.why === 'name') {
      state.joined = false;
      pupil.name = '';
      field.focus();
    }
    show();
  });
  socket.addEventListener('close', () => {
    state.joined = false;
    show();
    // Again and again, a little later each time, so that a restarted server finds its pupils.
    setTimeout(connect, state.retryMs);
    state.retryMs = Math.min(state.retryMs * 2, 8000);
  });
}

form.addEventListener('submit', (e) => {
  e.preventDefault();
  const name = field.value.trim();
  if (name === '') return;
  pupil.name = name;
  keep(k_pupil_key, pupil);
  sendJoin();
  show();
});

on('answered', (a) => {
  const answer = {
    id: randomId(),
    topic: cut(a.topic, k_max_topic),
    number: a.number,
    player: a.player,
    question: cut(a.question, k_max_question),
    given: cut(a.given, k_max_given),
    right: a.right,
    ms: Math.max(0, a.ms),
  };
  pending.push(answer);
  keep(k_pending_key, pending);
  // Only the new one: those before it are on their way, or go when the page joins again.
  if (state.joined) send({ t: 'answer', ...answer });
  show();
});

if (code !== '') {
  connect();
  show();
  if (pupil.name === '') field.focus();
}
