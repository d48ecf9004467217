// The programs in the page: what outlives the programs that replace each other in it, as the
// front-end process does on the desktop. Each program starts as a module of its own, with
// fresh state, and reaches the page through one object (program_pre.js and the C++ glue call
// it); a program that has ended leaves its last screen and a note, and a key starts the main
// program again.
import { playWav, startAudio, tone } from './audio.js';
import { emit, on } from './events.js';
import { beforeEachKey, forgetWaiter, pollKey, waitKey } from './keys.js';
import { offer, say, showFaults } from './layout.js';
import { loadBinary, loadFailed, loadScript } from './loader.js';
import { handedPacks, handOnPack, handOnPacks, mainModule, packsFor, packsNamed } from './packs.js';
import { present, sayScreen } from './screen.js';
import { gameFiles, k_programs, shippedFile } from './site_files.js';
import { k_kept, readStored, saveFile, storageFailed, storedFile } from './storage.js';

const { tr, filled } = window.kysymoraMessages;

const state = {
  program: null,
  // The module that plays it: the main program's is one of two (packs.js).
  moduleName: null,
  module: null,
  ended: false,
  fatal: false,
  generation: 0,
  errors: '',
  firstWait: null,
  events: [],
  menuShown: [],
};

// Runs once the main menu first waits for a key: what the page leaves until then.
export function whenMenuShows(listener) {
  state.menuShown.push(listener);
}

// A banner's first line at an answer's feedback, as the screen says it.
const k_judged = new Map([['OIKEIN', true], ['VÄÄRIN', false]]);

const page = {
  pollKey,
  waitKey: (readingLine) => waitKey(readingLine, () => {
    // What the pack reader said of packs it let play: their warnings, listed as the desktop's
    // checker lists them.
    if (state.moduleName === 'kysf30_toml' && !state.listed && state.errors !== '') showFaults(packsNamed(state.errors));
    state.listed = true;
    if (state.firstWait !== null) return;
    state.firstWait = performance.now();
    for (const listener of state.menuShown.splice(0)) listener();
  }),
  present,
  typed: (text) => emit('typed', { text }),
  say: (text) => {
    sayScreen(text);
    const first = text.split('\n', 1)[0].trim();
    if (k_judged.has(first)) emit('judged', { right: k_judged.get(first), program: state.program });
  },
  // An answer the game judged, with its topic, question, what was given and its time.
  answered: (answer) => emit('answered', answer),
  // The main program found the settings file damaged as it started: said before a screen
  // meets it, with the button that puts back the shipped file.
  damagedSettings: () => {
    say(tr('The settings file is damaged. The button below puts back the original settings.'));
    offer('reset', true);
  },
  tone,
  playWav,
  event: (line) => {
    state.events.push(line);
    if (line.startsWith('fatal ')) state.fatal = true;
    if (line === 'fatal Bad question pack') showFaults(packsNamed(state.errors));
    emit('program', { line });
  },
  ended: () => {
    state.ended = true;
    forgetWaiter();
    say(tr('The game has ended. Press any key and it starts again.'));
    // A fatal error that a changed settings file may have caused: one button puts back the
    // shipped file.
    if (state.fatal && k_kept.some((name) => storedFile(name))) offer('reset', true);
    emit('ended');
  },
  startProgram: (file) => {
    const name = k_programs[file.toLowerCase()];
    if (!name) return false;
    // Once the program has left: it suspends itself for good as soon as this returns.
    setTimeout(() => start(name), 0);
    return true;
  },
  storageFailed,
  gameFiles,
  keptNames: () => k_kept,
  saveFile,
  packFiles: () => packsFor(state.moduleName).slice(),
  packPaths: () => packsFor(state.moduleName).map((p) => `${p.set}\t${p.path}`),
  handOnPacks,
  handOnPack,
  handedPacks,
};

// The page as one module sees it. A module the page has dropped (the player restarted the game
// with a pack) may still wake from a timer: it gets no keys and shows nothing.
function pageFor(generation) {
  const never = () => new Promise(() => {});
  const dropped = { pollKey: () => -1, waitKey: never, playWav: never, saveFile: never, startProgram: () => true };
  const own = {};
  for (const [key, value] of Object.entries(page)) {
    own[key] = (...args) => (generation === state.generation ? value(...args) : (dropped[key] || (() => undefined))(...args));
  }
  return own;
}

// A file that changed under the running program goes into its game directory.
on('file', ({ name, bytes }) => {
  if (state.module && state.module.kyReplaceFile) state.module.kyReplaceFile(name, bytes);
});

// After the game has ended, a key starts it again; any key lets the page sound.
beforeEachKey(() => {
  startAudio();
  if (!state.ended) return false;
  restart();
  return true;
});

export function restart() {
  state.ended = false;
  state.fatal = false;
  say('');
  showFaults('');
  offer('reset', false);
  start('kysf30');
}

// The shipped settings in place of the player's, and the game from its start.
export async function resetSettings() {
  for (const name of k_kept) await saveFile(name, shippedFile(name));
  restart();
}

export async function start(name) {
  const generation = ++state.generation;
  const moduleName = name === 'kysf30' ? mainModule() : name;
  state.program = name;
  state.moduleName = moduleName;
  forgetWaiter();
  state.module = null;
  state.errors = '';
  state.listed = false;
  let factory;
  let binary;
  try {
    [factory, binary] = await Promise.all([loadScript(moduleName), loadBinary(moduleName), readStored()]);
  } catch (e) {
    loadFailed(moduleName, e);
    return;
  }
  if (generation !== state.generation) return;
  const module = {
    kyPage: pageFor(generation),
    print: (text) => console.log(text),
    printErr: (text) => {
      if (generation === state.generation) state.errors += `${text}\n`;
      console.warn(text);
    },
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(binary, imports).then((r) => receive(r.instance, r.module), (e) => loadFailed(moduleName, e));
      return {};
    },
    onAbort: (what) => {
      console.warn(`${name}: ${what}`);
      say(filled(tr('The program %s stopped at a fault.'), name));
      offer('reload', true);
    },
  };
  state.module = module;
  try {
    await factory(module);
  } catch (e) {
    console.warn(`${name}: ${e}`);
  }
}

export const gameSeen = {
  get events() { return state.events.slice(); },
  get program() { return state.program; },
  get firstWait() { return state.firstWait; },
};
