// A class in Chromium as a teacher and pupils meet it: kysymora --class started on loopback,
// three pupils' pages (each its own browser context) that join and play whole games, and the
// teacher's board following their answers; then the fault a classroom meets: the server
// killed with kill -9 while a pupil plays on, started again, and the pupil's answer stored
// once; and a page that cannot reach any class server saying so.
//
// node tests/web/class_test.mjs SITE_DIR LAUNCHER NODE_MODULES_DIR SOURCE_DIR
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const [siteDir, launcher, nodeModules, sourceDir] = process.argv.slice(2);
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
const k_wait = { timeout: 60000 };

// Maantieto's right answers, in the order the game asks them.
const k_right = [...fs.readFileSync(path.join(sourceDir, 'quiz/topics/maantieto.toml'), 'utf8')
  .matchAll(/^accepted = \["([^"]+)"/gm)].map((m) => m[1]);
assert.equal(k_right.length, 10);

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// kysymora --class in a game directory of its own; resolves once it has printed its lines.
function startClass(dir, port, extra = []) {
  return new Promise((resolve, reject) => {
    const env = { ...process.env, LANGUAGE: 'fi', LC_ALL: 'C.UTF-8', TERM: 'xterm' };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const child = spawn(launcher, ['--class', '--dir', dir, '--bind', '127.0.0.1', '--port', String(port), ...extra],
      { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const pupils = /(http:\/\/127\.0\.0\.1:\d+\/\?class=[A-Z0-9]+\S*)/.exec(out);
      const board = /(http:\/\/127\.0\.0\.1:\d+\/board\/\?key=[0-9a-f]+)/.exec(out);
      if (pupils && board) resolve({ child, out, pupils: pupils[1], board: board[1] });
    });
    child.stderr.on('data', (d) => { out += d; });
    child.on('exit', (code) => reject(new Error(`kysymora --class ended (${code}): ${out}`)));
  });
}

const browser = await chromium.launch({ executablePath: k_chromium });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kysymora-class-'));
const port = await freePort();
// The teacher's own pack in the place of Urheilu: choice questions, served by the class server.
const pack = path.join(sourceDir, 'tests/screens/packs/tekniikka.toml');
let server = await startClass(path.join(work, 'game'), port, ['--pack', pack]);
assert.match(server.pupils, /&pack=tekniikka$/);

async function open(url, locale = 'fi-FI') {
  const context = await browser.newContext({ locale });
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
  await page.goto(url);
  return page;
}

// The game waits for a key and none is queued, after `after` waits.
async function idle(page, after = -1) {
  await page.waitForFunction((n) => window.kysymora && kysymora.waiting && kysymora.queued === 0 &&
    kysymora.waits > n, after, k_wait);
}

async function type(page, keys) {
  for (const key of keys) {
    const waits = await page.evaluate(() => kysymora.waits);
    if (key === '\n') await page.keyboard.press('Enter');
    else if (/^[\x21-\x7e]$/.test(key)) await page.keyboard.press(key);
    else await page.keyboard.insertText(key);
    await idle(page, waits);
  }
}

async function joinAs(page, name) {
  await page.locator('#class-name').fill(name);
  await page.locator('#class-join button').click();
  await page.waitForFunction(() => window.kysymoraClass && kysymoraClass.joined, null, k_wait);
  await idle(page);
}

// A whole game of Maantieto, alone: the menu's 1, one player, ten answers each with Enter and
// a key for the banner.
async function playGame(page, answers) {
  await type(page, '11');
  for (const answer of answers) await type(page, `${answer}\n `);
}

try {
  // The board first, as the teacher's browser opens it.
  const board = await open(server.board);
  await board.waitForFunction(() => window.kysymoraBoard, null, k_wait);
  assert.match(await board.locator('#title').textContent(), /^Kysymora: luokka [A-Z0-9]{4}$/);
  // Without the secret, or with a wrong one: refused.
  const refused = await board.context().request.get(server.board.replace(/key=.*/, 'key=0'));
  assert.equal(refused.status(), 403);

  const pupils = [
    { name: 'Aino', answers: k_right },
    { name: 'Eetu <b>', answers: k_right.map(() => 'x') },
    { name: 'Väinö', answers: k_right.map((a, i) => (i % 2 === 0 ? a : 'en tiedä')) },
  ];
  const pages = await Promise.all(pupils.map(() => open(server.pupils)));
  for (const [i, page] of pages.entries()) {
    assert.equal(await page.locator('#class-join label').textContent(), 'Nimi ');
    assert.equal(await page.locator('#class-join button').textContent(), 'Liity');
    await joinAs(page, pupils[i].name);
    assert.match(await page.locator('#class-line').textContent(), /^Luokka [A-Z0-9]{4} · yhteys kunnossa · /);
    // A page of a class has no service worker, whatever the address.
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker?.getRegistrations())?.length ?? 0), 0);
  }
  await Promise.all(pages.map((page, i) => playGame(page, pupils[i].answers)));
  for (const page of pages) {
    await page.waitForFunction(() => kysymoraClass.pending === 0, null, k_wait);
  }

  // The board: every answer once, a row each, their scores, the markup of a name as text.
  await board.waitForFunction(() => document.querySelectorAll('#grid tbody td.right, #grid tbody td.wrong').length === 30,
    null, k_wait);
  const rows = await board.$$eval('#grid tbody tr', (trs) => trs.map((tr) => [...tr.children].map((c) => c.textContent)));
  const byName = Object.fromEntries(rows.map((r) => [r[0], r]));
  assert.equal(byName.Aino[1], '10 / 10');
  assert.equal(byName['Eetu <b>'][1], '0 / 10');
  assert.equal(byName['Väinö'][1], '5 / 10');
  assert.equal(byName.Aino[2], `✔${k_right[0]}`);
  assert.equal(byName['Eetu <b>'][2], '✘x');
  assert.equal(await board.locator('#grid b').count(), 0, 'a name is never markup');
  // Each question's share of right answers, the hardest first.
  const hardest = await board.$$eval('#hardest li', (lis) => lis.map((li) => li.textContent));
  assert.equal(hardest.length, 10);
  assert.match(hardest[0], /^33 % \(1\/3\) · Maantieto: /);
  assert.match(hardest[9], /^67 % \(2\/3\) · Maantieto: /);
  // The spreadsheet file behind the board's link.
  const csv = await board.context().request.get(await board.locator('#download').evaluate((a) => a.href));
  const bytes = await csv.body();
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  assert.equal(bytes.toString('utf8').split('\r\n').filter((l) => l !== '').length, 31);
  assert.ok(bytes.toString('utf8').includes(';Väinö;0;Maantieto;1;'));
  // Sorting by score puts Aino first.
  await board.locator('#sort').selectOption('score');
  assert.equal(await board.locator('#grid tbody tr th').first().textContent(), 'Aino');
  fs.writeFileSync(path.join(work, 'board.png'), await board.screenshot({ fullPage: true }));

  // The teacher's pack plays from the class server in its place: Väinö, back at the main menu,
  // answers its first question with b, and the board shows the letter and the option.
  const vaino = pages[2];
  await type(vaino, '1');
  assert.ok((await vaino.evaluate(() => kysymora.said.at(-1))).includes('2. Tekniikka'));
  await type(vaino, '21b ');
  await board.waitForFunction(() => [...document.querySelectorAll('#grid thead th')].some((th) =>
    th.textContent.includes('Tekniikka')), null, k_wait);
  const vainoRow = await board.$$eval('#grid tbody tr', (trs) => trs.map((tr) => [...tr.children].map((c) => c.textContent))
    .find((r) => r[0] === 'Väinö'));
  assert.ok(vainoRow.includes('✔b) kaksi'), JSON.stringify(vainoRow));

  // The fault: the server killed while Aino plays on. Her answer waits in her page, which says
  // the connection is lost, and reaches the server started again, once.
  const aino = pages[0];
  server.child.kill('SIGKILL');
  await aino.waitForFunction(() => !kysymoraClass.open, null, k_wait);
  assert.match(await aino.locator('#class-line').textContent(), /yhteys katkennut/);
  await type(aino, '111');  // from the results screen back to the main menu, and a new game
  await type(aino, `${k_right[0]}\n `);
  assert.equal(await aino.evaluate(() => kysymoraClass.pending), 1);
  server = await startClass(path.join(work, 'game'), port, ['--pack', pack]);
  assert.match(server.out, /Jatketaan luokkaa/);
  await aino.waitForFunction(() => kysymoraClass.open && kysymoraClass.pending === 0, null, k_wait);
  await board.waitForFunction(() => window.kysymoraBoard && kysymoraBoard.pupils === 3 &&
    document.querySelectorAll('#grid tbody td.right, #grid tbody td.wrong').length === 31, null, k_wait);
  server.child.kill('SIGINT');
  await new Promise((r) => server.child.on('exit', r));
  const results = spawn(launcher, ['--class-results', '--dir', path.join(work, 'game')]);
  let text = '';
  results.stdout.on('data', (d) => { text += d; });
  await new Promise((r) => results.on('exit', r));
  assert.equal(text.split('\r\n').filter((l) => l !== '').length, 33, 'the answer sent again after the restart, once');

  // A page whose class server cannot be reached (a guest Wi-Fi that keeps devices apart): a
  // plain file server gives the page but no class channel.
  const plain = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', siteDir],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const plainPort = await new Promise((resolve) => plain.stdout.on('data', (d) => {
    const m = /port (\d+)/.exec(String(d));
    if (m) resolve(m[1]);
  }));
  const lost = await open(`http://127.0.0.1:${plainPort}/?class=ABCD`);
  await lost.waitForFunction(() => document.getElementById('class-line').textContent.includes('Kerro opettajalle'),
    null, k_wait);
  plain.kill();
  console.log('1 passed, 0 failed');
} finally {
  if (server.child.exitCode === null) server.child.kill('SIGKILL');
  await browser.close();
}
