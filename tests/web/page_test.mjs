// The page in headless Chromium, played the way a player plays it: keys typed into the page,
// the canvas compared pixel for pixel with the headless device's shots of the same key
// script, the settings kept across a reload, the melody's notes and the WAV files reaching
// Web Audio.
//
// node tests/web/page_test.mjs SITE_DIR LAUNCHER NODE_MODULES_DIR
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import nodeTest from 'node:test';

const [siteDir, launcher, nodeModules] = process.argv.slice(2);
const k_chromium = '/usr/bin/chromium';
let chromium;
try {
  ({ chromium } = createRequire(path.join(path.resolve(nodeModules), 'x.js'))('playwright-core'));
} catch (e) {
  console.log(`skipped: no playwright-core in ${nodeModules} (sh tools/build.sh test installs it)`);
  process.exit(77);
}
if (!fs.existsSync(k_chromium)) {
  console.log(`skipped: no ${k_chromium} (Debian: chromium)`);
  process.exit(77);
}

// The cases run a few at a time, each in a browser context of its own: most of a case's time
// is the game's own waiting (its melodies and sounds play in real time), not the processor's.
const k_cases_at_once = 3;
// KY_PAGE_CASES=REGEX runs only the cases whose names match, while working on them.
const k_only = process.env.KY_PAGE_CASES ? new RegExp(process.env.KY_PAGE_CASES) : null;
const cases = [];
const test = (name, fn) => { if (!k_only || k_only.test(name)) cases.push({ name, fn }); };

// The date both the headless device and the page see as today.
const k_date = '12-24-1996';
const k_page_clock = new Date(1996, 11, 24, 12, 0, 0);

// The special keys of a key script that these scripts use, by the browser's names for them.
const k_named_keys = {
  BS: 'Backspace', ESC: 'Escape', TAB: 'Tab', F1: 'F1', F5: 'F5', HOME: 'Home', END: 'End',
  UP: 'ArrowUp', LEFT: 'ArrowLeft', DEL: 'Delete',
};

// Keys of a key script (the headless device's format, the subset these scripts use).
function parseScript(script) {
  const items = [];
  for (let i = 0; i < script.length;) {
    if (script.startsWith('{SHOT ', i)) {
      const end = script.indexOf('}', i);
      items.push({ shot: script.slice(i + 6, end) });
      i = end + 1;
    } else if (script.startsWith('{AHEAD}', i)) {
      items.push({ ahead: true });
      i += 7;
    } else if (script[i] === '{') {
      const end = script.indexOf('}', i);
      const named = k_named_keys[script.slice(i + 1, end)];
      assert.ok(named, `no browser key for ${script.slice(i, end + 1)}`);
      items.push({ key: null, named });
      i = end + 1;
    } else {
      const ch = String.fromCodePoint(script.codePointAt(i));
      items.push({ key: ch });
      i += ch.length;
    }
  }
  return items;
}

// A headless run of the game with the script: its shots directory.
function headlessRun(script, status = 3, args = []) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kysymora-web-'));
  const keys = path.join(work, 'keys.txt');
  const shots = path.join(work, 'shots');
  fs.mkdirSync(shots);
  fs.writeFileSync(keys, script);
  // The sound card's files play on SDL's disk driver: silent, in their time, whatever audio
  // the machine has.
  const env = { ...process.env, SDL_AUDIODRIVER: 'disk', SDL_DISKAUDIOFILE: path.join(work, 'audio.raw') };
  const run = spawnSync(launcher, ['--headless', '--dir', path.join(work, 'game'), '--keys', keys, '--shots', shots,
    '--date', k_date, ...args], { encoding: 'utf8', env });
  assert.equal(run.status, status, `the headless run's end: ${run.stderr}`);
  return shots;
}

function serve(dir = siteDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', dir],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    server.on('error', reject);
    server.stdout.on('data', (data) => {
      const m = /port (\d+)/.exec(String(data));
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill() });
    });
  });
}

// Records what reaches Web Audio: every tone of the speaker and every sound file played.
function instrumentAudio() {
  window.kyAudioLog = { tones: [], sounds: [] };
  const createOscillator = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    const osc = createOscillator.call(this);
    const entry = {};
    const start = osc.start.bind(osc);
    const stop = osc.stop.bind(osc);
    osc.start = (t) => { entry.freq = osc.frequency.value; entry.start = t; window.kyAudioLog.tones.push(entry); start(t); };
    osc.stop = (t) => { entry.stop = t; stop(t); };
    return osc;
  };
  const sourceStart = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.kyAudioLog.sounds.push(this.buffer.duration);
    return sourceStart.apply(this, args);
  };
}

// A key of a Finnish keyboard that the test's keyboard does not have, as the browser sends it.
async function finnishKey(page, ch) {
  const cdp = await page.context().newCDPSession(page);
  const codes = { 'ä': 'Quote', 'ö': 'Semicolon', 'Ä': 'Quote', 'Ö': 'Semicolon' };
  const key = { key: ch, code: codes[ch], text: ch, unmodifiedText: ch };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch, code: codes[ch] });
  await cdp.detach();
}

// A browser context as the tests' players have it: the page's clock at the test's date, its
// sounds recorded, the browser's language Finnish unless a test asks for another (the page's
// own texts follow it).
// The page judges a link by how long the main program's download took; from loopback on a
// loaded machine that measures the machine, so the tests' link is fast: no timing of that
// download reaches the page, which then judges by a recent visit's (none).
function fastLink() {
  const entries = performance.getEntriesByName.bind(performance);
  performance.getEntriesByName = (name, type) => (/kysf30\.wasm$/.test(name) ? [] : entries(name, type));
}

async function newContext(options = {}) {
  const context = await browser.newContext({ locale: 'fi-FI', ...options });
  await context.clock.setFixedTime(k_page_clock);
  await context.addInitScript(instrumentAudio);
  await context.addInitScript(fastLink);
  return context;
}

class Player {
  constructor(page) { this.page = page; this.textPath = false; }

  static async open(browser, url, { init = [], locale = 'fi-FI', routes = {} } = {}) {
    const context = await newContext({ locale });
    for (const script of init) await context.addInitScript(script);
    // A request the page still makes as its context closes finds no one to answer it.
    for (const [pattern, body] of Object.entries(routes)) {
      await context.route(pattern, (r) => r.fulfill({ body }).catch(() => {}));
    }
    const page = await context.newPage();
    page.on('pageerror', (e) => { throw e; });
    const player = new Player(page);
    await player.load(url);
    return player;
  }

  async load(url) {
    await this.page.goto(url);
    await this.idle();
  }

  // The program waits for a key and none is queued.
  async idle(after = -1) {
    await this.page.waitForFunction((n) => window.kysymora && kysymora.waiting && kysymora.queued === 0 &&
      kysymora.waits > n, after, { timeout: 30000 });
  }

  async press(ch, named = null) {
    const p = this.page;
    if (named) return p.keyboard.press(named);
    if (ch === '\n') return p.keyboard.press('Enter');
    if (ch === ' ') return p.keyboard.press('Space');
    if (/^[\x21-\x7e]$/.test(ch)) return p.keyboard.press(ch);
    // Letters beyond ASCII come both ways: as a key of a Finnish keyboard, and as text that
    // an input method or a composed key brings.
    this.textPath = !this.textPath;
    return this.textPath ? p.keyboard.insertText(ch) : finnishKey(p, ch);
  }

  // Types the script's keys one at a time, each once the program waits for it, and compares
  // the canvas with the headless shot at every shot. A key marked ahead goes right behind the
  // key before it, before the program has taken that one.
  async play(script, shots) {
    const items = parseScript(script);
    for (let i = 0; i < items.length; i++) {
      const item = items[i];
      if (item.shot) {
        await this.compare(path.join(shots, `${item.shot}.png`), item.shot);
        continue;
      }
      const waits = await this.page.evaluate(() => kysymora.waits);
      const presses = [this.press(item.key, item.named)];
      while (items[i + 1] && items[i + 1].ahead) {
        presses.push(this.press(items[i + 2].key, items[i + 2].named));
        i += 2;
      }
      await Promise.all(presses);
      await this.idle(waits);
    }
  }

  async compare(png, name, { waiting = true } = {}) {
    if (waiting) await this.idle();
    const want = fs.readFileSync(png).toString('base64');
    const result = await this.page.evaluate(async (b64) => {
      const blob = new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], { type: 'image/png' });
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const scratch = new OffscreenCanvas(640, 350).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      const expected = scratch.getImageData(0, 0, 640, 350).data;
      // A screen with blinking text or the cursor shows two looks by turns: the shot is one
      // of them (blinking text shown, no cursor), so the canvas must match it in one of them.
      let differing = 0;
      let first = null;
      for (let tries = 0; tries < 12; tries++) {
        const got = kysymora.look();
        differing = 0;
        first = null;
        for (let i = 0; i < expected.length; i += 4) {
          if (got[i] !== expected[i] || got[i + 1] !== expected[i + 1] || got[i + 2] !== expected[i + 2]) {
            if (first === null) first = { x: (i / 4) % 640, y: Math.floor(i / 4 / 640) };
            differing++;
          }
        }
        if (differing === 0) break;
        await new Promise((r) => setTimeout(r, 100));
      }
      return { differing, first, size: [bitmap.width, bitmap.height] };
    }, want);
    assert.deepEqual(result.size, [640, 350], name);
    assert.equal(result.differing, 0, `shot ${name}: ${result.differing} pixels differ, the first at ${JSON.stringify(result.first)}`);
  }

  events() { return this.page.evaluate(() => kysymora.events); }
  audioLog() { return this.page.evaluate(() => window.kyAudioLog); }
}

