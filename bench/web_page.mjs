// Measures the page in headless Chromium: the download, the time from load to the main menu,
// the processor time the page takes while it waits for a key, and the time from a key to the
// frame that shows its answer. Prints numbers; asserts nothing.
//
// node bench/web_page.mjs SITE_DIR NODE_MODULES_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

const [siteDir, nodeModules] = process.argv.slice(2);
const { chromium } = createRequire(path.join(path.resolve(nodeModules), 'x.js'))('playwright-core');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const gzipped = (file) => zlib.gzipSync(fs.readFileSync(path.join(siteDir, file)), { level: 9 }).length;
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;

// The download: what the first visit fetches (the page, the main program, the shipped files),
// and each two-player program when it is started.
const page = ['index.html', 'shipped.js', 'kysymora.js'];
const shipped = JSON.parse(/= (\{.*\});/.exec(fs.readFileSync(path.join(siteDir, 'shipped.js'), 'utf8'))[1]);
const data = shipped.files.map((f) => f.name);
const first = [...page, 'kysf30.js', 'kysf30.wasm', ...data];
const sum = (files) => files.reduce((n, f) => n + gzipped(f), 0);
const raw = (files) => files.reduce((n, f) => n + fs.statSync(path.join(siteDir, f)).size, 0);
console.log(`first visit: ${kib(sum(first))} gzipped (${kib(raw(first))} raw):` +
  ` wasm ${kib(gzipped('kysf30.wasm'))}, js ${kib(sum(['kysf30.js', ...page]))}, data ${kib(sum(data))}`);
const duels = Object.values(shipped.programs).filter((p) => p !== 'kysf30');
for (const p of duels) console.log(`  ${p}: ${kib(sum([`${p}.js`, `${p}.wasm`]))} gzipped when started`);

const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', siteDir],
  { stdio: ['ignore', 'pipe', 'ignore'] });
const url = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /port (\d+)/.exec(String(d));
  if (m) resolve(`http://127.0.0.1:${m[1]}/`);
}));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-dev-shm-usage'],
});

// Load to the main menu: from the start of the navigation to the program's first wait for a
// key, with an empty cache and with the files cached.
const cold = [];
const warm = [];
for (let i = 0; i < 5; i++) {
  const context = await browser.newContext();
  const p = await context.newPage();
  for (const list of [cold, warm]) {
    await p.goto(url);
    await p.waitForFunction(() => window.kysymora && kysymora.firstWait !== null);
    list.push(await p.evaluate(() => kysymora.firstWait));
  }
  await context.close();
}
console.log(`load to the main menu: ${median(cold).toFixed(0)} ms (empty cache), ${median(warm).toFixed(0)} ms (cached), median of 5`);

const context = await browser.newContext();
const p = await context.newPage();
await p.goto(url);
await p.waitForFunction(() => window.kysymora && kysymora.waiting);

// Idle: the main thread's busy time while the main menu waits for a key.
const cdp = await context.newCDPSession(p);
await cdp.send('Performance.enable');
const busy = async (session) => {
  const { metrics } = await session.send('Performance.getMetrics');
  const get = (name) => metrics.find((m) => m.name === name).value;
  return { task: get('TaskDuration'), script: get('ScriptDuration'), at: get('Timestamp') };
};
const idle = async (cdpSession, what) => {
  const before = await busy(cdpSession);
  await new Promise((r) => setTimeout(r, 10000));
  const after = await busy(cdpSession);
  const wall = after.at - before.at;
  console.log(`${what}: ${((after.task - before.task) / wall * 100).toFixed(3)} % of one core ` +
    `(${((after.task - before.task) * 1000).toFixed(1)} ms of tasks, ${((after.script - before.script) * 1000).toFixed(1)} ms of script in ${wall.toFixed(1)} s)`);
};
await idle(cdp, 'idle at the main menu');
// Without the focus in the hidden text field that takes composed text: its caret's blink timer
// is most of the above.
await p.evaluate(() => document.getElementById('keys').blur());
await idle(cdp, 'idle at the main menu, the text field unfocused');
await p.evaluate(() => document.getElementById('keys').focus());
// The same measurement of an empty page: what the browser itself takes.
const blank = await context.newPage();
const blankCdp = await context.newCDPSession(blank);
await blankCdp.send('Performance.enable');
await idle(blankCdp, 'an empty page, for comparison');
await blank.close();

// Key to frame: from the key's event to the animation frame that first shows the new screen,
// for the main menu's "7" (settings screen) and the settings screen's "e" (main menu again).
await p.evaluate(() => {
  window.kyLatency = [];
  document.addEventListener('keydown', (e) => {
    const frames = kysymora.frames;
    const t0 = e.timeStamp;
    const look = (t) => (kysymora.frames !== frames ? window.kyLatency.push(t - t0) : requestAnimationFrame(look));
    requestAnimationFrame(look);
  }, true);
});
for (let i = 0; i < 20; i++) {
  for (const key of ['7', 'e']) {
    const waits = await p.evaluate(() => kysymora.waits);
    await p.keyboard.press(key);
    await p.waitForFunction((n) => kysymora.waiting && kysymora.waits > n, waits);
  }
}
await p.waitForTimeout(100);
const lat = await p.evaluate(() => window.kyLatency);
console.log(`key to frame: median ${median(lat).toFixed(1)} ms, max ${Math.max(...lat).toFixed(1)} ms over ${lat.length} keys`);
await browser.close();
server.kill();
