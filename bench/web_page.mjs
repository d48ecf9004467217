// Measures the page in headless Chromium: the download, the time from load to the main menu
// (also on a phone on a slow link),
// the processor time the page takes while it waits for a key (and how often it draws then),
// and the time from a key to the frame that shows its answer. Prints numbers; asserts nothing.
//
// node bench/web_page.mjs SITE_DIR NODE_MODULES_DIR [link]   (link: only the phone on a slow link)
import fs from 'node:fs';
import http from 'node:http';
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
// The page's own files: index.html, and its style sheet, scripts and modules as it names them.
const html = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
const named = [...html.matchAll(/<(?:script src|link rel="(?:stylesheet|modulepreload)" href)="([^"]+)"/g)].map((m) => m[1]);
const page = ['index.html', ...new Set(named)].filter((f) => fs.existsSync(path.join(siteDir, f)));
// The shipped files as the page knows them (site.js; shipped.js in earlier builds).
const shippedIn = ['site.js', 'shipped.js'].map((f) => path.join(siteDir, f)).filter((f) => fs.existsSync(f))
  .map((f) => /kysymoraShipped = (\{.*\});/.exec(fs.readFileSync(f, 'utf8'))).find((m) => m);
const shipped = JSON.parse(shippedIn[1]);
const data = shipped.files.map((f) => f.name);
const first = [...page, 'kysf30.js', 'kysf30.wasm', ...data];
const sum = (files) => files.reduce((n, f) => n + gzipped(f), 0);
const raw = (files) => files.reduce((n, f) => n + fs.statSync(path.join(siteDir, f)).size, 0);
console.log(`first visit: ${kib(sum(first))} gzipped (${kib(raw(first))} raw):` +
  ` wasm ${kib(gzipped('kysf30.wasm'))}, js ${kib(sum(['kysf30.js', ...page]))}, data ${kib(sum(data))}`);
const duels = Object.values(shipped.programs).filter((p) => p !== 'kysf30');
for (const p of duels) console.log(`  ${p}: ${kib(sum([`${p}.js`, `${p}.wasm`]))} gzipped when started`);
// What the service worker fetches after the menu shows, to keep the whole folder offline.
const folder = fs.readdirSync(siteDir).filter((f) => fs.statSync(path.join(siteDir, f)).isFile());
console.log(`the whole folder the service worker keeps: ${kib(sum(folder))} gzipped (${folder.length} files)`);

// The folder served as a host serves it: gzipped where the browser takes it (as every host
// and CDN does for text and WebAssembly), with its files' times for revalidation. Each request
// is counted with the bytes sent, the service worker's too, which the page's own view of the
// network does not show.
const served = [];
const k_types = { html: 'text/html', js: 'text/javascript', css: 'text/css', wasm: 'application/wasm', png: 'image/png',
  svg: 'image/svg+xml', webmanifest: 'application/manifest+json', wav: 'audio/wav', toml: 'text/plain' };