// The live region as a screen reader gets it from the browser's accessibility tree: the text
// of each paragraph in it, in order.
async function liveRegion(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const live = nodes.find((n) => n.role.value !== 'status' &&
    (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'));
  if (!live) return [];
  const text = (n) => (n.role && n.role.value === 'StaticText' ? [n.name.value]
    : (n.childIds || []).flatMap((id) => (byId.has(id) ? text(byId.get(id)) : [])));
  return (live.childIds || []).map((id) => byId.get(id)).filter((n) => n && n.role.value === 'paragraph')
    .map((n) => text(n).join('\n'));
}
const words = (text) => text.split(/\s+/).join(' ');

// The keys of a whole game: each answer, then a key after its feedback.
const answerAll = (answers) => answers.map((a) => `${a}\n `).join('');

const server = await serve();
const browser = await chromium.launch({
  executablePath: k_chromium,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-dev-shm-usage'],
});
nodeTest.after(async () => {
  await browser.close();
  server.stop();
});

test('a whole single-player game, screen by screen as on the headless device, its sounds played', async () => {
  // Urheilu, one player: right answers but the third, whose feedback shows the right one.
  const answers = ['11', 'Rugby', 'FIFA', '18', '1952', 'Mika Häkkinen', 'Tampereelta', 'Bannister', 'Pesäpallo', '15'];
  const script = `{SHOT menu}2{SHOT players}1{SHOT q1}${answerAll(answers.slice(0, 2))}FIFA\n{SHOT wrong3} ` +
    `{SHOT q4}${answerAll(answers.slice(3, 5))}Mika Häkkinen{SHOT typed}\n{SHOT right6} ` +
    `${answerAll(answers.slice(6))}{SHOT results}1{SHOT menu_again}`;
  const shots = headlessRun(script);
  const player = await Player.open(browser, server.url);
  await player.play(script, shots);
  // The sound card's WAV files, one per answer, each played whole.
  const wav = (name) => {
    const b = fs.readFileSync(path.join(siteDir, name));
    return b.readUInt32LE(40) / b.readUInt32LE(28);  // data bytes / bytes a second
  };
  const sounds = (await player.audioLog()).sounds;
  assert.equal(sounds.length, 10);
  const expected = answers.map((a, i) => (i === 2 ? wav('väärin.wav') : wav('oikein.wav')));
  sounds.forEach((s, i) => assert.ok(Math.abs(s - expected[i]) < 0.01, `sound ${i + 1}: ${s} s, not ${expected[i]} s`));
  await player.page.context().close();
});

test('the special keys reach the line input as the headless device types them', async () => {
  // The page's key table comes from the C++ one: editing keys, the cursor block and Tab,
  // which is the game's while it reads a line. The function keys stay the browser's (the test
  // of the browser's own keys below).
  const script = '{SHOT menu}1{SHOT count}1{SHOT question}äöåx{BS}abc{ESC}ÄÖx{BS}{HOME}{UP}{DEL}Å{LEFT}' +
    '{TAB}{END}y{SHOT typed}';
  const shots = headlessRun(script);
  const player = await Player.open(browser, server.url);
  await player.play(script, shots);
  await player.page.context().close();
});

test('a two-player game replaces the main program and hands back to a new one; keys typed ahead survive', async () => {
  // Maantieto, two players; the first letter of the first answer is typed before the
  // two-player program has started.
  const answers = ['ontevideo', 'Saimaa', 'x', 'Venäjä', 'Sri Lanka', 'Grönlanti', 'Utsjoki', 'Volga', 'Kenian', 'y'];
  const script = `1{SHOT players}2{AHEAD}M{SHOT typed_ahead}${answerAll(answers.slice(0, 1))}{SHOT q2}` +
    `${answerAll(answers.slice(1))}{SHOT results}1{SHOT menu}`;
  const shots = headlessRun(script);
  const player = await Player.open(browser, server.url);
  await player.play(script, shots);
  const events = await player.events();
  assert.deepEqual(events.filter((e) => /^(start|exec)/.test(e)),
    ['start kysf30', 'exec vastaus.dat', 'start vastaus', 'exec kysf30.exe', 'start kysf30']);
  await player.page.context().close();
});

test('a changed setting holds after a reload, and the speaker plays the melody note by note', async () => {
  // The speaker instead of the sound card; after the reload a right answer plays its melody.
  const script = '7k21{SHOT menu}7{SHOT settings}e21{SHOT q1}11\n{SHOT right} ';
  const shots = headlessRun(script);
  const player = await Player.open(browser, server.url);
  await player.play('7k21', shots);
  await player.load(server.url);
  await player.play('{SHOT menu}7{SHOT settings}e21{SHOT q1}11\n{SHOT right} ', shots);
  const expected = fs.readFileSync(path.join(shots, 'events.log'), 'utf8').split('\n')
    .filter((l) => l.startsWith('tone ') || l.startsWith('rest ')).map((l) => l.split(' '));
  assert.ok(expected.some((l) => l[0] === 'tone'), 'the headless run played a melody');
  const tones = (await player.audioLog()).tones;
  assert.equal(tones.length, expected.filter((l) => l[0] === 'tone').length);
  // Pitches and lengths, and no note starting before the one before it and its rest are
  // over (a busy machine may start one later, never earlier).
  let t = tones[0].start;
  let n = 0;
  for (const [kind, ...ms] of expected) {
    if (kind === 'rest') {
      t += Number(ms[0]) / 1000;
      continue;
    }
    const tone = tones[n++];
    assert.equal(tone.freq, Number(ms[0]), `note ${n}`);
    assert.ok(Math.abs(tone.stop - tone.start - Number(ms[1]) / 1000) < 0.001, `note ${n} lasts ${ms[1]} ms`);
    assert.ok(tone.start >= t - 0.001, `note ${n} starts ${((t - tone.start) * 1000).toFixed(1)} ms early`);
    t = tone.start + (Number(ms[1]) + Number(ms[2])) / 1000;
  }
  await player.page.context().close();
});

test('F12 saves the screen as a PNG without reaching the game, and says so when it cannot', async () => {
  const player = await Player.open(browser, server.url);
  const waits = await player.page.evaluate(() => kysymora.waits);
  const [download] = await Promise.all([player.page.waitForEvent('download'), player.page.keyboard.press('F12')]);
  assert.match(download.suggestedFilename(), /^kysymora-\d{8}-\d{6}\.png$/);
  const png = fs.readFileSync(await download.path());
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  // In the 4:3 shape the player sees, at least 640x480.
  const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
  assert.ok(width >= 640 && width * 3 === height * 4, `${width}x${height}`);
  assert.equal(await player.page.evaluate(() => kysymora.waits), waits, 'the program took no key');
  // A browser that gives no picture of the canvas: the note above the screen tells it.
  await player.page.evaluate(() => { HTMLCanvasElement.prototype.toBlob = (done) => done(null); });
  const note = player.page.locator('#note');
  assert.ok(await note.isHidden());
  await player.page.keyboard.press('F12');
  await note.waitFor({ state: 'visible' });
  assert.match(await note.textContent(), /^Kuvaa ei saatu tallennettua/);
  await player.page.context().close();
});

// The picture is drawn in a worker where a canvas can be handed to one, on the page's own
// thread elsewhere (a browser without transferControlToOffscreen).
const k_picture_hosts = [
  { host: 'a worker', init: [] },
  { host: "the page's thread", init: [() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; }] },
];
for (const { host, init } of k_picture_hosts) test(`the cursor blinks on the picture drawn in ${host}, which draws only the cursor between keys, and nothing where nothing blinks`, async () => {
  const player = await Player.open(browser, server.url, { init });
  const page = player.page;
  const counts = () => page.evaluate(() => kysymora.drawCounts());
  // The main menu has nothing that blinks: while it waits, nothing is drawn.
  const menu = await counts();
  await page.waitForTimeout(700);
  assert.deepEqual(await counts(), menu, 'nothing drawn at the main menu');
  // A question's line input: its cursor blinks, in both looks on the page's picture.
  await player.play('21', null);
  const picture = page.locator('#screen');
  // Pictures taken one after another over several blinks, however slowly a busy machine takes
  // them, until the looks have gone one, the other, the first again: the cursor gives exactly
  // two looks, by turns.
  const before = await counts();
  const looks = [];
  let turns = 0;
  for (let n = 0; n < 60 && turns < 2; n++) {
    const png = await picture.screenshot();
    if (looks.length > 0 && !png.equals(looks[looks.length - 1])) turns++;
    looks.push(png);
    await page.waitForTimeout(60);
  }
  const distinct = looks.filter((png, i) => looks.findIndex((other) => other.equals(png)) === i);
  assert.equal(distinct.length, 2, 'the cursor shows in one look and not in the other');
  assert.equal(turns, 2, 'and shows again');
  const after = await counts();
  assert.equal(after.wholes, before.wholes, 'the picture was not drawn whole while only the cursor blinked');
  assert.ok(after.parts >= before.parts + 2, `the cursor's part was drawn at the edges: ${JSON.stringify([before, after])}`);
  await page.context().close();
});

test('a game that ends leaves its last screen and a note, and a key starts it again', async () => {
  const shots = headlessRun('{SHOT menu}0', 0);
  const player = await Player.open(browser, server.url);
  await player.page.keyboard.press('0');
  const note = player.page.locator('#note');
  await note.waitFor({ state: 'visible' });
  assert.match(await note.textContent(), /päättyi/);
  await player.compare(path.join(shots, 'exit.png'), 'exit', { waiting: false });
  await player.page.keyboard.press('x');
  await player.compare(path.join(shots, 'menu.png'), 'menu');
  assert.ok(await note.isHidden());
  assert.deepEqual((await player.events()).filter((e) => /^(start|exit)/.test(e)), ['start kysf30', 'exit 0', 'start kysf30']);
  await player.page.context().close();
});

test('a browser that refuses storage says so on the page, and the game plays on', async () => {
  const refuse = () => {
    IDBFactory.prototype.open = function () { throw new DOMException('storage refused', 'SecurityError'); };
  };
  const player = await Player.open(browser, server.url, { init: [refuse] });
  const note = player.page.locator('#note');
  assert.ok(await note.isVisible());
  assert.match(await note.textContent(), /tallentaa/);
  const shots = headlessRun('7k21{SHOT menu}');
  await player.play('7k21{SHOT menu}', shots);
  await player.page.context().close();
});

// A phone: a touch screen and no keyboard.
async function openPhone(url, viewport = { width: 390, height: 844 }) {
  const context = await newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
  const player = new Player(page);
  await player.load(url);
  return player;
}

test('a phone plays a whole game with taps and the soft keyboard, the field keeping the focus', async () => {
  // Yleistieto, one player: the menu's digits and every Enter from the row of keys on the
  // page, the answers' letters as a soft keyboard brings them, one wrong answer corrected
  // with the row's Backspace.
  const shots = headlessRun('{SHOT menu}7{SHOT settings}e{SHOT menu}4{SHOT players}1{SHOT q1}' + 'x\n {SHOT a1}'.repeat(10) + '{SHOT results}');
  const player = await openPhone(server.url);
  const page = player.page;
  // The page says what a tap does; the keys are a finger's size.
  assert.ok(await page.locator('#touch-help').isVisible());
  assert.ok(await page.locator('#help').isHidden());
  const sizes = await page.locator('#softkeys button:visible').evaluateAll((keys) => keys.map((k) => [k.offsetWidth, k.offsetHeight]));
  assert.ok(sizes.every(([w, h]) => w >= 44 && h >= 44), `keys of ${JSON.stringify(sizes)}`);
  await page.tap('#screen');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', 'a tap on the picture focuses the field');
  const softKey = async (label) => {
    const waits = await page.evaluate(() => kysymora.waits);
    await page.locator('#softkeys button').filter({ hasText: new RegExp(`^${label}$`) }).tap();
    await player.idle(waits);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', `the field keeps the focus after ${label}`);
  };
  await player.compare(path.join(shots, 'menu.png'), 'menu');
  // The settings question's yes and no are in the row while it asks.
  const yesNo = page.locator('#softkeys button', { hasText: /^[ke]$/ });
  assert.deepEqual(await yesNo.evaluateAll((keys) => keys.map((k) => k.hidden)), [true, true]);
  await softKey('7');
  await player.compare(path.join(shots, 'settings.png'), 'settings');
  assert.deepEqual(await yesNo.evaluateAll((keys) => keys.map((k) => k.hidden)), [false, false]);
  await softKey('e');
  await player.compare(path.join(shots, 'menu.png'), 'menu again');
  assert.deepEqual(await yesNo.evaluateAll((keys) => keys.map((k) => k.hidden)), [true, true]);
  await softKey('4');
  await player.compare(path.join(shots, 'players.png'), 'players');
  await softKey('1');
  await player.compare(path.join(shots, 'q1.png'), 'q1');
  for (let i = 0; i < 10; i++) {
    const waits = await page.evaluate(() => kysymora.waits);
    await page.keyboard.insertText('xy');
    await player.idle(waits);
    await softKey('⌫');
    await softKey('Enter');
    // "Näpäytä nappia..": a tap on the picture goes on.
    const feedback = await page.evaluate(() => kysymora.waits);
    await page.tap('#screen');
    await player.idle(feedback);
    if (i === 0) await player.compare(path.join(shots, 'a1.png'), 'a1');
  }
  await player.compare(path.join(shots, 'results.png'), 'results');
  await page.context().close();
});

test("a phone keyboard's composed word shows on the line as it grows; Enter before the commit takes it, and the late commit reaches no later screen", async () => {
  // Maantieto, one player: the first answer composed, the way most phone keyboards and every
  // input method type, through the browser's own composition events.
  const script = '{SHOT menu}1{SHOT players}1{SHOT q1}Monte{SHOT composing}video\n{SHOT right} {SHOT q2}';
  const shots = headlessRun(script);
  const player = await openPhone(server.url);
  const page = player.page;
  await page.tap('#screen');
  await player.play('{SHOT menu}1{SHOT players}1{SHOT q1}', shots);
  const cdp = await page.context().newCDPSession(page);
  const compose = async (text) => {
    const waits = await page.evaluate(() => kysymora.waits);
    await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    await player.idle(waits);
  };
  // The keyboard guesses, changes its mind, goes on.
  for (const text of ['Mon', 'Moni', 'Monte']) await compose(text);
  await player.compare(path.join(shots, 'composing.png'), 'composing');
  await compose('Montevideo');
  const waits = await page.evaluate(() => kysymora.waits);
  await page.keyboard.press('Enter');
  await player.idle(waits);
  await player.compare(path.join(shots, 'right.png'), 'right');
  // The keyboard commits the word only now: nothing of it reaches the game.
  await cdp.send('Input.insertText', { text: 'Montevideo' });
  assert.equal(await page.evaluate(() => kysymora.queued), 0);
  await player.compare(path.join(shots, 'right.png'), 'right, after the commit');
  await player.play(' {SHOT q2}', shots);
  // Letter by letter still works after it.
  await player.play('Saimaa', null);
  await cdp.detach();
  await page.context().close();
});

// The picture's box and the boxes of everything else the page shows.
function boxes(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
    const others = [...document.querySelectorAll('header > *, #softkeys')].filter((e) => !e.hidden && e.offsetParent !== null);
    return { picture: box(document.getElementById('picture')), others: others.map((e) => ({ id: e.id || e.tagName, ...box(e) })),
      layout: document.body.className };
  });
}

