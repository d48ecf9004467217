// The page around the game: what outlives the programs that replace each other in it, as
// the front-end process does on the desktop. It shows their frames on the canvas, collects the
// keys (typed ahead ones wait here for the next program), sounds the speaker and the WAV
// files through Web Audio, keeps the player's settings file, and starts each program as a
// module of its own, with fresh state.
'use strict';

(() => {
  // Opened from a file, the page could fetch none of its programs.
  if (window.location.protocol === 'file:') {
    const line = document.getElementById('note');
    line.textContent = window.kysymoraMessages.tr('This page needs a web server: start one with sh tools/build.sh ' +
      'serve and open the address it gives.');
    line.hidden = false;
    return;
  }

  // The shipped files of the game directory (shipped.js, written by the build from its table
  // of them): the program files and the modules that are those programs, and the data files.
  // A settings file is the player's once it is there (keep).
  const k_programs = window.kysymoraShipped.programs;
  const k_shipped = window.kysymoraShipped.files;
  // What the build knows of the site (site.js): its version and the sounds' lengths.
  const k_site = window.kysymoraSite || { version: '', sounds: {} };
  // What the page shares with the C++ (page_constants.js, written by the build from it): the
  // blink of the text mode and of the cursor, the speaker's sound as on the desktop, the
  // melody's slack and the keys.
  const k_constants = window.kysymoraConstants;
  // The page's texts in the reader's language (messages.js).
  const { tr, filled } = window.kysymoraMessages;
  const k_blink_half_period_ms = k_constants.blinkHalfPeriodMs;
  const k_speaker_level = k_constants.speakerLevel;
  const k_speaker_cutoff_hz = k_constants.speakerCutoffHz;
  const k_ramp_s = k_constants.speakerRampMs / 1000;
  // How far a tone is scheduled ahead of the audio clock, and how late after the end of the
  // note before it a tone starts a new melody.
  const k_audio_lead_s = 0.02;
  const k_melody_slack_s = k_constants.melodySlackMs / 1000;
  // Keys typed ahead of the game wait up to this many, as on the desktop.
  const k_queue_limit = 4096;
  // The audio output is closed this long after the last sound has ended: an open
  // AudioContext keeps the browser's audio thread busy even in silence.
  const k_audio_idle_ms = 1000;

  const canvas = document.getElementById('screen');
  const pictureBox = document.getElementById('picture');
  const main = document.querySelector('main');
  const note = document.getElementById('note');
  const progress = document.getElementById('progress');
  const faults = document.getElementById('faults');
  const textKeys = document.getElementById('keys');
  const said = document.getElementById('said');

  const state = {
    keys: [],
    waiter: null,
    waits: 0,
    frames: 0,
    events: [],
    shown: null,
    hidden: null,
    program: null,
    module: null,
    ended: false,
    fatal: false,
    generation: 0,
    errors: '',
    firstWait: null,
    storageNotes: [],
    dropped: 0,
    said: [],
    readingLine: false,
  };

  // Notes on the page: storage that fails, a program that cannot be loaded, the game's end.
  function say(text) {
    note.textContent = text;
    note.hidden = text === '';
    arrange();
  }

  // The buttons that put things right after a failure: each shown only when it can help.
  function offer(id, shown) {
    document.getElementById(id).hidden = !shown;
    arrange();
  }
  // What the screen says, as the plain front end writes it: each text replaces the one
  // before in the live region, one paragraph a line, for a screen reader to speak.
  function sayScreen(text) {
    state.said.push(text);
    said.replaceChildren(...text.split('\n').map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    }));
  }

  // Screen.

  // Layout: the header above the picture or beside it, whichever leaves the larger 4:3
  // picture; the page's height follows the visible part of the window, so that the picture
  // stays above a soft keyboard.

  function arrange() {
    const view = window.visualViewport;
    if (view) {
      document.documentElement.style.setProperty('--page-height', `${view.height}px`);
      document.documentElement.style.setProperty('--page-top', `${view.offsetTop}px`);
    }
    let best = null;
    for (const mode of ['top', 'side']) {
      document.body.className = mode;
      const size = Math.min(main.clientWidth, main.clientHeight * 4 / 3);
      if (best === null || size > best.size + 0.5) best = { mode, size };
    }
    document.body.className = best.mode;
    resizePicture();
  }

  // Screen: the picture (picture.js), in a worker of its own where the browser lets a canvas
  // be drawn from one, on this thread elsewhere. Its blink runs on the clock from the page's
  // start, as the window's does from its own.

  const k_picture = window.kysymoraPicture;
  const picture = (() => {
    if (typeof canvas.transferControlToOffscreen === 'function' && typeof Worker === 'function') {
      try {
        const worker = new Worker('picture.js');
        const offscreen = canvas.transferControlToOffscreen();
        worker.postMessage({ canvas: offscreen, pageMs: performance.now(), halfPeriodMs: k_blink_half_period_ms }, [offscreen]);
        const asked = new Map();
        let asks = 0;
        worker.onmessage = (e) => {
          asked.get(e.data.id)(e.data.counts);
          asked.delete(e.data.id);
        };
        return {
          show: (shown, hidden) => worker.postMessage({ shown, hidden }),
          resize: (width, height) => worker.postMessage({ size: [width, height] }),
          counts: () => new Promise((resolve) => {
            const id = ++asks;
            asked.set(id, resolve);
            worker.postMessage({ counts: true, id });
          }),
        };
      } catch (e) {
        console.warn(`picture worker: ${e}`);
      }
    }
    const own = k_picture.makePicture(canvas, () => performance.now(), k_blink_half_period_ms);
    return { ...own, counts: async () => own.counts() };
  })();

  let pictureSize = [0, 0];
  function resizePicture() {
    const box = pictureBox.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const size = [Math.max(1, Math.round(box.width * ratio)), Math.max(1, Math.round(box.height * ratio))];
    if (size[0] === pictureSize[0] && size[1] === pictureSize[1]) return;
    pictureSize = size;
    picture.resize(size[0], size[1]);
  }

  function blinkVisible() {
    return k_picture.blinkVisibleAt(performance.now(), k_blink_half_period_ms);
  }

  function present(shown, hidden) {
    state.shown = shown;
    state.hidden = hidden;
    state.frames++;
    picture.show(shown, hidden);
  }

  // The picture as the player sees it, in 4:3, at least 640x480, and always in the look with
  // the blinking text and the cursor shown.
  function saveScreenshot() {
    if (state.shown === null) return;
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const name = `kysymora-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
    const shot = document.createElement('canvas');
    shot.width = Math.max(640, Math.round(pictureSize[0] / 4) * 4);
    shot.height = shot.width * 3 / 4;
    k_picture.scaleInto(shot.getContext('2d', { alpha: false }), state.shown, shot.width, shot.height);
    shot.toBlob((blob) => {
      if (!blob) {
        say(tr('The picture could not be saved: the browser gave no PNG picture of the screen.'));
        return;
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // Keys: a byte of the console's own, extendedKey + the scan code of a two-byte key, or
  // typedKey + a typed character, which the program turns into its code page. The keys that
  // bring no text come by their names from the C++ key table.

  const k_special = k_constants.keys;
  // Keys the game has no use for, left to the browser: its find, reload, address bar and
  // full screen.
  const k_browser_keys = new Set(['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11']);

  function pushKey(code) {
    startAudio();
    if (state.ended) {
      // After the game has ended, a key starts it again.
      restart();
      return;
    }
    if (state.waiter) {
      const wake = state.waiter;
      state.waiter = null;
      wake(code);
    } else if (state.keys.length < k_queue_limit) {
      state.keys.push(code);
    } else if (state.dropped++ === 0) {
      say(filled(tr('More than %d keys waited for the game: the ones after them were dropped.'), k_queue_limit));
    }
  }

  function pushText(text) {
    for (const ch of text) {
      if (ch === '\n') pushKey(k_special.Enter);
      else if (ch !== '\r') pushKey(k_constants.typedKey + ch.codePointAt(0));
    }
  }

  document.addEventListener('keydown', (e) => {
    // Tab and Shift+Tab are the game's while it reads a line, where Tab types a blank; at
    // every other wait they move the focus through the page's buttons and links, as on any
    // page, so that the keyboard reaches them. Enter and Space work the button or link that
    // has the focus.
    if (e.key === 'Tab' && !state.readingLine) return;
    if ((e.key === 'Enter' || e.key === ' ') && e.target !== textKeys && e.target.closest('a, button, input')) return;
    if (e.key === 'F12') {
      e.preventDefault();
      if (!e.repeat) saveScreenshot();
      return;
    }
    if (k_browser_keys.has(e.key)) return;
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
    // What an input method composes comes once, at the composition's end.
    if (e.isComposing || e.inputType === 'insertCompositionText') return;
    if (e.inputType === 'insertLineBreak') pushKey(k_special.Enter);
    else if (e.inputType === 'deleteContentBackward') pushKey(k_special.Backspace);
    else pushText(e.data || textKeys.value);
    textKeys.value = '';
  });
  textKeys.addEventListener('compositionend', (e) => {
    if (e.data) pushText(e.data);
    textKeys.value = '';
  });

  // The hidden field keeps the focus through taps and clicks, so that a soft keyboard can come
  // and stay, and composed or pasted text reaches it.
  const focusKeys = () => textKeys.focus({ preventScroll: true });
  document.addEventListener('mousedown', (e) => {
    if (!e.target.closest('button, input, a')) e.preventDefault();
  });
  main.addEventListener('pointerdown', focusKeys);
  main.addEventListener('click', focusKeys);
  window.addEventListener('focus', focusKeys);
  document.getElementById('save').addEventListener('click', () => {
    saveScreenshot();
    focusKeys();
  });
  document.getElementById('reload').addEventListener('click', () => window.location.reload());

  // On a touch screen, a row of the keys that a soft keyboard lacks or hides.
  const k_soft_keys = [
    { label: 'Enter', code: k_special.Enter },
    { label: '⌫', name: tr('Backspace'), code: k_special.Backspace },
    { label: 'Esc', code: k_special.Escape },
    ...'1234567890abc'.split('').map((ch) => ({ label: ch, text: ch })),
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

  // Sound. Browsers let a page sound only after a gesture: until the first key, tones and
  // WAV files are skipped while the program keeps their time.

  const audio = { allowed: false, context: null, output: null, cursor: 0, idleTimer: null };

  function startAudio() {
    if (audio.allowed) return;
    audio.allowed = true;
    output();
  }

  // Even a suspended AudioContext keeps the browser's audio service awake: once nothing has
  // sounded for a while, the context is closed, and the next sound opens a new one, which the
  // page may, the player having pressed a key.
  function closeAudioLater() {
    clearTimeout(audio.idleTimer);
    const c = audio.context;
    const left_ms = Math.max(0, audio.cursor - c.currentTime) * 1000 + k_audio_idle_ms;
    audio.idleTimer = setTimeout(() => {
      if (c !== audio.context) return;
      if (c.currentTime < audio.cursor) {
        closeAudioLater();
        return;
      }
      audio.context = null;
      audio.cursor = 0;
      c.close();
    }, left_ms);
  }

  // The output, opened if need be; null before the first gesture and in a browser without
  // audio, where the game plays silent.
  function output() {
    if (!audio.allowed) return null;
    if (audio.context === null) {
      try {
        audio.context = new AudioContext();
        const lowPass = audio.context.createBiquadFilter();
        lowPass.type = 'lowpass';
        lowPass.frequency.value = k_speaker_cutoff_hz;
        lowPass.Q.value = Math.SQRT1_2;
        lowPass.connect(audio.context.destination);
        audio.output = lowPass;
        audio.cursor = 0;
      } catch (e) {
        audio.context = null;
        return null;
      }
    }
    if (audio.context.state === 'suspended') audio.context.resume();
    closeAudioLater();
    return audio.context;
  }

  // The start time of a sound of the given length on the audio clock, behind the melody
  // under way.
  function schedule(seconds) {
    const now = audio.context.currentTime;
    if (audio.cursor + k_melody_slack_s < now) audio.cursor = now + k_audio_lead_s;
    const start = audio.cursor;
    audio.cursor += seconds;
    closeAudioLater();
    return start;
  }

  function tone(freqHz, soundMs, silenceMs) {
    const c = output();
    if (c === null) return;
    const start = schedule((soundMs + silenceMs) / 1000);
    if (freqHz <= 0 || soundMs <= 0) return;
    const end = start + soundMs / 1000;
    const osc = c.createOscillator();
    osc.type = 'square';
    osc.frequency.value = freqHz;
    const gain = c.createGain();
    const ramp = Math.min(k_ramp_s, (end - start) / 2);
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(k_speaker_level, start + ramp);
    gain.gain.setValueAtTime(k_speaker_level, end - ramp);
    gain.gain.linearRampToValueAtTime(0, end);
    osc.connect(gain).connect(audio.output);
    osc.start(start);
    osc.stop(end);
  }

  let decoder = null;

  // Plays a WAV file and resolves when it has sounded: 0, or -1 when it is no sound file.
  async function playWav(bytes) {
    let buffer;
    try {
      decoder = decoder || new OfflineAudioContext(1, 1, 44100);
      buffer = await decoder.decodeAudioData(bytes.buffer);
    } catch (e) {
      return -1;
    }
    let seconds = buffer.duration;
    const c = output();
    if (c !== null) {
      const player = c.createBufferSource();
      player.buffer = buffer;
      player.connect(c.destination);
      const start = schedule(buffer.duration);
      player.start(start);
      seconds = start + buffer.duration - c.currentTime;
    }
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, seconds * 1000)));
    return 0;
  }

  // A silent WAV file of the given length: what the program plays in place of a sound that
  // could not be fetched, so that the game keeps its time, as on a desktop without sound.
  function silentWav(lengthMs) {
    const rate = 8000;
    const samples = Math.max(1, Math.round(rate * lengthMs / 1000));
    const bytes = new Uint8Array(44 + samples);
    const view = new DataView(bytes.buffer);
    const text = (at, s) => [...s].forEach((ch, i) => view.setUint8(at + i, ch.charCodeAt(0)));
    text(0, 'RIFF');
    view.setUint32(4, 36 + samples, true);
    text(8, 'WAVEfmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true);  // PCM
    view.setUint16(22, 1, true);  // mono
    view.setUint32(24, rate, true);
    view.setUint32(28, rate, true);  // bytes a second
    view.setUint16(32, 1, true);
    view.setUint16(34, 8, true);
    text(36, 'data');
    view.setUint32(40, samples, true);
    bytes.fill(128, 44);  // the middle of unsigned 8-bit samples
    return bytes;
  }

  // Storage. The page keeps the player's files (the settings file) for the whole visit, and
  // in IndexedDB, when the browser allows, for the next one; the program modules get them at
  // their start and hand back what they saved. A save in another tab reaches this one at once.

  const k_kept = k_shipped.filter((f) => f.keep).map((f) => f.name);
  const store = { db: null, files: new Map(), channel: null, tookOld: false };

  function storageFailed(what, error) {
    state.storageNotes.push(`${what}: ${error}`);
    say(what === 'load'
      ? tr('The browser does not let the page store anything: the settings stay only until the page is closed.')
      : tr('The setting could not be stored in the browser: it stays only until the page is closed.'));
  }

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
  async function readStored() {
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
  async function saveFile(name, bytes) {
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
      if (state.module && state.module.kyReplaceFile) state.module.kyReplaceFile(name, bytes);
    };
  }

  // Files fetched from the site. The settings file comes before the first program; the
  // sounds after the main menu shows.

  const shippedBytes = new Map();
  const k_sounds = k_shipped.filter((f) => /\.wav$/i.test(f.name)).map((f) => f.name);

  async function fetchBytes(name, onProgress) {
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

  async function fetchSounds() {
    await Promise.all(k_sounds.map(async (name) => {
      let bytes;
      try {
        bytes = await fetchBytes(name);
      } catch (e) {
        bytes = silentWav(k_site.sounds[name] || 0);
      }
      shippedBytes.set(name, bytes);
      if (state.module && state.module.kyReplaceFile) state.module.kyReplaceFile(name, bytes);
    }));
  }

  // The files of the game directory a program starts with.
  function gameFiles() {
    const files = [];
    for (const file of k_shipped) {
      const bytes = (file.keep && store.files.get(file.name)) || shippedBytes.get(file.name);
      if (bytes) files.push({ name: file.name, bytes });
    }
    // The program files themselves only need to be there; the page knows their modules.
    for (const [file, name] of Object.entries(k_programs)) {
      files.push({ name: file, bytes: new TextEncoder().encode(`${name}\n`) });
    }
    return files;
  }

  // A teacher's packs: NAME.toml from packs/ beside the page or any address the browser may
  // fetch, as the page's address names them (?pack=NAME, several may be given), and files the
  // player opens or drops on the page, which stay for the visit. The main program reads and
  // checks them at its start with the desktop's reader; a pack with faults is not played, and
  // the page lists the faults as the desktop's checker does.
  //
  // The address's packs are one set, and each opening of files another, later one. Two packs
  // of one set for one topic are refused with both named, as the desktop's launcher refuses
  // them; a file the player opens takes its topic's place from the address's pack (or from a
  // file opened before) for the visit: the player chose it now, and has no other way to play
  // it than to change an address someone else made. The programs place the packs by the
  // desktop's rule (pack/pack.hpp's place_packs): the page knows only the sets.

  const packs = [];
  let packSet = 0;
  // The packs as the main program read, checked and placed them, in a plain form: what the
  // two-player programs read in place of the TOML, as they carry no TOML reader.
  let checkedPacks = [];
  const packsFor = (program) => (program === 'kysf30' ? packs : checkedPacks);

  function addPack(file, bytes, set) {
    // The programs take the packs one a line, a tab between set and path.
    const path = `/packs/${file.replace(/[/\\\t\n\r]/g, '_')}`;
    const known = packs.find((p) => p.path === path);
    if (known) Object.assign(known, { bytes, set });
    else packs.push({ path, bytes, set });
  }

  // What the address's packs fetched is kept in the browser's cache, so that they play on a
  // visit without a network. Each visit fetches them anew, past the browser's HTTP cache too,
  // so that a teacher's edit shows at the next reload; the kept copy plays only when the
  // server cannot be reached, and goes when the server says the pack is no longer there. A
  // pack of another origin is kept as well: the page can only play one that the browser let
  // it read, and such a response can be kept like the page's own. The service worker leaves
  // this cache to the page (service_worker.js).
  const k_pack_cache = 'kysymora-packs';

  async function fetchPack(at) {
    const kept = window.caches ? await caches.open(k_pack_cache).catch(() => null) : null;
    try {
      const response = await fetch(at, { cache: 'no-cache' });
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

  async function fetchPacks() {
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

  async function openPacks(files) {
    const set = ++packSet;
    for (const file of files) addPack(file.name, new Uint8Array(await file.arrayBuffer()), set);
    restart();
    focusKeys();
  }

  const packInput = document.getElementById('pack-file');
  document.getElementById('open-pack').addEventListener('click', () => packInput.click());
  packInput.addEventListener('change', () => {
    if (packInput.files.length > 0) openPacks([...packInput.files]);
    packInput.value = '';
  });
  document.addEventListener('dragover', (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
  });
  document.addEventListener('drop', (e) => {
    if (!e.dataTransfer || e.dataTransfer.files.length === 0) return;
    e.preventDefault();
    openPacks([...e.dataTransfer.files]);
  });

  // What the program writes on its standard error since it started: a pack's faults.
  function showFaults(text) {
    faults.textContent = text;
    faults.hidden = text === '';
    arrange();
  }

  // Programs. A module's script and its WebAssembly are fetched by the page, the latter with
  // a progress bar; a program that cannot be fetched leaves one line and a reload button.

  const scripts = {};
  const binaries = {};
  const loading = new Map();

  function showProgress() {
    let got = 0;
    let total = 0;
    for (const [, p] of loading) {
      got += p.got;
      total += p.total;
    }
    progress.hidden = loading.size === 0;
    if (total > 0) progress.value = got / total;
    else progress.removeAttribute('value');
  }

  function loadScript(name) {
    if (!scripts[name]) {
      scripts[name] = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = `${name}.js`;
        script.onload = () => resolve(window[`kysymora_${name}`]);
        script.onerror = () => {
          delete scripts[name];
          reject(new Error(`${name}.js`));
        };
        document.head.append(script);
      });
    }
    return scripts[name];
  }

  function loadBinary(name) {
    if (!binaries[name]) {
      const entry = { got: 0, total: 0 };
      loading.set(name, entry);
      showProgress();
      binaries[name] = fetchBytes(`${name}.wasm`, (got, total) => {
        entry.got = got;
        entry.total = total;
        showProgress();
      }).finally(() => {
        loading.delete(name);
        showProgress();
      });
      binaries[name].catch(() => { delete binaries[name]; });
    }
    return binaries[name];
  }

  function loadFailed(name, error) {
    console.warn(`${name}: ${error && error.message ? error.message : error}`);
    say(tr('The game could not be loaded: the connection to the server broke or a file is missing.'));
    offer('reload', true);
  }

  const page = {
    pollKey: () => (state.keys.length > 0 ? state.keys.shift() : -1),
    waitKey: (readingLine) => {
      state.readingLine = readingLine;
      if (state.keys.length > 0) return Promise.resolve(state.keys.shift());
      if (state.firstWait === null) {
        state.firstWait = performance.now();
        afterMenu();
      }
      state.waits++;
      return new Promise((resolve) => { state.waiter = resolve; });
    },
    present,
    say: sayScreen,
    tone,
    playWav,
    event: (line) => {
      state.events.push(line);
      if (line.startsWith('fatal ')) state.fatal = true;
      if (line === 'fatal Bad question pack') showFaults(state.errors);
    },
    ended: () => {
      state.ended = true;
      state.waiter = null;
      say(tr('The game has ended. Press any key and it starts again.'));
      // A fatal error that a changed settings file may have caused: one button puts back
      // the shipped file.
      if (state.fatal && k_kept.some((name) => store.files.has(name))) offer('reset', true);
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
    packFiles: () => packsFor(state.program).slice(),
    packPaths: () => packsFor(state.program).map((p) => `${p.set}\t${p.path}`),
    checkedPacks: (list) => { checkedPacks = list; },
    checkedPack: (path, bytes) => { checkedPacks.push({ path, bytes, set: 0 }); },
  };

  // The page as one module sees it. A module the page has dropped (the player restarted the
  // game with a pack) may still wake from a timer: it gets no keys and shows nothing.
  function pageFor(generation) {
    const never = () => new Promise(() => {});
    const dropped = { pollKey: () => -1, waitKey: never, playWav: never, saveFile: never, startProgram: () => true };
    const own = {};
    for (const [key, value] of Object.entries(page)) {
      own[key] = (...args) => (generation === state.generation ? value(...args) : (dropped[key] || (() => undefined))(...args));
    }
    return own;
  }

  function restart() {
    state.ended = false;
    state.fatal = false;
    say('');
    showFaults('');
    offer('reset', false);
    start('kysf30');
  }

  document.getElementById('reset').addEventListener('click', async () => {
    for (const name of k_kept) await saveFile(name, shippedBytes.get(name));
    restart();
    focusKeys();
  });

  async function start(name) {
    const generation = ++state.generation;
    state.program = name;
    state.waiter = null;
    state.module = null;
    state.errors = '';
    let factory;
    let binary;
    try {
      [factory, binary] = await Promise.all([loadScript(name), loadBinary(name), readStored()]);
    } catch (e) {
      loadFailed(name, e);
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
        WebAssembly.instantiate(binary, imports).then((r) => receive(r.instance, r.module), (e) => loadFailed(name, e));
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

  // What comes once the main menu shows: the sounds, the service worker that keeps the site
  // for offline visits.
  let menuShown = false;
  function afterMenu() {
    if (menuShown) return;
    menuShown = true;
    fetchSounds();
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn(`service worker: ${e}`));
    }
  }

  // What tests and measurements look at.
  window.kysymora = {
    get waiting() { return state.waiter !== null; },
    get waits() { return state.waits; },
    get frames() { return state.frames; },
    get events() { return state.events.slice(); },
    get blinkVisible() { return blinkVisible(); },
    // How often the picture was drawn whole and how often only a blink's part.
    drawCounts: () => picture.counts(),
    get program() { return state.program; },
    get firstWait() { return state.firstWait; },
    get storageNotes() { return state.storageNotes.slice(); },
    get queued() { return state.keys.length; },
    get audioState() { return audio.context ? audio.context.state : 'closed'; },
    // The 640x350 look the player sees now, as RGBA.
    look: () => (state.hidden === null || blinkVisible() ? state.shown : state.hidden),
    get said() { return state.said.slice(); },
  };

  makeSoftKeys();
  window.addEventListener('resize', arrange);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', arrange);
    window.visualViewport.addEventListener('scroll', arrange);
  }
  arrange();
  focusKeys();
  loadScript('kysf30').catch(() => {});
  loadBinary('kysf30').catch(() => {});
  Promise.all(k_shipped.filter((f) => !k_sounds.includes(f.name)).map(async (file) => {
    shippedBytes.set(file.name, await fetchBytes(file.name));
  })).then(fetchPacks).then((missing) => {
    if (missing.length === 0) {
      start('kysf30');
    } else {
      say(filled(tr('The question pack %s was not found (packs/NAME.toml beside the page, or an address): the game ' +
        'was not started.'), missing.join(', ')));
    }
  }, (e) => loadFailed('kysf30', e));
})();