const server = http.createServer((request, response) => {
  const arrived = Date.now();
  let name = decodeURIComponent(new URL(request.url, 'http://host').pathname).slice(1);
  if (name === '') name = 'index.html';
  const file = path.join(siteDir, name);
  let stat;
  try {
    stat = fs.statSync(file);
  } catch (e) {
    response.writeHead(404).end();
    served.push({ name, bytes: 0, at: arrived });
    return;
  }
  const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
  const since = request.headers['if-modified-since'];
  if (since && new Date(since) >= modified) {
    response.writeHead(304).end();
    served.push({ name, bytes: 0, at: arrived });
    return;
  }
  let body = fs.readFileSync(file);
  const type = k_types[path.extname(name).slice(1)] || 'application/octet-stream';
  const headers = { 'Content-Type': type, 'Last-Modified': modified.toUTCString() };
  if (/gzip/.test(request.headers['accept-encoding'] || '') && type !== 'image/png') {
    body = zlib.gzipSync(body, { level: 6 });
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers).end(body);
  served.push({ name, bytes: body.length, at: arrived });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;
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

// A phone on a slow link (150 ms each way, 1.6 Mbit/s down, 750 kbit/s up): from the start of
// the navigation to the main menu, a first visit and the next one, and what the host sent for
// each until the menu showed and, for the first, in the ten seconds after it (the sounds, and
// the service worker keeping the site).
const quiet = async (ms) => {
  for (let n = served.length; ; n = served.length) {
    await new Promise((r) => setTimeout(r, ms));
    if (served.length === n) return;
  }
};
const sent = (from, to = served.length) => {
  const part = served.slice(from, to);
  return `${part.length} requests, ${kib(part.reduce((n, r) => n + r.bytes, 0))}`;
};
{
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const p = await phone.newPage();
  const cdp = await phone.newCDPSession(p);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
  for (const visit of ['first visit', 'next visit']) {
    const from = served.length;
    await p.goto(url);
    await p.waitForFunction(() => window.kysymora && kysymora.firstWait !== null, null, { timeout: 60000 });
    const [ms, menuAt] = await p.evaluate(() => [kysymora.firstWait, performance.timeOrigin + kysymora.firstWait]);
    await quiet(visit === 'first visit' ? 10000 : 2000);
    // A request made before the menu showed is one the menu waited for.
    let menu = from;
    while (menu < served.length && served[menu].at <= menuAt) menu++;
    console.log(`phone link, ${visit}: the menu at ${ms.toFixed(0)} ms; sent before it ${sent(from, menu)}, after it ${sent(menu)}`);
    if (visit === 'first visit') console.log(`  before the menu: ${served.slice(from, menu).map((r) => r.name).join(' ')}`);
  }
  await phone.close();
}
if (process.argv[4] === 'link') {
  await browser.close();
  server.close();
  process.exit(0);
}

const context = await browser.newContext();
let p = await context.newPage();
await p.goto(url);
await p.waitForFunction(() => window.kysymora && kysymora.waiting);

// Idle: the processor time of the whole browser (every process of it, from /proc) while the
// page waits for a key: at the main menu before any key, at the main menu after a key, and at
// a question, whose line input shows a blinking cursor, after a key. Each is measured in three
// windows of ten seconds: the median, the spread, and the median's share of each kind of the
// browser's processes (its own, the renderer, the GPU process that composites, the services).
const k_clock_ticks = 100;  // USER_HZ
const k_windows = 3;
const k_window_s = 10;
function browserTicks() {
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = /--type=([\w-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      children.set(pid, { parent: fields[1], ticks: Number(fields[11]) + Number(fields[12]), kind: kind ? kind[1] : 'browser' });
    } catch (e) { /* gone */ }
  }
  // The browser is this process's child (the server is this process, left out).
  const root = String(process.pid);
  const ticks = { all: 0 };
  for (const [pid, p] of children) {
    if (pid === root) continue;
    for (let q = pid, hops = 0; q && hops < 10; q = children.get(q) ? children.get(q).parent : null, hops++) {
      if (q === root) {
        ticks.all += p.ticks;
        ticks[p.kind] = (ticks[p.kind] || 0) + p.ticks;
        break;
      }
    }
  }
  return ticks;
}
const idle = async (what, page = true) => {
  await new Promise((r) => setTimeout(r, 2000));
  // (A page before its picture counted its draws shows none.)
  const drawn = page && await p.evaluate(() => typeof kysymora.drawCounts === 'function');
  const windows = [];
  for (let i = 0; i < k_windows; i++) {
    const before = browserTicks();
    const draws = drawn ? await p.evaluate(() => kysymora.drawCounts()) : null;
    const start = performance.now();
    await new Promise((r) => setTimeout(r, k_window_s * 1000));
    const after = browserTicks();
    const seconds = (performance.now() - start) / 1000;
    const percent = (kind) => ((after[kind] || 0) - (before[kind] || 0)) / k_clock_ticks / seconds * 100;
    const kinds = Object.keys(after).filter((k) => k !== 'all').map((k) => `${k} ${percent(k).toFixed(2)}`);
    let drawing = '';
    if (drawn) {
      const now = await p.evaluate(() => kysymora.drawCounts());
      drawing = `; the picture drawn ${((now.wholes - draws.wholes) / seconds).toFixed(1)} times a second whole, ` +
        `${((now.parts - draws.parts) / seconds).toFixed(1)} a blink's part`;
    }
    windows.push({ all: percent('all'), detail: `${kinds.join(', ')}${drawing}` });
  }
  const sorted = [...windows].sort((x, y) => x.all - y.all);
  const mid = sorted[Math.floor(sorted.length / 2)];
  console.log(`${what}: ${mid.all.toFixed(2)} % of one core, whole browser, median of ${k_windows} x ${k_window_s} s ` +
    `(${sorted[0].all.toFixed(2)}-${sorted[sorted.length - 1].all.toFixed(2)} %)\n  ${mid.detail}`);
};
await idle('idle at the main menu, no key yet');
for (const key of ['7', 'e']) {
  const waits = await p.evaluate(() => kysymora.waits);
  await p.keyboard.press(key);
  await p.waitForFunction((n) => kysymora.waiting && kysymora.waits > n, waits);
}
await idle('idle at the main menu after a key');
for (const key of ['2', '1']) {
  const waits = await p.evaluate(() => kysymora.waits);
  await p.keyboard.press(key);
  await p.waitForFunction((n) => kysymora.waiting && kysymora.waits > n, waits);
}
await idle('idle at a question (blinking cursor) after a key');
// The same question with the steady picture (prefers-reduced-motion): the cursor holds still.
{
  const steadyContext = await browser.newContext({ reducedMotion: 'reduce' });
  const sp = await steadyContext.newPage();
  await sp.goto(url);
  await sp.waitForFunction(() => window.kysymora && kysymora.waiting);
  for (const key of ['1', '1']) {
    const waits = await sp.evaluate(() => kysymora.waits);
    await sp.keyboard.press(key);
    await sp.waitForFunction((n) => kysymora.waiting && kysymora.waits > n, waits);
  }
  await p.goto('about:blank');
  const saved = p;
  p = sp;
  await idle('idle at a question, steady picture (prefers-reduced-motion), after a key');
  p = saved;
  await steadyContext.close();
}
// The same browser showing an empty page, for comparison: what it takes of its own.
await p.goto('about:blank');
await idle('an empty page, for comparison', false);
await p.goto(url);
await p.waitForFunction(() => window.kysymora && kysymora.waiting);

// Key to frame: from the key's event to the first animation frame after the picture (which
// may draw in a worker) has drawn the new screen whole, for the main menu's "7" (settings
// screen) and the settings screen's "e" (main menu again).
await p.evaluate(() => {
  window.kyLatency = [];
  document.addEventListener('keydown', (e) => {
    const t0 = e.timeStamp;
    kysymora.drawCounts().then((before) => {
      const look = () => kysymora.drawCounts().then((now) => {
        if (now.wholes === before.wholes) requestAnimationFrame(look);
        else requestAnimationFrame((t) => window.kyLatency.push(t - t0));
      });
      look();
    });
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
server.close();