test('at every size the picture is a 4:3 box in the window that nothing covers, a note included', async () => {
  const sizes = [
    { viewport: { width: 800, height: 600 }, phone: false },
    { viewport: { width: 844, height: 390 }, phone: true },
    { viewport: { width: 390, height: 844 }, phone: true },
    { viewport: { width: 1920, height: 1080 }, phone: false },
  ];
  // A note shows: the browser refuses storage.
  const refuse = () => {
    IDBFactory.prototype.open = function () { throw new DOMException('storage refused', 'SecurityError'); };
  };
  for (const { viewport, phone } of sizes) {
    const context = await newContext({ viewport, hasTouch: phone, isMobile: phone });
    await context.addInitScript(refuse);
    const page = await context.newPage();
    await new Player(page).load(server.url);
    assert.ok(await page.locator('#note').isVisible());
    const { picture: p, others, layout } = await boxes(page);
    const name = `${viewport.width}x${viewport.height}`;
    console.log(`${name}: header ${layout === 'top' ? 'above' : 'beside'} the picture, picture ${p.w.toFixed(0)}x${p.h.toFixed(0)} at ` +
      `${p.x.toFixed(0)},${p.y.toFixed(0)}; ${others.map((o) => `${o.id} ${o.w.toFixed(0)}x${o.h.toFixed(0)} at ${o.x.toFixed(0)},${o.y.toFixed(0)}`).join(', ')}`);
    assert.ok(Math.abs(p.w * 3 - p.h * 4) < 4, `${name}: 4:3, not ${p.w}x${p.h}`);
    assert.ok(p.x >= 0 && p.y >= 0 && p.x + p.w <= viewport.width + 0.5 && p.y + p.h <= viewport.height + 0.5, `${name}: in the window`);
    const apart = (a, b) => a.x + a.w <= b.x + 0.5 || b.x + b.w <= a.x + 0.5 || a.y + a.h <= b.y + 0.5 || b.y + b.h <= a.y + 0.5;
    for (const o of others) {
      assert.ok(apart(o, p), `${name}: ${o.id} covers the picture`);
      assert.ok(o.x >= 0 && o.y >= 0 && o.x + o.w <= viewport.width + 0.5 && o.y + o.h <= viewport.height + 0.5, `${name}: ${o.id} in the window`);
      for (const other of others) assert.ok(o === other || o.w * o.h === 0 || other.w * other.h === 0 || apart(o, other), `${name}: ${o.id} and ${other.id} overlap`);
    }
    // As large as the room beside the header allows: it fills the room's width or height.
    const room = await page.evaluate(() => { const m = document.querySelector('main'); return { w: m.clientWidth, h: m.clientHeight }; });
    assert.ok(Math.abs(p.w - room.w) < 1 || Math.abs(p.h - room.h) < 1, `${name}: the picture fills its room`);
    // The header's texts readable, where the picture leaves it the room: a large screen's
    // header neither small nor squeezed.
    const header = await page.evaluate(() => {
      const h = document.querySelector('header');
      return { font: parseFloat(getComputedStyle(document.getElementById('help')).fontSize), w: h.getBoundingClientRect().width };
    });
    if (viewport.width >= 1920) assert.ok(header.font >= 18 && header.w >= viewport.width - p.w - 1, `${name}: header ${JSON.stringify(header)}`);
    await context.close();
  }
});

