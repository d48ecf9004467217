// The page around the game: what outlives the programs that replace each other in it, as
// the front-end process does on the desktop. It shows their frames on the canvas, collects the
// keys (typed ahead ones wait here for the next program), sounds the speaker and the WAV
// files through Web Audio, and starts each program as a module of its own, with fresh state.
'use strict';

(() => {
  // The shipped files of the game directory (shipped.js, written by the build from its table
  // of them): the program files and the modules that are those programs, and the data files.
  // A settings file is the player's once it is there (keep).
  const k_programs = window.kysymoraShipped.programs;
  const k_shipped = window.kysymoraShipped.files;
  // What the page shares with the C++ (page_constants.js, written by the build from it): the
  // blink of the text mode and of the cursor, the speaker's sound as on the desktop, the
  // melody's slack and the keys.
  const k_constants = window.kysymoraConstants;
  const k_width = 640;
  const k_height = 350;
  const k_blink_half_period_ms = k_constants.blinkHalfPeriodMs;
  const k_speaker_level = k_constants.speakerLevel;
  const k_speaker_cutoff_hz = k_constants.speakerCutoffHz;
  const k_ramp_s = k_constants.speakerRampMs / 1000;
  // How far a tone is scheduled ahead of the audio clock, and how late after the end of the
  // note before it a tone starts a new melody.
  const k_audio_lead_s = 0.02;
  const k_melody_slack_s = k_constants.melodySlackMs / 1000;
  const k_queue_limit = 256;

  const canvas = document.getElementById('screen');
  const picture = canvas.getContext('2d', { alpha: false });
  const note = document.getElementById('note');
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
    blinkVisible: true,
    blinkTimer: null,
    program: null,
    ended: false,
    firstWait: null,
    storageNotes: [],
    said: [],
    readingLine: false,
  };

  // Notes on the page: storage that fails, a program that cannot be loaded, the game's end.
  function say(text) {
    note.textContent = text;
    note.hidden = text === '';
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

  function draw(rgba) {
    picture.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), k_width, k_height), 0, 0);
  }

  function present(shown, hidden) {
    state.shown = shown;
    state.hidden = hidden;
    state.frames++;
    if (state.blinkTimer !== null && hidden === null) {
      clearInterval(state.blinkTimer);
      state.blinkTimer = null;
    }
    if (hidden !== null && state.blinkTimer === null) {
      state.blinkTimer = setInterval(() => {
        state.blinkVisible = !state.blinkVisible;
        draw(state.blinkVisible ? state.shown : state.hidden);
      }, k_blink_half_period_ms);
    }
    if (hidden === null) state.blinkVisible = true;
    draw(state.blinkVisible || hidden === null ? shown : hidden);
  }

  function saveScreenshot() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const name = `kysymora-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
    canvas.toBlob((blob) => {
      if (!blob) {
        say('Kuvaa ei saatu tallennettua: selain ei antanut ruudusta PNG-kuvaa.');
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

  function pushKey(code) {
    startAudio();
    if (state.ended) {
      // After the game has ended, a key starts it again.
      state.ended = false;
      say('');
      start('kysf30');
      return;
    }
    if (state.waiter) {
      const wake = state.waiter;
      state.waiter = null;
      wake(code);
    } else if (state.keys.length < k_queue_limit) {
      state.keys.push(code);
    }
  }

  function pushText(text) {
    for (const ch of text) pushKey(k_constants.typedKey + ch.codePointAt(0));
  }

  document.addEventListener('keydown', (e) => {
    // Tab and Shift+Tab are the game's while it reads a line, where Tab types a blank; at
    // every other wait they move the focus through the page's buttons and links, as on any
    // page, so that the keyboard reaches them. Enter and Space work the button or link that
    // has the focus.
    if (e.key === 'Tab' && !state.readingLine) return;
    if ((e.key === 'Enter' || e.key === ' ') && e.target !== textKeys && e.target.closest('a, button')) return;
    if (e.key === 'F12') {
      e.preventDefault();
      if (!e.repeat) saveScreenshot();
      return;
    }
    // Composed characters (dead keys, input methods) arrive as text input instead.
    if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if ((e.ctrlKey || e.metaKey) && !altGraph) return;  // the browser's own shortcuts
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
    if ([...e.key].length === 1 && (!e.altKey || altGraph)) {
      e.preventDefault();
      pushText(e.key);
    }
  });
  // Text that comes without a key of its own: an input method, a composed letter.
  textKeys.addEventListener('input', (e) => {
    // What an input method composes comes once, at the composition's end.
    if (e.isComposing || e.inputType === 'insertCompositionText') return;
    if (e.data) pushText(e.data);
    textKeys.value = '';
  });
  textKeys.addEventListener('compositionend', (e) => {
    if (e.data) pushText(e.data);
    textKeys.value = '';
  });
  const focusKeys = () => textKeys.focus({ preventScroll: true });
  canvas.addEventListener('pointerdown', focusKeys);
  window.addEventListener('focus', focusKeys);
  document.getElementById('save').addEventListener('click', () => {
    saveScreenshot();
    focusKeys();
  });

  // Sound. Browsers let a page sound only after a gesture: until the first key, tones and
  // WAV files are skipped while the program keeps their time.

  const audio = { context: null, output: null, cursor: 0 };

  function startAudio() {
    try {
      if (!audio.context) {
        audio.context = new AudioContext();
        const lowPass = audio.context.createBiquadFilter();
        lowPass.type = 'lowpass';
        lowPass.frequency.value = k_speaker_cutoff_hz;
        lowPass.Q.value = Math.SQRT1_2;
        lowPass.connect(audio.context.destination);
        audio.output = lowPass;
      }
      if (audio.context.state === 'suspended') audio.context.resume();
    } catch (e) {
      audio.context = null;  // no audio in this browser: the game plays silent
    }
  }

  const sounding = () => audio.context !== null && audio.context.state === 'running';

  // The start time of a sound of the given length on the audio clock, behind the melody
  // under way.
  function schedule(seconds) {
    const now = audio.context.currentTime;
    if (audio.cursor + k_melody_slack_s < now) audio.cursor = now + k_audio_lead_s;
    const start = audio.cursor;
    audio.cursor += seconds;
    return start;
  }

  function tone(freqHz, soundMs, silenceMs) {
    if (!sounding()) return;
    const start = schedule((soundMs + silenceMs) / 1000);
    if (freqHz <= 0 || soundMs <= 0) return;
    const c = audio.context;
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
    if (sounding()) {
      const source = audio.context.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.context.destination);
      const start = schedule(buffer.duration);
      source.start(start);
      seconds = start + buffer.duration - audio.context.currentTime;
    }
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, seconds * 1000)));
    return 0;
  }

  // Programs.

  const factories = {};

  function loadModule(name) {
    if (!factories[name]) {
      factories[name] = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = `${name}.js`;
        script.onload = () => resolve(window[`kysymora_${name}`]);
        script.onerror = () => reject(new Error(`${name}.js could not be loaded`));
        document.head.append(script);
      });
    }
    return factories[name];
  }

  let shippedFiles = null;

  async function fetchShipped() {
    const files = await Promise.all(k_shipped.map(async (file) => {
      const response = await fetch(encodeURIComponent(file.name));
      if (!response.ok) throw new Error(`${file.name}: ${response.status}`);
      return { name: file.name, keep: file.keep, bytes: new Uint8Array(await response.arrayBuffer()) };
    }));
    // The program files themselves only need to be there; the page knows their modules.
    for (const [file, name] of Object.entries(k_programs)) {
      files.push({ name: file, keep: false, bytes: new TextEncoder().encode(`${name}\n`) });
    }
    return files;
  }

  const page = {
    pollKey: () => (state.keys.length > 0 ? state.keys.shift() : -1),
    waitKey: (readingLine) => {
      state.readingLine = readingLine;
      if (state.keys.length > 0) return Promise.resolve(state.keys.shift());
      if (state.firstWait === null) state.firstWait = performance.now();
      state.waits++;
      return new Promise((resolve) => { state.waiter = resolve; });
    },
    present,
    say: sayScreen,
    tone,
    playWav,
    event: (line) => { state.events.push(line); },
    ended: () => {
      state.ended = true;
      state.waiter = null;
      say('Peli päättyi. Paina jotakin näppäintä, niin se alkaa alusta.');
    },
    startProgram: (file) => {
      const name = k_programs[file.toLowerCase()];
      if (!name) return false;
      // Once the program has left: it suspends itself for good as soon as this returns.
      setTimeout(() => start(name), 0);
      return true;
    },
    storageFailed: (what, error) => {
      state.storageNotes.push(`${what}: ${error}`);
      say(what === 'load'
        ? 'Selain ei anna tallentaa: asetukset pysyvät vain, kunnes sivu suljetaan.'
        : 'Asetusta ei saatu tallennettua selaimen muistiin: se pysyy vain, kunnes sivu suljetaan.');
    },
    get shippedFiles() { return shippedFiles; },
  };

  async function start(name) {
    state.program = name;
    state.waiter = null;
    try {
      const factory = await loadModule(name);
      await factory({
        kyPage: page,
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        onAbort: (what) => say(`Ohjelma ${name} pysähtyi virheeseen: ${what}`),
      });
    } catch (e) {
      say(`Ohjelmaa ${name} ei saatu käyntiin: ${e.message || e}`);
    }
  }

  // What tests and measurements look at.
  window.kysymora = {
    get waiting() { return state.waiter !== null; },
    get waits() { return state.waits; },
    get frames() { return state.frames; },
    get events() { return state.events.slice(); },
    get blinkVisible() { return state.blinkVisible; },
    get program() { return state.program; },
    get firstWait() { return state.firstWait; },
    get storageNotes() { return state.storageNotes.slice(); },
    get queued() { return state.keys.length; },
    get said() { return state.said.slice(); },
  };

  focusKeys();
  loadModule('kysf30').catch(() => {});
  fetchShipped().then((files) => {
    shippedFiles = files;
    start('kysf30');
  }, (e) => say(`Pelin tiedostoja ei saatu ladattua: ${e.message}`));
})();
