// Every built-in topic exported to GIFT, read by an independent GIFT parser (gift-pegjs from
// npm, in the tests only): the same questions and answers as the topic's own export to a
// spreadsheet shows. Exits 77 (skipped) where gift-pegjs is not installed in build/npm.
//
//   node tests/gift_pegjs_test.mjs build/kysymora build/npm/node_modules
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';

const [launcher, modules] = process.argv.slice(2);
let parser;
try {
  parser = createRequire(import.meta.url)(resolve(modules, 'gift-pegjs'));
} catch (e) {
  console.log(`gift-pegjs is not in ${modules}: skipped`);
  process.exit(77);
}

// The spreadsheet's rows: ";" between cells, quoted cells with "" and line breaks, CRLF.
function rows(csv) {
  const out = [];
  let row = [];
  let cell = '';
  let quoted = false;
  const text = csv.replace(/^\uFEFF/, '');
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { cell += '"'; i++; } else if (c === '"') quoted = false; else cell += c;
    } else if (c === '"') quoted = true;
    else if (c === ';') { row.push(cell); cell = ''; } else if (c === '\r') { /* before \n */ } else if (c === '\n') {
      row.push(cell); out.push(row); row = []; cell = '';
    } else cell += c;
  }
  return out;
}

const exported = (n, format) => execFileSync(launcher, ['--export-pack', String(n), '--format', format], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
const lines = (text) => text.replace(/\\n/g, '\n');

let checked = 0;
for (let n = 1; n <= 4; n++) {
  const parsed = parser.parse(exported(n, 'gift'));
  const [header, ...sheet] = rows(exported(n, 'csv'));
  const questions = parsed.filter((q) => q.type !== 'Category');
  assert.equal(questions.length, sheet.length, `topic ${n}: questions`);
  const typed = header[1] === 'Vastaukset';
  questions.forEach((q, i) => {
    const row = sheet[i];
    const where = `topic ${n} question ${i + 1}`;
    assert.equal(lines(q.stem.text), row[0], `${where}: the question`);
    const choices = q.choices.map((c) => c.text.text);
    if (typed) {
      assert.equal(q.type, 'Short', where);
      assert.deepEqual(choices, row[1].split('/'), `${where}: the accepted answers`);
    } else {
      assert.equal(q.type, 'MC', where);
      assert.deepEqual(choices, row.slice(1, 4), `${where}: the options`);
      assert.equal('abc'[q.choices.findIndex((c) => c.isCorrect)], row[4], `${where}: the right option`);
    }
    checked++;
  });
}
console.log(`gift-pegjs read ${checked} questions of the four topics as the game wrote them`);