// Writes the player's settings file into the page's storage, as a broken save might leave it.
async function storeSettings(page, text) {
  await page.evaluate((bytes) => new Promise((resolve, reject) => {
    const r = indexedDB.open('kysymora', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('files');
    r.onsuccess = () => {
      const t = r.result.transaction('files', 'readwrite');
      t.objectStore('files').put(new Uint8Array(bytes), 'kyasetus.30');
      t.oncomplete = () => { r.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
  }), [...Buffer.from(text)]);
}

test('a damaged stored settings file is said at the menu with one button that puts back the shipped one; a good one says nothing', async () => {
  const broken = headlessRun('', 3);
  const player = await Player.open(browser, server.url);
  const note = player.page.locator('#note');
  const reset = player.page.locator('#reset');
  assert.ok(await note.isHidden() && await reset.isHidden(), 'the shipped file: no note, no button');
  const damaged = 'Asetustiedosto on vioittunut. Alla oleva painike palauttaa alkuperäiset asetukset.';
  for (const [text, what, fatal] of [['', 'empty', true], ['x\r\n"","PC"\r\n', 'too few items', true],
    ['x\r\n"","GUS","ON",""\r\n', 'a bad code', false]]) {
    await storeSettings(player.page, text);
    await player.load(server.url);
    // The main program judges the file as it starts, before its menu first waits for a key.
    assert.equal(await note.textContent(), damaged, what);
    assert.ok(await note.isVisible() && await reset.isVisible(), `${what}: the note and the button at the menu`);
    assert.equal(await reset.textContent(), 'Palauta alkuperäiset asetukset');
    if (fatal) {
      // Played on regardless, the game stops at the first answer's feedback, and the button stays.
      await player.page.keyboard.press('2');
      await player.page.keyboard.press('1');
      await player.idle();
      await player.page.keyboard.type('x');
      await player.page.keyboard.press('Enter');
      await player.page.waitForFunction(() => kysymora.events.some((e) => e.startsWith('fatal ')));
      await player.page.keyboard.press('x');
      // The note says the game ended in place of the damage.
      await player.page.waitForFunction((d) => document.getElementById('note').textContent !== d, damaged);
      assert.ok(await reset.isVisible(), `${what}: the button after the fatal screen`);
    }
    await reset.click();
    await player.compare(path.join(broken, 'end.png'), `${what}: the menu again`);
    assert.ok(await reset.isHidden() && await note.isHidden(), `${what}: the shipped file again, no note`);
  }
  // The shipped file holds after a reload too, and says nothing.
  await player.load(server.url);
  assert.ok(await player.page.locator('#note').isHidden());
  await player.play('21x\n{SHOT wrong}', headlessRun('21x\n{SHOT wrong}'));
  await player.page.context().close();
});

test("a setting an earlier version of the page stored in emscripten's file system comes over", async () => {
  const shots = headlessRun('7k21{SHOT menu}7{SHOT settings}');
  const player = await Player.open(browser, server.url);
  // The speaker's settings file where that version kept it, the shipped one's codes changed.
  const shipped = fs.readFileSync(path.join(siteDir, 'kyasetus.30'), 'latin1');
  await player.page.evaluate((bytes) => new Promise((resolve, reject) => {
    const r = indexedDB.open('EM_FS_/game', 21);
    r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA');
    r.onsuccess = () => {
      const t = r.result.transaction('FILE_DATA', 'readwrite');
      t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) }, '/game/kyasetus.30');
      t.oncomplete = () => { r.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
  }), [...Buffer.from(shipped.replace(/SB/g, 'PC'), 'latin1')]);
  await player.load(server.url);
  await player.play('7{SHOT settings}', shots);
  const left = await player.page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
  assert.deepEqual(left, ['kysymora']);
  await player.page.context().close();
});

test('a browser that refuses storage keeps a setting for the whole visit, across programs', async () => {
  const refuse = () => {
    IDBFactory.prototype.open = function () { throw new DOMException('storage refused', 'SecurityError'); };
  };
  const shots = headlessRun('7k21{SHOT menu}7{SHOT settings}');
  const player = await Player.open(browser, server.url, { init: [refuse] });
  await player.play('7k21{SHOT menu}', shots);
  // Ends the main program, and a key starts a new one.
  await player.page.keyboard.press('0');
  await player.page.locator('#note', { hasText: 'päättyi' }).waitFor();
  await player.page.keyboard.press('x');
  await player.play('{SHOT menu}7{SHOT settings}', shots);
  await player.page.context().close();
});

test('a setting saved in one tab is what another tab shows next', async () => {
  const shots = headlessRun('7{SHOT before}k21{SHOT menu}7{SHOT after}');
  const context = await newContext();
  const tabs = [];
  for (let i = 0; i < 2; i++) {
    const page = await context.newPage();
    const player = new Player(page);
    await player.load(server.url);
    tabs.push(player);
  }
  await tabs[1].play('7{SHOT before}', shots);
  await tabs[0].play('7k21{SHOT menu}', shots);
  await tabs[1].play('e7{SHOT after}', shots);
  await context.close();
});

test('files that cannot be fetched: a Finnish line and a reload button, a silent sound in its time, a page from a file', async () => {
  // The main program's WebAssembly missing.
  {
    const context = await newContext();
    await context.route(/kysf30\.wasm$/, (route) => route.fulfill({ status: 404, body: '' }));
    const page = await context.newPage();
    await page.goto(server.url);
    await page.locator('#reload').waitFor({ state: 'visible' });
    assert.equal(await page.locator('#reload').textContent(), 'Lataa uudelleen');
    assert.match(await page.locator('#note').textContent(), /^Peliä ei saatu ladattua/);
    assert.doesNotMatch(await page.locator('header').textContent(), /ASSERTIONS|Build with/);
    await context.close();
  }
  // The wrong answer's sound missing: the game starts, and the sound is silent for as long as
  // it would have sounded.
  {
    const shots = headlessRun('21x\n{SHOT wrong} {SHOT q2}');
    const context = await newContext();
    await context.route(/%C3%A4rin\.wav$/, (route) => route.fulfill({ status: 404, body: '' }));
    const page = await context.newPage();
    const player = new Player(page);
    await player.load(server.url);
    await player.play('21x\n{SHOT wrong} {SHOT q2}', shots);
    const sounds = (await player.audioLog()).sounds;
    assert.equal(sounds.length, 1);
    const b = fs.readFileSync(path.join(siteDir, 'väärin.wav'));
    assert.ok(Math.abs(sounds[0] - b.readUInt32LE(40) / b.readUInt32LE(28)) < 0.01, `a silence of ${sounds[0]} s`);
    await context.close();
  }
  // index.html opened as a file.
  {
    const context = await newContext();
    const page = await context.newPage();
    await page.goto(`file://${path.resolve(siteDir, 'index.html')}`);
    assert.match(await page.locator('#note').textContent(), /verkkopalvelimen.*sh tools\/build\.sh serve/);
    await context.close();
  }
});

test('after the first visit the page reloads and plays offline, a two-player game included', async () => {
  const shots = headlessRun('1{SHOT players}2{SHOT q1}');
  const context = await newContext();
  const page = await context.newPage();
  const player = new Player(page);
  await player.load(server.url);
  await page.waitForFunction(() => kysymora.keptAll);
  await context.setOffline(true);
  await player.load(server.url);
  await player.play('1{SHOT players}2{SHOT q1}', shots);
  await context.close();
});

test("a captive portal's page in place of a program is never kept: the next visit fetches the program and keeps it", async () => {
  const script = '1{SHOT players}2{SHOT q1}';
  const shots = headlessRun(script);
  const context = await newContext();
  // While the worker keeps the rest of the site, a portal answers for a two-player program.
  const portal = (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<html><body>Kirjaudu verkkoon</body></html>' });
  await context.route(/vastaus\.wasm$/, portal);
  const page = await context.newPage();
  const player = new Player(page);
  await player.load(server.url);
  await page.waitForFunction(() => kysymora.missing !== null);
  assert.equal(await page.evaluate(() => kysymora.missing), 1, 'the portal\'s page was not kept');
  await context.unroute(/vastaus\.wasm$/, portal);
  // Online the program comes from the network and is kept; then it plays offline too.
  for (const offline of [false, true]) {
    await context.setOffline(offline);
    await player.load(server.url);
    await player.play(script, shots);
  }
  await context.close();
});

test('a new version reaches the open tab: the page says so, plays on, and the next load shows it', async () => {
  // The site as a host serves it, with the worker and site.js of its own to be replaced.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kysymora-web-update-'));
  for (const name of fs.readdirSync(siteDir)) {
    if (name === 'sw.js' || name === 'site.js') fs.copyFileSync(path.join(siteDir, name), path.join(work, name));
    else fs.symlinkSync(path.resolve(siteDir, name), path.join(work, name));
  }
  const local = await serve(work);
  const context = await newContext();
  try {
    const page = await context.newPage();
    const player = new Player(page);
    await player.load(local.url);
    await page.waitForFunction(() => kysymora.keptAll);
    const before = await page.evaluate(() => kysymora.version);
    // The next build: site.js of another version, and the worker that names it and its bytes.
    const next = '0123456789abcdef';
    const site = fs.readFileSync(path.join(work, 'site.js'), 'utf8').replace(/"version": "\w+"/, `"version": "${next}"`);
    fs.writeFileSync(path.join(work, 'site.js'), site);
    const hash = createHash('sha256').update(site).digest('hex');
    fs.writeFileSync(path.join(work, 'sw.js'), fs.readFileSync(path.join(work, 'sw.js'), 'utf8')
      .replace(/const k_version = '\w+'/, `const k_version = '${next}'`).replace(/"site\.js": "\w+"/, `"site.js": "${hash}"`));
    // Newer than the second the browser saw them in, however quickly this came: a host that
    // compares times to the second would answer the worker's update check with 304.
    const later = new Date(Date.now() + 60000);
    for (const name of ['site.js', 'sw.js']) fs.utimesSync(path.join(work, name), later, later);
    // The open tab looks for it when the main program starts again: the game ends, a key.
    await page.keyboard.press('0');
    await page.locator('#note', { hasText: 'päättyi' }).waitFor();
    await page.keyboard.press('x');
    await page.locator('#note', { hasText: 'Uusi versio: lataa sivu uudelleen' }).waitFor();
    assert.ok(await page.locator('#reload').isVisible());
    // The game plays on in the version it began with.
    await player.play('1{SHOT players}2{SHOT q1}', headlessRun('1{SHOT players}2{SHOT q1}'));
    assert.equal(await page.evaluate(() => kysymora.version), before);
    await player.load(local.url);
    assert.equal(await page.evaluate(() => kysymora.version), next);
    assert.ok(await page.locator('#note').isHidden());
  } finally {
    await context.close();
    local.stop();
  }
});

test("a pack from packs/ plays offline on a later visit; online, a teacher's edit shows at the next reload, whatever its file's time, a removal too", async () => {
  // The site as a teacher lays it out: the built folder, and packs/ beside the page.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kysymora-web-packs-'));
  const site = path.join(work, 'site');
  fs.mkdirSync(path.join(site, 'packs'), { recursive: true });
  for (const name of fs.readdirSync(siteDir)) fs.symlinkSync(path.resolve(siteDir, name), path.join(site, name));
  const pack = path.join(site, 'packs', 'kartat.toml');
  const exported = spawnSync(launcher, ['--export-pack', '1'], { encoding: 'utf8' }).stdout;
  // The file's time as the teacher's tools leave it: a server that compares times to the second
  // (as this one does) takes an edit within the same second, or a copy with an older time, for
  // the file it sent before.
  const k_written = new Date(2026, 0, 5, 12, 0, 0);
  const write = (name, firstLine, time = k_written) => {
    fs.writeFileSync(pack, exported.replace(/^name = .*$/m, `name = "${name}"`)
      .replace(/^lines = \[.*\]$/m, `lines = ["${firstLine}"]`));
    fs.utimesSync(pack, time, time);
  };
  const script = '{SHOT menu}1{SHOT players}1{SHOT q1}';
  write('Opettajan kartat', 'Mikä on Uruguayn pääkaupunki?');
  const first = headlessRun(script, 3, ['--pack', pack]);
  write('Korjatut kartat', 'Mikä on Perun pääkaupunki?');
  const edited = headlessRun(script, 3, ['--pack', pack]);
  write('Opettajan kartat', 'Mikä on Uruguayn pääkaupunki?');
  const local = await serve(site);
  const context = await newContext();
  try {
    const page = await context.newPage();
    const player = new Player(page);
    const address = `${local.url}?pack=kartat`;
    await player.load(address);
    await player.play('{SHOT menu}', first);
    await page.waitForFunction(() => kysymora.keptAll);
    await context.setOffline(true);
    await player.load(address);
    await player.play(script, first);
    await context.setOffline(false);
    // Edited within the same second.
    write('Korjatut kartat', 'Mikä on Perun pääkaupunki?', new Date(k_written.getTime() + 500));
    await player.load(address);
    await player.play(script, edited);
    // Offline again: the copy kept is the edited one.
    await context.setOffline(true);
    await player.load(address);
    await player.play(script, edited);
    // The first one copied back with its older time (cp -p, unzip).
    await context.setOffline(false);
    write('Opettajan kartat', 'Mikä on Uruguayn pääkaupunki?', new Date(k_written.getTime() - 3600 * 1000));
    await player.load(address);
    await player.play(script, first);
    // Removed from packs/: online the page says it is not there, and offline too.
    await context.setOffline(false);
    fs.rmSync(pack);
    for (const offline of [false, true]) {
      await context.setOffline(offline);
      await page.goto(address);
      const note = page.locator('#note');
      await note.waitFor({ state: 'visible' });
      assert.match(await note.textContent(), /kartat/, offline ? 'offline' : 'online');
    }
  } finally {
    await context.close();
    local.stop();
  }
});

test('on a slow link a progress bar shows while a program loads, grows, and is gone before the program starts', async () => {
  // Every state the bar takes, with how many programs had started by then.
  const watch = () => {
    window.kyProgress = [];
    new MutationObserver(() => {
      const bar = document.getElementById('progress');
      const started = window.kysymora ? kysymora.events.filter((e) => e.startsWith('start ')).length : 0;
      window.kyProgress.push({ shown: !bar.hidden, value: bar.getAttribute('value'), started });
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['hidden', 'value'] });
  };
  // The service worker would fetch the two-player programs ahead of the game, past the link.
  const context = await newContext({ serviceWorkers: 'block' });
  await context.addInitScript(watch);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 150, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024 });
  const player = new Player(page);
  const script = '1{SHOT players}2{SHOT q1}';
  const shots = headlessRun(script);
  // The states since `from`: shown with a value that grows from below a half to above it, then
  // hidden before the program that was loading has started.
  const loaded = async (from, startedBefore) => {
    const states = (await page.evaluate(() => window.kyProgress)).slice(from);
    const shown = states.filter((p) => p.shown);
    assert.ok(shown.length > 0, 'the bar shows');
    const values = shown.map((p) => Number(p.value));
    values.slice(1).forEach((v, i) => assert.ok(v >= values[i], `the bar goes back: ${values}`));
    assert.ok(values[0] < 0.5 && values[values.length - 1] > 0.5, `the bar grows: ${values}`);
    assert.ok(shown.every((p) => p.started === startedBefore), 'no program starts while the bar shows');
    const last = states[states.length - 1];
    assert.ok(!last.shown && last.started === startedBefore, 'the bar goes before the program starts');
    assert.ok(await page.locator('#progress').isHidden());
  };
  await player.load(server.url);
  await loaded(0, 0);
  const from = await page.evaluate(() => window.kyProgress.length);
  await player.play(script, shots);
  await loaded(from, 1);
  assert.deepEqual((await player.events()).filter((e) => e.startsWith('start ')), ['start kysf30', 'start vastaus']);
  await context.close();
});

test('the page leaves the browser its own keys, Tab reaches the buttons, and the audio closes between sounds', async () => {
  const player = await Player.open(browser, server.url);
  const page = player.page;
  await page.evaluate(() => {
    window.kyCancelled = [];
    document.addEventListener('keydown', (e) => { if (e.defaultPrevented) window.kyCancelled.push(e.key); });
  });
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(() => document.activeElement.closest('#tools') !== null), true,
    "Shift+Tab reaches the page's tools");
  await page.evaluate(() => document.getElementById('keys').focus());
  for (const key of ['F3', 'F5', 'F6', 'Alt+ArrowLeft', 'Control+f']) await page.keyboard.press(key);
  assert.deepEqual(await page.evaluate(() => window.kyCancelled), []);
  assert.equal(await page.evaluate(() => kysymora.queued), 0, 'the game took none of them');
  // A key that the game takes opens the audio, which is closed once nothing sounds.
  const waits = await page.evaluate(() => kysymora.waits);
  await page.keyboard.press('7');
  await player.idle(waits);
  assert.deepEqual(await page.evaluate(() => window.kyCancelled), ['7']);
  await page.waitForFunction(() => kysymora.audioState === 'closed');
  await page.context().close();
});

test('the page plays under a strict Content-Security-Policy', async () => {
  const context = await newContext();
  const k_policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
  await context.route((url) => url.pathname === '/' || url.pathname === '/index.html', async (route) => {
    // The service worker may still fetch the page as the context closes: no one answers then.
    try {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': k_policy } });
    } catch (e) { /* the context closed */ }
  });
  await context.addInitScript(() => {
    window.kyViolations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.kyViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  const page = await context.newPage();
  const player = new Player(page);
  await player.load(server.url);
  await player.play('{SHOT menu}', headlessRun('{SHOT menu}'));
  assert.deepEqual(await page.evaluate(() => window.kyViolations), []);
  await context.close();
});

test("a teacher's pack from packs/ and one opened as a file play in their topic's place; one with warnings is listed and played, one with faults listed, not played", async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kysymora-web-pack-'));
  const exported = spawnSync(launcher, ['--export-pack', '1'], { encoding: 'utf8' }).stdout;
  // The name's "ä" decomposed, as a text pasted from a PDF has it: the reader brings it to NFC.
  // The first question worded apart for two players, to show that the two-player program plays
  // the pack's own two-player game.
  const good = exported.replace(/^name = .*$/m, 'name = "Opettajan va\u0308rit"')
    .replace(/^accepted = \["Montevideo"\]$/m, 'accepted = ["Montevideo"]\n[questions.two_player]\nlines = ["Kaksin: Uruguayn pääkaupunki?"]');
  // The bad one's title has decomposed letters before a "€": its fault's column is the file's,
  // in the page as on the desktop.
  const bad = good.replace(/^menu_key = 1$/m, 'menu_key = 9').replace(/^kind = .*$/m, 'kind = "arvaus"')
    .replace(/^title = .*$/m, 'title = "Va\u0308a\u0308ra\u0308 €"');
  const goodFile = path.join(work, 'kartat.toml');
  const badFile = path.join(work, 'virheet.toml');
  fs.writeFileSync(goodFile, good);
  fs.writeFileSync(badFile, bad);
  const script = '{SHOT menu}1{SHOT players}1{SHOT q1}';
  const shots = headlessRun(script, 3, ['--pack', goodFile]);
  const serving = async (context) => {
    await context.route(/\/packs\/(kartat|virheet)\.toml$/, (route) =>
      route.fulfill({ status: 200, contentType: 'text/plain', body: route.request().url().includes('kartat') ? good : bad }));
  };
  // From packs/ beside the page, by name.
  {
    const context = await newContext({ serviceWorkers: 'block' });
    await serving(context);
    const player = new Player(await context.newPage());
    await player.load(`${server.url}?pack=kartat`);
    await player.play(script, shots);
    // And in a two-player game, whose program takes the pack as the reader checked it and
    // handed it on, as does the main program the game goes back to: its menu has the pack's
    // topic.
    const duel = '{SHOT menu}1{SHOT players}2{SHOT q1}Montevideo\n{SHOT right} {SHOT q2}0\n{SHOT left}1{SHOT back}';
    await player.load(`${server.url}?pack=kartat`);
    await player.play(duel, headlessRun(duel, 3, ['--pack', goodFile]));
    assert.deepEqual((await player.events()).filter((e) => e.startsWith('start ')), ['start kysf30', 'start vastaus', 'start kysf30']);
    await context.close();
  }
  // Opened from the player's machine: the game starts again with it.
  {
    const context = await newContext({ serviceWorkers: 'block' });
    const player = new Player(await context.newPage());
    await player.load(server.url);
    const waits = await player.page.evaluate(() => kysymora.waits);
    await player.page.locator('#pack-file').setInputFiles(goodFile);
    await player.idle(waits);
    await player.play(script, shots);
    await context.close();
  }
  // With a warning (the two-player wording the question's own): listed as the desktop's
  // checker lists it, and the pack plays.
  {
    const warned = good.replace('lines = ["Kaksin: Uruguayn pääkaupunki?"]', 'lines = ["Mikä on Uruguayn pääkaupunki?"]');
    const warnedFile = path.join(work, 'varoitus.toml');
    fs.writeFileSync(warnedFile, warned);
    const checked = spawnSync(launcher, ['--check-pack', warnedFile],
      { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8', LANGUAGE: 'fi' } });
    assert.equal(checked.status, 0, checked.stderr);
    const context = await newContext({ serviceWorkers: 'block' });
    const player = new Player(await context.newPage());
    await player.load(server.url);
    const waits = await player.page.evaluate(() => kysymora.waits);
    await player.page.locator('#pack-file').setInputFiles(warnedFile);
    await player.idle(waits);
    const listed = player.page.locator('#faults');
    await listed.waitFor({ state: 'visible' });
    // Its warnings, as the launcher says them when a game starts with the pack (the checker's
    // last line, that the pack is good, is the checker's own).
    const warnings = checked.stdout.trim().split('\n').filter((l) => l.includes(': varoitus: '));
    assert.equal(warnings.length, 1);
    assert.deepEqual((await listed.textContent()).trim().split('\n'), warnings.map((l) => l.replaceAll(warnedFile, 'varoitus.toml')));
    await player.play(script, shots);
    await context.close();
  }
  // With faults: the page lists them as the desktop's checker does in the same language, Finnish
  // here, and the game is not played.
  {
    const checked = spawnSync(launcher, ['--check-pack', badFile],
      { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8', LANGUAGE: 'fi' } });
    assert.equal(checked.status, 1, checked.stderr);
    const faultsOf = (text, file) => text.trim().split('\n').map((l) => (l.startsWith(`${file}:`) ? l.slice(file.length) : l));
    const context = await newContext({ serviceWorkers: 'block' });
    await serving(context);
    const page = await context.newPage();
    await page.goto(`${server.url}?pack=virheet`);
    const listed = page.locator('#faults');
    await listed.waitFor({ state: 'visible' });
    assert.deepEqual(faultsOf(await listed.textContent(), 'packs/virheet.toml'), faultsOf(checked.stdout, badFile));
    assert.ok((await page.evaluate(() => kysymora.events)).includes('fatal Bad question pack'));
    await context.close();
  }
});

test('a GIFT file opened plays in its topic\'s place; "Share the pack" gives its link and QR code, and the link, as the desktop\'s, plays it; so does ?pack=NAME of a GIFT file in packs/', async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kysymora-web-gift-'));
  const giftFile = path.join(work, 'laitteet.gift');
  fs.writeFileSync(giftFile, spawnSync(launcher, ['--export-pack', '3', '--format', 'gift'], { encoding: 'utf8' }).stdout
    .replace('$CATEGORY: Tietotekniikka', '$CATEGORY: Laitteet'));
  const script = '{SHOT menu}3{SHOT players}1{SHOT q1}a{SHOT banner}';
  const shots = headlessRun(script, 3, ['--pack', giftFile]);
  let link;
  {
    const context = await newContext({ serviceWorkers: 'block' });
    const player = new Player(await context.newPage());
    await player.load(server.url);
    assert.ok(await player.page.locator('#share-pack').isHidden());
    const waits = await player.page.evaluate(() => kysymora.waits);
    await player.page.locator('#pack-file').setInputFiles(giftFile);
    await player.idle(waits);
    await player.play(script, shots);
    await player.page.locator('#share-pack').click();
    const field = player.page.locator('#share .share-link');
    await field.waitFor({ state: 'visible' });
    link = await field.inputValue();
    assert.ok(link.startsWith(`${server.url.split('?')[0]}#pack=`), link);
    assert.ok(link.endsWith('&name=laitteet.gift'), link);
    assert.ok(await player.page.locator('#share .share-qr').evaluate((c) => c.width > 100));
    assert.match(await player.page.locator('#share').textContent(), /can read the pack's answers|voi lukea paketin vastaukset/);
    await context.close();
  }
  const desktop = spawnSync(launcher, ['--share-pack', giftFile, '--site', server.url], { encoding: 'utf8' });
  assert.equal(desktop.status, 0, desktop.stderr);
  for (const address of [link, desktop.stdout.split('\n')[0]]) {
    const context = await newContext({ serviceWorkers: 'block' });
    const player = new Player(await context.newPage());
    await player.load(address);
    await player.play(script, shots);
    await context.close();
  }
  // In packs/ beside the page as laitteet.gift, by its name alone.
  {
    const context = await newContext({ serviceWorkers: 'block' });
    await context.route(/\/packs\/laitteet\.gift$/, (route) =>
      route.fulfill({ status: 200, contentType: 'text/plain', body: fs.readFileSync(giftFile, 'utf8') }));
    const player = new Player(await context.newPage());
    await player.load(`${server.url}?pack=laitteet`);
    await player.play(script, shots);
    await context.close();
  }
});

test('two packs for one topic are refused as the launcher refuses them; a file opened takes its topic from the address for the visit', async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kysymora-web-pack-'));
  const exported = spawnSync(launcher, ['--export-pack', '1'], { encoding: 'utf8' }).stdout;
  const named = (name) => exported.replace(/^name = .*$/m, `name = "${name}"`);
  const files = {};
  for (const [file, name] of [['kartat', 'Opettajan kartat'], ['toinen', 'Toiset kartat'], ['oma', 'Omat kartat'],
    ['muu', 'Muut kartat']]) {
    files[file] = path.join(work, `${file}.toml`);
    fs.writeFileSync(files[file], named(name));
  }
  const context = await newContext({ serviceWorkers: 'block' });
  await context.route(/\/packs\/(kartat|toinen)\.toml$/, (route) =>
    route.fulfill({ status: 200, contentType: 'text/plain', body: fs.readFileSync(files[/(kartat|toinen)\.toml$/.exec(route.request().url())[1]]) }));
  const page = await context.newPage();
  const player = new Player(page);
  const listed = page.locator('#faults');
  // The launcher's words in the page's language, each file named as the player gave it: the
  // address's by where the page fetched it, an opened one by its own name.
  const refusal = (a, b, where) => {
    const run = spawnSync(launcher, ['--headless', '--dir', path.join(work, 'game'), '--pack', files[a], '--pack', files[b]],
      { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8', LANGUAGE: 'fi' } });
    assert.equal(run.status, 2, run.stderr);
    return run.stderr.trim().replace(/^kysymora: /, '').replaceAll(`${work}/`, where);
  };
  const refused = async (a, b, where = '') => {
    await listed.waitFor({ state: 'visible' });
    assert.equal((await listed.textContent()).trim(), refusal(a, b, where));
    assert.ok((await player.events()).includes('fatal Bad question pack'));
  };
  // Two in the address.
  await page.goto(`${server.url}?pack=kartat&pack=toinen`);
  await refused('kartat', 'toinen', 'packs/');
  // One in the address, then a file for the same topic: the file is played in its place.
  const menu = '{SHOT menu}1{SHOT players}1{SHOT q1}';
  await player.load(`${server.url}?pack=kartat`);
  await player.play('{SHOT menu}', headlessRun('{SHOT menu}', 3, ['--pack', files.kartat]));
  const opening = async (...opened) => {
    const waits = await page.evaluate(() => kysymora.waits);
    await page.locator('#pack-file').setInputFiles(opened.map((f) => files[f]));
    await player.idle(waits);
  };
  await opening('oma');
  await player.play(menu, headlessRun(menu, 3, ['--pack', files.oma]));
  // Two files opened at once for one topic: refused as two in the address are; one of them
  // opened again is played.
  await opening('oma', 'muu');
  await refused('oma', 'muu');
  await opening('muu');
  assert.ok(await listed.isHidden());
  await player.play(menu, headlessRun(menu, 3, ['--pack', files.muu]));
  // The next visit has the address's pack again.
  await player.load(`${server.url}?pack=kartat`);
  await player.play('{SHOT menu}', headlessRun('{SHOT menu}', 3, ['--pack', files.kartat]));
  await context.close();
});

// What a screen reader finds on the page: the accessibility tree as the browser gives it to
// one (an ARIA snapshot), the keyboard's way through the page, and the live region that says
// each screen as the plain front end writes it for the same game.
test('a screen reader meets the page: landmarks, labels, the Tab order and a live region that says what the plain front end writes', async () => {
  // Maantieto, one player: a right answer, a wrong one, 0 to leave the game, 0 to leave.
  const lines = ['1', '1', 'Montevideo', '', 'Afrikassa', '', '0', '0'];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kysymora-web-'));
  const plain = spawnSync(launcher, ['--plain', '--dir', path.join(work, 'game'), '--date', k_date], {
    input: lines.map((l) => `${l}\n`).join(''), encoding: 'utf8',
    env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: '', DISPLAY: '', WAYLAND_DISPLAY: '' },
  });
  assert.equal(plain.status, 0, plain.stderr);
  // The transcript without what it echoes of the lines read: a line on its own at a menu,
  // the answer behind its prompt.
  const expected = [];
  let k = 0;
  for (const line of plain.stdout.split('\n').slice(0, -1)) {
    if (k < lines.length && line === lines[k]) {
      k++;
    } else if (k < lines.length && lines[k] !== '' && line.endsWith(`: ${lines[k]}`)) {
      expected.push(line.slice(0, -lines[k].length - 1));
      k++;
    } else {
      expected.push(line);
    }
  }
  assert.equal(k, lines.length, `every line read is in the transcript:\n${plain.stdout}`);

  const player = await Player.open(browser, server.url);
  const page = player.page;
  const region = page.locator('#said');
  const tree = () => page.locator('body').ariaSnapshot();
  const type = async (keys) => {
    for (const ch of keys) {
      const waits = await page.evaluate(() => kysymora.waits);
      await player.press(ch);
      await player.idle(waits);
    }
  };

  // The main menu: the page's headings and controls, and the menu in the live region, in
  // Finnish whatever the page's own language.
  assert.equal(await region.getAttribute('aria-live'), 'polite');
  assert.equal(await region.getAttribute('lang'), 'fi');
  assert.equal(await page.locator('#keys').getAttribute('lang'), 'fi');
  let snapshot = await tree();
  for (const want of [/heading "Kysymora" \[level=1\]/, /button "Tallenna kuva \(F12\)"/, /img "Pelin ruutu"/,
    /textbox "Vastaus tai valinta"/, /heading "Ruudun teksti" \[level=2\]/, /link "Siirry ruudun tekstiin"/]) {
    assert.match(snapshot, want);
  }
  // One announcement a screen: the live region holds one paragraph, the screen's text in
  // reading order, as the accessibility tree gives it to a screen reader.
  let announced = await liveRegion(page);
  assert.equal(announced.length, 1, JSON.stringify(announced));
  assert.match(announced[0], /^Tänään on 24\. Joulukuuta, 1996\s+KYSYMORA\s+Versio 3\.0\s+1\. Maantieto\s+2\. Urheilu\s+3\. Tietotekniikka\s+4\. Yleistieto\s+6\. Lisätietoja\s+7\. Asetukset\s+0\. Poistu\s+Valintasi:$/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  assert.equal(await page.locator('#keys').getAttribute('aria-hidden'), null);

  // At a menu, Tab and Shift+Tab go through the page's controls, not into the game.
  const waits = await page.evaluate(() => kysymora.waits);
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.className);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'speech');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'steady');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'open-pack');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'save');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'skip');
  await page.keyboard.press('Enter');
  assert.equal(await focused(), 'said-heading');
  await page.locator('#keys').focus();
  assert.equal(await page.evaluate(() => kysymora.waits), waits, 'the program took no key');

  // The first question, its prompt last.
  await type('11');
  announced = await liveRegion(page);
  assert.deepEqual(announced.map(words), ['M A A N T I E T O Mikä on Uruguayn pääkaupunki? Paina 0, jos haluat poistua. Vastaus:']);
  // The banners: their words and what follows them.
  await type('Montevideo\n');
  assert.deepEqual((await liveRegion(page)).map(words), ['OIKEIN Näpäytä nappia..']);
  await type(' Afrikassa\n');
  assert.deepEqual((await liveRegion(page)).map(words), ['VÄÄRIN Oikea vastaus: Saimaa Näpäytä nappia..']);
  // What the player has scored when leaving.
  await type(' 0\n');
  assert.match((await liveRegion(page))[0], /Sait tähän mennessä 1 pistettä\./);
  await player.press('0');
  await page.locator('#note').waitFor({ state: 'visible' });
  // The screen's text follows the game to its end: the last screen, then the page's note.
  announced = await liveRegion(page);
  assert.equal(announced.length, 2, JSON.stringify(announced));
  assert.equal(announced[1], 'Peli päättyi. Paina jotakin näppäintä, niin se alkaa alusta.');

  // Screen by screen, the page said what the plain front end wrote.
  const said = (await page.evaluate(() => kysymora.said)).flatMap((text) => text.split('\n'));
  assert.deepEqual(said, expected);

  // The page's own texts stand out from their backgrounds as WCAG 2.1 AA asks (4.5:1).
  const contrasts = await page.evaluate(() => {
    const rgb = (c) => c.match(/[\d.]+/g).map(Number);
    const luminance = ([r, g, b]) => {
      const lin = (v) => { const s = v / 255; return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4; };
      return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    const background = (el) => {
      for (let e = el; e; e = e.parentElement) {
        const c = rgb(getComputedStyle(e).backgroundColor);
        if (c.length < 4 || c[3] > 0) return c.slice(0, 3);
      }
      return [255, 255, 255];
    };
    document.getElementById('skip').focus();
    return [...document.querySelectorAll('h1, header p, button, #note, #skip')].map((el) => {
      const [a, b] = [luminance(rgb(getComputedStyle(el).color)), luminance(background(el))];
      return { el: el.id || el.tagName, ratio: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05) };
    });
  });
  for (const { el, ratio } of contrasts) assert.ok(ratio >= 4.5, `${el}: contrast ${ratio.toFixed(2)}:1`);
  await page.context().close();
});

test('steady: under reduced motion the cursor holds still and a banner blinks for five seconds at most; the switch is kept', async () => {
  const context = await newContext({ reducedMotion: 'reduce' });
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
  const player = new Player(page);
  await player.load(server.url);
  assert.equal(await page.evaluate(() => kysymora.steady), true);
  assert.equal(await page.isChecked('#steady'), true);
  // Over three half-periods of the blink the picture draws no blink's part: nothing runs.
  const halfPeriod = await page.evaluate(() => window.kysymoraConstants.blinkHalfPeriodMs);
  const still = async () => {
    const before = await page.evaluate(() => kysymora.drawCounts());
    await page.waitForTimeout(3 * halfPeriod);
    const after = await page.evaluate(() => kysymora.drawCounts());
    return after.parts === before.parts && after.wholes === before.wholes;
  };
  // A blink is a drawing of the picture after `from` (a count of drawings): waited for,
  // however slowly a busy machine draws.
  const drawings = () => page.evaluate(() => { const c = kysymora.drawCounts(); return c.parts + c.wholes; });
  const blinks = async (from) => page.waitForFunction(async (n) => {
    const c = await kysymora.drawCounts();
    return c.parts + c.wholes > n;
  }, from);
  await player.play('11', null);
  assert.ok(await still(), 'the cursor blinks');
  await player.play('x\n', null);
  // The banner blinks at first, and holds within five seconds.
  await blinks(await drawings());
  let held = false;
  for (let tries = 0; tries < 20 && !held; tries++) held = await still();
  assert.ok(held, 'the banner blinks on');
  // Switched off, the banner blinks again; the choice outlives the visit.
  await page.uncheck('#steady');
  await blinks(await drawings());
  await player.load(server.url);
  assert.equal(await page.evaluate(() => kysymora.steady), false);
  assert.equal(await page.isChecked('#steady'), false);
  await context.close();
});

test('the voice "Puhe" says each screen once, titles as words, letters typed, a cursor key again; a page button gives the field its focus back', async () => {
  // The browser's speech synthesis, recorded, with no Finnish voice.
  const recorded = () => {
    window.kySpoken = [];
    Object.defineProperty(window, 'speechSynthesis', {
      configurable: true,
      value: {
        speak: (u) => window.kySpoken.push(`${u.lang} ${u.text}`),
        cancel: () => window.kySpoken.push('cancel'),
        getVoices: () => [{ lang: 'en-US', name: 'English' }],
        addEventListener: () => {},
      },
    });
    window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; } };
  };
  const player = await Player.open(browser, server.url, { init: [recorded] });
  const page = player.page;
  const spoken = () => page.evaluate(() => window.kySpoken.splice(0));
  assert.equal(await page.evaluate(() => kysymora.speaking), false, 'off by default');
  await page.check('#speech');
  await page.waitForFunction(() => document.activeElement.id === 'keys');
  assert.equal(await page.locator('#note').textContent(),
    'Tässä selaimessa ei ole suomenkielistä ääntä: peli luetaan sillä äänellä, joka selaimessa on.');
  await spoken();
  await player.play('11', null);
  const question = 'fi-FI Maantieto\nMikä on Uruguayn pääkaupunki?\nPaina 0, jos haluat poistua.\nVastaus:';
  assert.equal((await spoken()).filter((s) => s !== 'cancel' && !/^fi-FI 1$/.test(s)).pop(), question);
  await player.play('M', null);
  assert.deepEqual(await spoken(), ['cancel', 'fi-FI M']);
  // The field shows the answer typed so far, for the screen reader to read back.
  assert.equal(await page.inputValue('#keys'), 'M');
  await page.keyboard.press('ArrowUp');
  assert.deepEqual(await spoken(), ['cancel', question]);
  // Alt+T reaches the page's tools; Enter there does the button's work, and the focus is back
  // in the field, where the answer goes on.
  await page.keyboard.press('Alt+t');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'save');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement.id === 'keys');
  await player.play('ontevideo', null);
  assert.equal(await page.inputValue('#keys'), 'Montevideo');
  await player.play('\n', null);
  assert.ok((await spoken()).includes('fi-FI OIKEIN\nNäpäytä nappia..'));
  assert.equal(await page.inputValue('#keys'), '', 'an empty field at "Näpäytä nappia.."');
  await page.context().close();
});

test("the page's own texts are Finnish in a Finnish browser and English in any other; the game is the same in both", async () => {
  const shots = headlessRun('{SHOT menu}0', 0);
  const finnish = {
    description: 'Kysymora: suomenkielinen tietovisa DOS-ajalta, yksin tai kaksin pelattava, selaimessa.',
    manifest: 'Suomenkielinen tietovisa DOS-ajalta, yksin tai kaksin pelattava.',
  };
  const english = {
    description: 'Kysymora: a Finnish trivia quiz from the DOS era, for one or two players, in the browser.',
    manifest: 'A Finnish trivia quiz from the DOS era, for one or two players.',
  };
  const languages = [
    { locale: 'fi-FI', lang: 'fi', help: /^Pelaa näppäimistöllä: numero valitsee/, save: 'Tallenna kuva (F12)',
      screen: 'Pelin ruutu', ended: 'Peli päättyi. Paina jotakin näppäintä, niin se alkaa alusta.', ...finnish },
    { locale: 'en-US', lang: 'en', help: /^Play with the keyboard: a number chooses/, save: 'Save a picture (F12)',
      screen: "The game's screen", ended: 'The game has ended. Press any key and it starts again.', ...english },
    { locale: 'sv-SE', lang: 'en', help: /^Play with the keyboard/, save: 'Save a picture (F12)',
      screen: "The game's screen", ended: 'The game has ended. Press any key and it starts again.', ...english },
  ];
  for (const want of languages) {
    const player = await Player.open(browser, server.url, { locale: want.locale });
    const page = player.page;
    assert.equal(await page.evaluate(() => document.documentElement.lang), want.lang, want.locale);
    assert.match(await page.locator('#help').textContent(), want.help, want.locale);
    assert.equal(await page.locator('#save').textContent(), want.save, want.locale);
    assert.equal(await page.locator('#screen').getAttribute('aria-label'), want.screen, want.locale);
    // The description a search or a link's preview shows, and the installed page's, as the
    // browser reads its manifest.
    assert.equal(await page.locator('meta[name="description"]').getAttribute('content'), want.description, want.locale);
    const cdp = await page.context().newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    await cdp.detach();
    assert.deepEqual(manifest.errors, [], want.locale);
    const installed = JSON.parse(manifest.data);
    assert.equal(installed.description, want.manifest, want.locale);
    assert.equal(installed.lang, want.lang, want.locale);
    assert.equal(installed.name, 'Kysymora', want.locale);
    await player.compare(path.join(shots, 'menu.png'), 'menu');
    await page.keyboard.press('0');
    const note = page.locator('#note');
    await note.waitFor({ state: 'visible' });
    assert.equal(await note.textContent(), want.ended, want.locale);
    await page.context().close();
  }
});

test("the programs in the page speak the browser's language too: kyplay's line on the game's screen", async () => {
  // A sound file that is no WAV: the page's kyplay says so where the old player's words stood.
  const lines = [
    { locale: 'fi-FI', line: 'kyplay: oikein.wav: ei kelvollinen WAV-tiedosto' },
    { locale: 'en-US', line: 'kyplay: oikein.wav: not a valid WAV file' },
  ];
  for (const want of lines) {
    const player = await Player.open(browser, server.url, { locale: want.locale, routes: { '**/oikein.wav': 'RIFF' } });
    await player.play('11Montevideo\n', null);
    const said = (await player.page.evaluate(() => kysymora.said)).flatMap((text) => text.split('\n'));
    assert.ok(said.some((l) => l.trim() === want.line), `${want.locale}: ${JSON.stringify(said)}`);
    await player.page.context().close();
  }
});

nodeTest('the page', { concurrency: k_cases_at_once }, async (t) => {
  await Promise.all(cases.map(({ name, fn }) => t.test(name, fn)));
});
